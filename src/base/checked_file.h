#pragma once
// Files written whole or not at all. The bytes go to a side file in the same folder, are
// forced to the disk and checked at every step, and only then take the final name; a full
// disk, a file-size limit or a vanished folder leaves the earlier file as it was and no side
// file behind. The error names the file and gives the system's own reason ("No space left on
// device"), which QFile's buffered path would lose.

#include <QByteArray>
#include <QString>

#include <memory>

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

// The same for a file written piece by piece (a long report's pages as they are laid out):
// the pieces go to the side file as they come, commit() gives it the final name. A writer that
// failed, was discarded or is destroyed before commit() leaves the earlier file as it was and
// no side file behind. After the first failure every call returns false and result() says why.
class CheckedFileWriter
{
public:
    explicit CheckedFileWriter(const QString &path);
    ~CheckedFileWriter();
    CheckedFileWriter(const CheckedFileWriter &) = delete;
    CheckedFileWriter &operator=(const CheckedFileWriter &) = delete;

    // Creates the side file; false when the file cannot be written there.
    bool open();
    bool append(const QByteArray &bytes);
    // Bytes appended so far.
    qint64 size() const;
    // The data on the disk under the final name; true when it is there.
    bool commit();
    // Drops what was written (the earlier file stays).
    void discard();
    const FileWriteResult &result() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace mirax
