/*
 * Reads and writes the code-list data packets and decides which rows a list shows. Reading turns
 * the bytes into text (byte-order mark, declared encoding, or a UTF-8 or Windows-1252 guess),
 * walks the XML by the path of open elements to collect the declared fields and each ROW's
 * attributes, then replays the packet's change log into plain rows. openCodeList ties it together:
 * a file in the table-definition folder is read, otherwise a list's built-in defaults are written
 * to the data folder, and reportCodeListOpen turns the outcome into a message. The table of lists
 * is built once and handed out by pointer.
 */
#include "mapping/code_list.h"

#include "base/checked_file.h"
#include "base/messages.h"
#include "base/paths.h"
#include "platform/code_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace mirax::mapping {

namespace {

// A stateless decoder reports a sequence cut off at the end as an error too. On success,
// hasMultiByte tells whether any byte is 0x80 or above: pure ASCII is also valid UTF-8, and the
// caller must tell it apart from text that really uses UTF-8.
bool isValidUtf8(const QByteArray &bytes, bool *hasMultiByte)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    if (hasMultiByte) {
        *hasMultiByte = false;
        for (char c : bytes)
            if (static_cast<unsigned char>(c) >= 0x80) {
                *hasMultiByte = true;
                break;
            }
    }
    return true;
}

// The encoding named in the XML declaration, or an empty text.
QString declaredEncoding(const QByteArray &bytes)
{
    // Only a declaration at the very first byte counts, so a file starting with blanks or a
    // byte-order mark has none. The search is limited to the text before the first "?>", and the
    // backreference makes the closing quote match the opening one.
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return {};
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    const auto match = re.match(QString::fromLatin1(bytes.left(end)));
    return match.hasMatch() ? match.captured(2).trimmed() : QString();
}

// Turns the packet's bytes into text. The result is handed to the XML reader as text, so a
// declaration inside no longer counts.
bool decodePacketText(const QByteArray &bytes, QString *text, QString *error)
{
    // The UTF-8 byte-order mark wins over any declaration; its three bytes are dropped so they
    // never reach the reader.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *text = QString::fromUtf8(bytes.mid(3));
        return true;
    }
    // The UTF-16 marks: FF FE selects little-endian and FE FF big-endian, and the two mark bytes
    // are dropped.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(
            bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        *text = decoder.decode(bytes.mid(2));
        return true;
    }

    const QString encoding = declaredEncoding(bytes);
    // The name is compared lower-cased with hyphens and underscores removed: "UTF-8", "utf_8" and
    // "Utf8" all give "utf8", and "ISO-8859-1" gives "iso88591".
    const QString key = encoding.toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (encoding.isEmpty()) {
        // The platform writes 8-bit Windows-1252 and declares nothing. A file a user saved as
        // UTF-8 without saying so is read as UTF-8: Windows-1252 text that also happens to be
        // valid UTF-8 does not occur in these lists.
        bool multiByte = false;
        // Bytes holding at least one valid multi-byte UTF-8 sequence are read as UTF-8; pure ASCII
        // fails the multi-byte test and goes through Windows-1252, which gives the same characters
        // for those bytes.
        if (isValidUtf8(bytes, &multiByte) && multiByte)
            *text = QString::fromUtf8(bytes);
        else
            *text = platform::decodeWin1252(bytes);
        return true;
    }
    if (key == QLatin1String("utf8")) {
        // A file declared UTF-8 but saved in the Windows code page is common enough.
        *text = isValidUtf8(bytes, nullptr) ? QString::fromUtf8(bytes)
                                            : platform::decodeWin1252(bytes);
        return true;
    }
    // Latin-1 files are read as Windows-1252, which only gives names to its control range.
    static const QStringList cp1252Names = {QStringLiteral("windows1252"), QStringLiteral("cp1252"),
        QStringLiteral("iso88591"), QStringLiteral("latin1"), QStringLiteral("l1"),
        QStringLiteral("usascii"), QStringLiteral("ascii")};
    if (cp1252Names.contains(key)) {
        *text = platform::decodeWin1252(bytes);
        return true;
    }
    // Any other name is looked up by the decoder; a name it does not know ends the read with an
    // error that quotes the declared encoding.
    QStringDecoder decoder(encoding.toLatin1().constData());
    if (!decoder.isValid()) {
        *error = QStringLiteral("a codificação declarada não é conhecida: %1").arg(encoding);
        return false;
    }
    *text = decoder.decode(bytes);
    return true;
}

// Attribute names match without regard to case, so "rowstate" finds "RowState". Nothing means the
// attribute is absent, which is not the same as an empty value.
std::optional<QString> attribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    for (const auto &a : attributes)
        if (a.qualifiedName().compare(name, Qt::CaseInsensitive) == 0)
            return a.value().toString();
    return std::nullopt;
}

// Row states of the change log the platform saves with the data.
enum RowStateBits { Original = 1, Deleted = 2, Inserted = 4, Modified = 8 };

// One ROW as read, before the change log is applied. A field left unset records that the ROW did
// not carry it, so a change row can tell "not changed" apart from "changed to blank".
struct RawRow
{
    int state = 0;
    std::optional<QString> codigo;
    std::optional<QString> descricao;
};

// The rows as the platform shows a packet that still carries its change log: deleted rows
// gone, a modified row with its later values, inserted rows in place.
QList<CodeListRow> applyChangeLog(const QList<RawRow> &raws)
{
    // Example: states 1 (CODIGO "01", DESCRICAO "A"), 8 (DESCRICAO "B"), 4 (CODIGO "02") and 3
    // (CODIGO "03") give the rows "01"/"B" and "02"/"". The 8 amends the row before it, and the 3
    // carries the Deleted bit and is dropped.
    QList<CodeListRow> rows;
    qsizetype awaiting = -1; // an original row whose changes may follow
    for (const RawRow &raw : raws) {
        // A deleted row also clears the awaiting original, so a change row right after it is
        // dropped instead of amending an earlier row.
        if (raw.state & Deleted) {
            awaiting = -1;
            continue;
        }
        // A change row carries Modified without Original or Inserted; a row that also has one of
        // those is kept as a row of its own.
        const bool changes = (raw.state & Modified) && !(raw.state & (Original | Inserted));
        if (changes) {
            // Holds only the fields that changed; without its original row it means nothing.
            if (awaiting >= 0) {
                if (raw.codigo)
                    rows[awaiting].codigo = *raw.codigo;
                if (raw.descricao)
                    rows[awaiting].descricao = *raw.descricao;
            }
            awaiting = -1;
            continue;
        }
        rows.append({raw.codigo.value_or(QString()), raw.descricao.value_or(QString())});
        // Only an Original row can take the change row that follows. An inserted row or one
        // without a state (0) cannot.
        awaiting = (raw.state & Original) ? rows.size() - 1 : -1;
    }
    // Fixed-length fields come padded with blanks.
    for (CodeListRow &row : rows) {
        row.codigo = row.codigo.trimmed();
        row.descricao = row.descricao.trimmed();
    }
    return rows;
}

CodeListPacket failed(const QString &error)
{
    CodeListPacket out;
    out.error = error;
    return out;
}

} // namespace

CodeListPacket readCodeListPacket(const QByteArray &bytes)
{
    // Nothing but blanks counts as empty, and this is checked before any decoding.
    if (bytes.trimmed().isEmpty())
        return failed(QStringLiteral("o arquivo está vazio"));

    QString text;
    QString error;
    if (!decodePacketText(bytes, &text, &error))
        return failed(error);

    QXmlStreamReader xml(text);
    QStringList path; // upper-case names of the open elements
    bool rootClosed = false;
    bool metadata = false;
    bool fieldCodigo = false;
    bool fieldDescricao = false;
    QList<RawRow> raws;

    // Reading stops as soon as the root element closes, so anything after it, even malformed XML,
    // is never looked at.
    while (!rootClosed && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString().toUpper();
            // The first element must be DATAPACKET. Names are compared upper-cased throughout, so
            // "datapacket" passes too.
            if (path.isEmpty() && name != QLatin1String("DATAPACKET"))
                return failed(QStringLiteral("o arquivo não é um pacote de dados XML (falta o "
                                             "elemento DATAPACKET)"));
            path.append(name);
            const auto attributes = xml.attributes();
            // Depth counts from the root: DATAPACKET is 1, METADATA 2, FIELDS 3, FIELD 4; ROWDATA
            // is 2 and ROW 3. A FIELD or ROW at any other place is ignored.
            if (path.size() == 2 && name == QLatin1String("METADATA")) {
                metadata = true;
            } else if (path.size() == 4 && path[1] == QLatin1String("METADATA")
                && path[2] == QLatin1String("FIELDS") && name == QLatin1String("FIELD")) {
                // Only attrname is looked at. A field's type and width play no part, and fields
                // other than CODIGO and DESCRICAO are passed over.
                const QString field = attribute(attributes, QLatin1String("attrname"))
                                          .value_or(QString())
                                          .trimmed();
                if (field.compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0)
                    fieldCodigo = true;
                else if (field.compare(QLatin1String("DESCRICAO"), Qt::CaseInsensitive) == 0)
                    fieldDescricao = true;
            } else if (path.size() == 3 && path[1] == QLatin1String("ROWDATA")
                && name == QLatin1String("ROW")) {
                RawRow raw;
                // A missing or non-numeric RowState becomes 0 through toInt, and applyChangeLog
                // keeps such a row as a plain row.
                raw.state = attribute(attributes, QLatin1String("RowState"))
                                .value_or(QString())
                                .trimmed()
                                .toInt();
                raw.codigo = attribute(attributes, QLatin1String("CODIGO"));
                raw.descricao = attribute(attributes, QLatin1String("DESCRICAO"));
                raws.append(raw);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
            // Whatever follows the packet is not ours to judge.
            if (path.isEmpty())
                rootClosed = true;
        }
    }

    if (!rootClosed) {
        // The loop ends unclosed either when the text runs out or when the reader meets malformed
        // XML. Running out, reported as an error or not, is called incomplete; any other error is
        // reported with its line and column.
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError || !xml.hasError())
            return failed(QStringLiteral("o arquivo está incompleto (termina antes do fim do "
                                         "pacote de dados)"));
        return failed(QStringLiteral("o arquivo não é um XML válido (linha %1, coluna %2)")
                          .arg(xml.lineNumber())
                          .arg(xml.columnNumber()));
    }
    // Both fields must be declared under METADATA even when every ROW carries them as attributes.
    if (!metadata || !fieldCodigo || !fieldDescricao)
        return failed(QStringLiteral("o pacote de dados não declara os campos CODIGO e "
                                     "DESCRICAO"));

    CodeListPacket out;
    out.ok = true;
    out.rows = applyChangeLog(raws);
    return out;
}

CodeListPacket readCodeListFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened becomes a failed packet with the system's reason, so callers
    // handle one kind of result.
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("o arquivo não pode ser aberto (%1)").arg(file.errorString()));
    return readCodeListPacket(file.readAll());
}

QByteArray codeListPacketBytes(const QList<CodeListRow> &rows)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // The declaration is marked standalone, and the DATAPACKET root carries Version 2.0.
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    // Both fields are declared as fixed strings 256 wide; the reader itself checks only attrname.
    for (const char *name : {"CODIGO", "DESCRICAO"}) {
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), QLatin1String(name));
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("string"));
        xml.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("FixedChar"));
        xml.writeAttribute(QStringLiteral("WIDTH"), QStringLiteral("256"));
    }
    xml.writeEndElement(); // FIELDS
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement(); // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    // Each row becomes an empty ROW with both values as attributes and no RowState, so reading the
    // bytes back gives plain rows in the same order.
    for (const CodeListRow &row : rows) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        xml.writeAttribute(QStringLiteral("CODIGO"), row.codigo);
        xml.writeAttribute(QStringLiteral("DESCRICAO"), row.descricao);
    }
    xml.writeEndElement(); // ROWDATA
    xml.writeEndElement(); // DATAPACKET
    xml.writeEndDocument();
    return bytes;
}

bool writeCodeListFile(const QString &path, const QList<CodeListRow> &rows, QString *error)
{
    const QFileInfo info(path);
    // mkpath also succeeds when the folder already exists. When it fails, nothing is written.
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("a pasta %1 não pode ser criada")
                         .arg(QDir::toNativeSeparators(info.absolutePath()));
        return false;
    }
    const FileWriteResult written = writeFileChecked(path, codeListPacketBytes(rows));
    // error may be null; the result is still returned.
    if (!written && error)
        *error = written.reason;
    return written.ok();
}

const CodeListInfo *codeListInfo(const QString &lista)
{
    // Built once on the first call (a function-local static), so the pointer returned points into
    // this list and stays valid for the rest of the program.
    static const QList<CodeListInfo> lists = [] {
        auto rows = [](std::initializer_list<std::pair<const char *, const char *>> pairs) {
            QList<CodeListRow> out;
            for (const auto &[codigo, descricao] : pairs)
                out.append({QString::fromUtf8(codigo), QString::fromUtf8(descricao)});
            return out;
        };
        QList<CodeListInfo> all;
        // The fields follow CodeListInfo: LISTA, file name, append limit, default rows.
        all.append({QStringLiteral("01"), QStringLiteral("MIRAXFONTE2008.XML"), 13,
            rows({
                {"01", "Recursos de Impostos Diretamente Arrecadados (MDE e Saúde)"},
                {"02", "Cota - Parte do Fundo de Participação dos Municípios (MDE e Saúde)"},
                {"03", "Cota - Parte de ICMS (MDE e Saúde)"},
                {"04", "Cota - Parte do Fundo Especial"},
                {"05", "Recursos do FUNDEB - Magistério (60%)"},
                {"06", "Recursos do FUNDEB - Outras Despesas (40%)"},
                {"07", "Outras Transferências de Impostos (MDE e Saúde)"},
                {"08", "Outros Recursos Diretamente Arrecadados (MDE)"},
                {"09", "Recursos do SUS"},
                {"10", "Recursos de Convênios"},
                {"11", "Recursos Transferidos"},
                {"12", "Recursos Previdênciários"},
                {"99", "Outros"},
            })});
        // The court's spellings ("CONDIGNAÇÕES", "SERVIÇO DA DIVIDA") are kept as published.
        all.append({QStringLiteral("03"), QStringLiteral("MIRAXDESPESAEXT2008.XML"), 13,
            rows({
                {"20000010", "RESTOS A PAGAR"},
                {"20000011", "SERVIÇO DA DIVIDA"},
                {"20000012", "DÉBITO DE TESOURARIA"},
                {"20000013", "CONSIGNAÇÕES - INSS"},
                {"20000014", "CONSIGNAÇÕES - PREVIDÊNCIA PRÓPRIA"},
                {"20000015", "CONSIGNAÇÕES - ISS"},
                {"20000016", "CONSIGNAÇÕES - IR"},
                {"20000017", "CONSIGNAÇÕES - OUTRAS"},
                {"20000018", "DEPÓSITOS"},
                {"20000019", "OUTRAS OPERAÇÕES"},
                {"20000020", "CONDIGNAÇÕES PREVIDENCIÁRIAS - FUNDEF MAGISTÉRIO **"},
                {"20000021", "CONDIGNAÇÕES PREVIDENCIÁRIAS - FUNDEF OUTRAS DESPESAS **"},
                {"20000022", "CONDIGNAÇÕES PREVIDENCIÁRIAS - SAÚDE **"},
                {"20000023", "Transferência para o FMS"},
                {"20000024", "Transferência para o FMAS"},
                {"20000025", "Transferência para outros fundos"},
            })});
        all.append({QStringLiteral("08"), QStringLiteral("MIRAXRECEITAEXT2008.XML"), 11,
            rows({
                {"10000010", "CONSIGNAÇÕES - INSS"},
                {"10000011", "CONSIGNAÇÕES - PREVIDÊNCIA PRÓPRIA"},
                {"10000012", "CONSIGNAÇÕES - ISS"},
                {"10000013", "CONSIGNAÇÕES - IR"},
                {"10000014", "CONSIGNAÇÕES - OUTRAS"},
                {"10000015", "DÉBITOS DE TESOURARIA"},
                {"10000016", "DEPÓSITOS"},
                {"10000017", "OUTRAS OPERAÇÕES"},
                {"10000018", "CONSIGNAÇÕES PREVIDENCIÁRIAS - FUNDEF MAGISTÉRIO **"},
                {"10000019", "CONSIGNAÇÕES PREVIDENCIÁRIAS - FUNDEF OUTRAS DESPESAS **"},
                {"10000020", "CONDIGNAÇÕES PREVIDENCIÁRIAS - SAÚDE **"},
            })});
        // The budget-revenue list is too long to carry here: it only comes as a file.
        all.append({QStringLiteral("11"), QStringLiteral("MIRAXRECEITAORC2008.XML"), -1, {}});
        return all;
    }();
    // Exact comparison of the LISTA text, so "1" does not find "01".
    for (const CodeListInfo &info : lists)
        if (info.lista == lista)
            return &info;
    return nullptr;
}

QString findFileNoCase(const QString &folder, const QString &fileName)
{
    // The name as the folder holds it: a file system that ignores case (Windows) finds
    // "miraxfonte2008.xml" under "MIRAXFONTE2008.XML" too, and the user knows it by its own.
    const QDir dir(folder);
    // Files only, hidden and system ones included, sorted by name: among names that differ only in
    // case, the first in that order wins. A folder that does not exist lists nothing, which gives
    // an empty result.
    const QStringList entries
        = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (entries.contains(fileName))
        return dir.filePath(fileName);
    for (const QString &entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

CodeListOpen openCodeList(
    const QString &lista, const QString &tabdefFolder, const QString &dataFolder)
{
    CodeListOpen result;
    const CodeListInfo *info = codeListInfo(lista);
    if (!info)
        return result;

    // A file in the table-definition folder always settles the outcome; when it is invalid the
    // defaults are not used instead.
    const QString found = findFileNoCase(tabdefFolder, info->fileName);
    if (!found.isEmpty()) {
        result.file = found;
        const CodeListPacket packet = readCodeListFile(found);
        if (packet.ok) {
            result.status = CodeListStatus::Loaded;
            result.rows = packet.rows;
        } else {
            result.status = CodeListStatus::Invalid;
            result.detail = packet.error;
        }
        return result;
    }

    // A list without defaults ("11") ends here as Missing, with file set to where it was looked
    // for.
    if (info->defaults.isEmpty()) {
        result.status = CodeListStatus::Missing;
        result.file = QDir(tabdefFolder).filePath(info->fileName);
        return result;
    }

    // The defaults go to the data folder; they are read back only when that folder is also
    // the table-definition folder. A copy already there under another case is replaced.
    result.rows = info->defaults;
    result.file = findFileNoCase(dataFolder, info->fileName);
    if (result.file.isEmpty())
        result.file = QDir(dataFolder).filePath(info->fileName);
    QString error;
    if (writeCodeListFile(result.file, result.rows, &error)) {
        result.status = CodeListStatus::DefaultsWritten;
    } else {
        result.status = CodeListStatus::DefaultsNotWritten;
        result.detail = error;
    }
    return result;
}

CodeListOpen openCodeList(const QString &lista)
{
    return openCodeList(
        lista, CaminhoSistema(QStringLiteral("TD")), CaminhoSistema(QStringLiteral("D")));
}

QString codeListMissingMessage()
{
    return QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:\r\r"
                          "Arquivos Auxiliares (Tabdef)\r\rInstale a Atualização ");
}

QString codeListHelpMessage()
{
    return QStringLiteral("Atulize o Arquivo XML, faça o Download do Módulo:\r\r"
                          "Arquivos Auxiliares (Tabdef)\r\rInstale o Aplicativo ");
}

void reportCodeListOpen(const CodeListOpen &result, Messenger &messenger)
{
    const QString title = QStringLiteral("ATENÇÃO");
    const QString file = QDir::toNativeSeparators(result.file);
    // Only Missing, Invalid and DefaultsNotWritten show anything. Missing gives an information
    // message, and the other two give warnings naming the file and the reason.
    switch (result.status) {
    case CodeListStatus::Missing:
        messenger.info(title, codeListMissingMessage());
        break;
    case CodeListStatus::Invalid:
        messenger.warning(title,
            QStringLiteral("Arquivo XML inválido:\r\r%1\r\r(%2)\r\r"
                           "Faça o Download do Módulo:\r\r"
                           "Arquivos Auxiliares (Tabdef)")
                .arg(file, result.detail));
        break;
    case CodeListStatus::DefaultsNotWritten:
        messenger.warning(title,
            QStringLiteral("Não foi possível gravar o arquivo XML:\r\r"
                           "%1\r\r(%2)")
                .arg(file, result.detail));
        break;
    case CodeListStatus::Loaded:
    case CodeListStatus::DefaultsWritten:
    case CodeListStatus::Unknown:
        break;
    }
}

} // namespace mirax::mapping
