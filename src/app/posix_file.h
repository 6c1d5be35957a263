#pragma once
// A file written through our own buffer straight to write(2), so a failure keeps the system's
// reason (errno) and never hides in a library's buffer.
//
// Data is appended in units (a SAGRES record with its line end, a log line): the buffer only
// ever holds whole units, and when a write fails the file is cut back to the last whole unit
// on disk, so no unit is ever left half written. close() flushes, syncs to the disk and closes,
// checking each step. A set of files that becomes durable together (a staged SAGRES set) closes
// each with Sync::Later and syncs them all with syncFile() before they count: each sync then
// finds its data already written, and the disk's journal is written once for the set instead of
// once a file.

#include <QByteArray>
#include <QString>

namespace mirax {

class PosixFile
{
public:
    explicit PosixFile(const QString &path, qsizetype bufferSize = 64 * 1024);
    ~PosixFile(); // closes without checks when close() was not called
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    // Creates the file (or empties an existing one) for writing.
    bool create();
    // Appends one unit; it reaches the disk whole or, after a failure, not at all.
    bool append(const QByteArray &unit);
    // Writes the buffer out.
    bool flush();
    enum class Sync { Now, Later };
    // flush(), fsync() and close(); the file is complete on disk when it returns true. With
    // Sync::Later the data is only sent on its way to the disk: the file is durable once
    // syncFile() of it returns true.
    bool close(Sync sync = Sync::Now);

    bool isOpen() const { return m_fd >= 0; }
    const QString &path() const { return m_path; }
    // Bytes written to the disk so far (whole units).
    qint64 written() const { return m_written; }
    // The system's reason for the last failure ("No space left on device").
    const QString &reason() const { return m_reason; }
    // "Erro ao gravar o arquivo "path": reason".
    QString errorMessage() const;

private:
    bool fail(int error);

    QString m_path;
    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_bufferSize;
    qint64 m_written = 0;
    QString m_reason;
};

// The system's text for an errno value.
QString systemReason(int error);
// fsync of a folder, so the renames and creations inside it are on the disk.
bool syncFolder(const QString &folder);
// fsync of a closed file; false with errno set when the system cannot put it on the disk.
bool syncFile(const QString &path);

} // namespace mirax
