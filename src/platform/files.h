#pragma once
// The file system as this program uses it, the same on Linux and on Windows: files written in
// binary through our own buffer, replaced by a rename, synced to the disk, locked, and the
// system's own reason when any of it fails. Every system call on files lives behind this
// header (posix/ and windows/ hold the two sides).
//
// Paths are QStrings with '/' separators; the Windows side hands them to the wide (UTF-16)
// calls, so an accented folder name works whatever the code page of the desktop is.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace mirax::platform {

// ---------------------------------------------------------------------------------------------
// The system's errors

// The last error of a system call of this thread (errno; GetLastError() on Windows).
int lastError();
// The system's own text for an error of lastError() ("No space left on device"; on Windows in
// the language of the desktop).
QString systemReason(int error);
// The error of a full disk, as lastError() reports it.
int diskFullError();
// The error of a file that is not open.
int notOpenError();
// The error of a file that may not be written.
int accessDeniedError();

// ---------------------------------------------------------------------------------------------
// Writing

// A file written through our own buffer straight to the system, always in binary (a record's
// CR LF stays CR LF), so a failure keeps the system's reason and never hides in a library's
// buffer.
//
// Data is appended in units (a SAGRES record with its line end, a log line): the buffer only
// ever holds whole units, and when a write fails the file is cut back to the last whole unit
// on disk, so no unit is ever left half written. close() flushes, syncs to the disk and closes,
// checking each step. A set of files that becomes durable together (a staged SAGRES set) closes
// each with Sync::Later and syncs them all with syncFile() before they count.
class OutputFile
{
public:
    explicit OutputFile(const QString &path, qsizetype bufferSize = 64 * 1024);
    ~OutputFile(); // closes without checks when close() was not called
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates the file (or empties an existing one) for writing.
    bool create();
    // Appends one unit; it reaches the disk whole or, after a failure, not at all.
    bool append(const QByteArray &unit);
    // Writes the buffer out.
    bool flush();
    enum class Sync { Now, Later };
    // flush(), sync and close; the file is complete on disk when it returns true. With
    // Sync::Later the data is only sent on its way to the disk: the file is durable once
    // syncFile() of it returns true.
    bool close(Sync sync = Sync::Now);

    bool isOpen() const { return m_handle != kNoHandle; }
    const QString &path() const { return m_path; }
    // Bytes written to the disk so far (whole units).
    qint64 written() const { return m_written; }
    // The system's reason for the last failure ("No space left on device").
    const QString &reason() const { return m_reason; }
    // The name the user knows the file by in messages, when it is written under another one
    // (a staged file is known by its final name).
    void setShownPath(const QString &path) { m_shownPath = path; }
    // "Erro ao gravar o arquivo "path": reason".
    QString errorMessage() const;

private:
    static constexpr std::intptr_t kNoHandle = -1;
    bool fail(int error);
    // The system's write of the whole of data; false with lastError() set.
    bool writeOut(const char *data, qsizetype size);
    void cutBack();
    void closeHandle();

    QString m_path;
    QString m_shownPath;
    std::intptr_t m_handle = kNoHandle;
    QByteArray m_buffer;
    qsizetype m_bufferSize;
    qint64 m_written = 0;
    QString m_reason;
};

// Sync of a folder, so the renames and creations inside it are on the disk (nothing to do on
// Windows, whose file system journals them itself).
bool syncFolder(const QString &folder);
// Sync of a closed file; false with lastError() set when the system cannot put it on the disk.
bool syncFile(const QString &path);

// Gives `from` the name `to`, replacing a file of that name, on the disk when it returns. On
// Windows a file another program holds open (a spreadsheet program often does) is tried again
// a few times over about two seconds, and a hidden side file (createUnique) comes out visible
// unless the file it replaces was hidden. False with lastError() set.
bool replaceFile(const QString &from, const QString &to);

// The permissions of an existing file carried over to another one (POSIX mode bits; on
// Windows its hidden, system and archive attributes); `from` empty: those of any new file
// (on Windows no hidden one). False when `from` cannot be read.
bool copyPermissions(const QString &from, const QString &to);

// A regular file (not a folder, FIFO, device or socket). Only regular files are ever read as
// SAGRES files: opening a FIFO would wait for a writer for ever.
bool isRegularFile(const QString &path);

// ---------------------------------------------------------------------------------------------
// Locks

// An exclusive lock for the life of the object (flock; LockFileEx on Windows). Dropped by the
// system when the process ends, however it ends.
class FileLock
{
public:
    enum class Wait { Yes, No };
    FileLock() = default;
    // Locks `path`, creating it when missing.
    explicit FileLock(const QString &path, Wait wait = Wait::Yes);
    // Locks a folder: the folder itself on POSIX; on Windows, where a folder cannot be locked,
    // the hidden lock file kFolderLockName inside it.
    static FileLock folder(const QString &folder, Wait wait = Wait::Yes);
    // Creates a new file from `pattern` (ending in "XXXXXX") and locks it; the path is
    // path(). Not held, with the reason, when it cannot be created.
    static FileLock createUnique(const QString &pattern);
    ~FileLock();
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;

    bool held() const { return m_handle != kNoHandle; }
    const QString &path() const { return m_path; }
    // Why the lock is not held: the system's reason, or empty when another process holds it.
    const QString &reason() const { return m_reason; }
    void release();

private:
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t m_handle = kNoHandle;
    QString m_path;
    QString m_reason;
};

// The hidden lock file inside a locked folder (Windows); `check` and the tidy leave it alone.
inline constexpr const char *kFolderLockName = ".mirax8-lock";

// Removes `path` when no process holds a lock on it (a leftover of a run that was killed).
// True when it was removed.
bool removeIfUnlocked(const QString &path);

// Creates a new folder from `pattern` (ending in "XXXXXX"); its path, or empty with
// lastError() set.
QString createUniqueFolder(const QString &pattern);

// ---------------------------------------------------------------------------------------------
// The embedded database engine

// The folder the embedded Firebird engine keeps its lock files in, for a user outside the
// firebird group (POSIX); empty where the engine needs none of ours (Windows).
QString privateFirebirdLockFolder();

// ---------------------------------------------------------------------------------------------
// A disk that fills up, for tests, the same on both systems: every OutputFile (and so every
// file the program writes) fails with the system's "disk full" once it would grow past `bytes`
// bytes. Negative: no limit. MIRAX8_TEST_FILE_LIMIT=N sets it at start for a program under
// test (applyTestFileLimit()).
void setFileSizeLimit(qint64 bytes);
qint64 fileSizeLimit();
void applyTestFileLimit();

} // namespace mirax::platform
