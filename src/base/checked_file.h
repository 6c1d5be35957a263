#pragma once
// Files written whole or not at all. The bytes go to a side file in the same folder, are
// forced to the disk and checked at every step, and only then take the final name; a full
// disk, a file-size limit or a vanished folder leaves the earlier file as it was and no side
// file behind. The error names the file and gives the system's own reason ("No space left on
// device"), which QFile's buffered path would lose.

#include <QByteArray>
#include <QString>

namespace mirax {

struct FileWriteResult
{
    QString path; // the final file, as given
    QString reason; // the system's reason; empty when the file was written

    bool ok() const { return reason.isEmpty(); }
    explicit operator bool() const { return ok(); }
    // "Não foi possível gravar o arquivo <file>: <reason>", for the user.
    QString message() const;
};

// Replaces (or creates) path with exactly these bytes. An existing file keeps its
// permissions; a read-only file is not replaced.
FileWriteResult writeFileChecked(const QString &path, const QByteArray &bytes);

} // namespace mirax
