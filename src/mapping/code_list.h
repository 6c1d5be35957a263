#pragma once
// The SAGRES code lists: four small tables (CODIGO, DESCRICAO) kept as client-dataset XML
// data packets in the table-definition folder of the installation. Users copy the files the
// court publishes there, so the reader takes the packets in every form the Windows
// client-dataset component writes them; the writer produces the default lists in that form.

#include <QList>
#include <QString>

namespace mirax {
class Messenger;
}

namespace mirax::mapping {

struct CodeListRow
{
    QString codigo;
    QString descricao;

    bool operator==(const CodeListRow &other) const = default;
};

// What reading a packet gave: the rows in file order, values trimmed of their fixed-length
// padding, or why the bytes are not a packet.
struct CodeListPacket
{
    bool ok = false;
    QList<CodeListRow> rows;
    QString error; // in Portuguese, for the user
};

// Reads a data packet from its bytes. Without a byte-order mark or an encoding declaration
// the text is taken as Windows-1252, as the platform writes it.
CodeListPacket readCodeListPacket(const QByteArray &bytes);
// Reads a packet file; a file that cannot be opened is an error too.
CodeListPacket readCodeListFile(const QString &path);

// The packet of a list, UTF-8 with its declaration, in the platform's form.
QByteArray codeListPacketBytes(const QList<CodeListRow> &rows);
// Writes the packet to path as a whole (never half a file). False with *error set when it
// cannot be written.
bool writeCodeListFile(const QString &path, const QList<CodeListRow> &rows, QString *error);

// One of the four lists, by the picker's LISTA text ("01", "03", "08", "11").
struct CodeListInfo
{
    QString lista;
    QString fileName;
    // An append is refused when the table already holds more rows than this; -1: no limit.
    int appendLimit = -1;
    // Rows built when the file is missing; empty for a list that has no defaults.
    QList<CodeListRow> defaults;
};
// Null for an unknown LISTA.
const CodeListInfo *codeListInfo(const QString &lista);

// The file named fileName in folder, its name compared without regard to case (a user may
// copy "miraxfonte2008.xml"); an exact match wins. Empty when there is none.
QString findFileNoCase(const QString &folder, const QString &fileName);

enum class CodeListStatus {
    Loaded, // read from the table-definition folder
    DefaultsWritten, // file missing: defaults built and written to the data folder
    DefaultsNotWritten, // file missing: defaults built, but writing them failed
    Missing, // file missing and the list has no defaults ("11")
    Invalid, // the file is there but is not a data packet
    Unknown, // LISTA names no list
};

struct CodeListOpen
{
    CodeListStatus status = CodeListStatus::Unknown;
    QList<CodeListRow> rows;
    QString file; // the file read, written, or looked for
    QString detail; // why the file could not be read or written
};

// Loads a list as the picker shows it: from tabdefFolder when the file is there, otherwise
// the default rows, which are then written to dataFolder.
CodeListOpen openCodeList(
    const QString &lista, const QString &tabdefFolder, const QString &dataFolder);
// The same with the installation's folders (path codes "TD" and "D").
CodeListOpen openCodeList(const QString &lista);

// Shows the message a loading outcome calls for (none when the list loaded or its defaults
// were written).
void reportCodeListOpen(const CodeListOpen &result, Messenger &messenger);

// Messages of the picker.
QString codeListMissingMessage();
QString codeListHelpMessage();

} // namespace mirax::mapping
