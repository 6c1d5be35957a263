// The file layer on POSIX systems: write(2), fsync(2), rename(2), flock(2).
#include "platform/files.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirax::platform {

namespace {

// Paths reach the system calls as the byte string Qt uses for file names; each temporary
// QByteArray lives until the end of the full expression, so the pointer from constData() stays
// good for the call it is passed to.
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// On this platform the stored handle is a plain file descriptor; narrowing it to int gives back
// what open() returned.
int fdOf(std::intptr_t handle)
{
    return int(handle);
}

// flock, again after a signal; false with errno set.
bool lockFd(int fd, FileLock::Wait wait)
{
    // With LOCK_NB a lock held elsewhere makes flock fail at once with EWOULDBLOCK instead of
    // waiting for the holder to let go.
    const int operation = LOCK_EX | (wait == FileLock::Wait::No ? LOCK_NB : 0);
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

int lastError()
{
    return errno;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int diskFullError()
{
    return ENOSPC;
}

int notOpenError()
{
    return EBADF;
}

int accessDeniedError()
{
    return EACCES;
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL counts as success, and errno is saved before close() and put back after it, so a
    // caller reading lastError() sees the fsync error, not one from close().
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync folders
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

bool syncFile(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

bool replaceFile(const QString &from, const QString &to)
{
    // rename() swaps the target for the source in one step, but only within one file system;
    // across file systems it fails with EXDEV.
    return ::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

bool copyPermissions(const QString &from, const QString &to)
{
    mode_t mode = 0;
    // An empty source means a new file. For example, a umask of 027 gives 0666 & ~027 = 0640.
    if (from.isEmpty()) {
        // What open(2) gives a new file: 0666 less the umask (read back by setting it).
        const mode_t mask = ::umask(022);
        ::umask(mask);
        mode = 0666 & ~mask;
    } else {
        struct stat st;
        if (::stat(encoded(from).constData(), &st) != 0)
            return false;
        // Only the permission bits (with setuid, setgid and sticky) are kept, because chmod takes
        // no file-type bits.
        mode = st.st_mode & 07777;
    }
    return ::chmod(encoded(to).constData(), mode) == 0;
}

bool isRegularFile(const QString &path)
{
    struct stat st;
    return ::stat(encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString createUniqueFolder(const QString &pattern)
{
    QByteArray name = encoded(pattern);
    // mkdtemp replaces the trailing XXXXXX in the buffer itself, so the copy must be writable; the
    // folder is made with mode 0700, and failure gives an empty string with errno set.
    if (!::mkdtemp(name.data()))
        return {};
    return QFile::decodeName(name);
}

QString privateFirebirdLockFolder()
{
    return QDir::tempPath() + QStringLiteral("/mirax8-fblock-") + QString::number(::getuid());
}

// ---------------------------------------------------------------------------------------------
// OutputFile

bool OutputFile::create()
{
    // A handle left open from an earlier create is closed first; O_TRUNC empties an existing file,
    // and m_written restarts at 0 because cutBack truncates to that count.
    closeHandle();
    const int fd
        = ::open(encoded(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(errno);
    m_handle = fd;
    m_written = 0;
    m_buffer.clear();
    m_buffer.reserve(m_bufferSize);
    return true;
}

// write() may take fewer bytes than asked, so the loop moves on by n each time; EINTR is retried,
// and any other failure returns with errno left for the caller.
bool OutputFile::writeOut(const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fdOf(m_handle), data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void OutputFile::cutBack()
{
    const int error = errno;
    // The file is cut back to m_written bytes and the offset moved there, so the next write
    // continues from that point; errno is restored so the error that led here stays the one
    // reported.
    if (::ftruncate(fdOf(m_handle), m_written) == 0)
        ::lseek(fdOf(m_handle), m_written, SEEK_SET);
    errno = error;
}

void OutputFile::closeHandle()
{
    if (m_handle != kNoHandle)
        ::close(fdOf(m_handle));
    m_handle = kNoHandle;
}

bool OutputFile::close(Sync sync)
{
    if (!isOpen())
        return fail(EBADF);
    bool ok = flush();
    if (ok && sync == Sync::Now && ::fsync(fdOf(m_handle)) != 0 && errno != EINVAL)
        ok = fail(errno);
#ifdef __linux__
    // Starts the writing now, while the run goes on with the next file.
    if (ok && sync == Sync::Later)
        ::sync_file_range(fdOf(m_handle), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    // A close error is reported only when nothing failed before, so the first failure is the one
    // kept; the handle is cleared either way.
    if (::close(fdOf(m_handle)) != 0 && ok)
        ok = fail(errno);
    m_handle = kNoHandle;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// FileLock

FileLock::FileLock(const QString &path, Wait wait)
    : m_path(path)
{
    const int fd = ::open(encoded(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_reason = systemReason(errno);
        return;
    }
    if (!lockFd(fd, wait)) {
        // EWOULDBLOCK means another holder has the lock: m_reason stays empty and the handle
        // unset, which tells that case apart from a real error.
        if (errno != EWOULDBLOCK)
            m_reason = systemReason(errno);
        ::close(fd);
        return;
    }
    m_handle = fd;
}

FileLock FileLock::folder(const QString &folder, Wait wait)
{
    FileLock lock;
    lock.m_path = folder;
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        lock.m_reason = systemReason(errno);
        return lock;
    }
    if (!lockFd(fd, wait)) {
        if (errno != EWOULDBLOCK)
            lock.m_reason = systemReason(errno);
        ::close(fd);
        return lock;
    }
    lock.m_handle = fd;
    return lock;
}

FileLock FileLock::createUnique(const QString &pattern)
{
    FileLock lock;
    QByteArray name = encoded(pattern);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        lock.m_reason = systemReason(errno);
        return lock;
    }
    lock.m_path = QFile::decodeName(name);
    // New and ours: nobody else can hold it yet.
    if (!lockFd(fd, Wait::No)) {
        lock.m_reason = systemReason(errno);
        ::close(fd);
        ::unlink(name.constData());
        return lock;
    }
    lock.m_handle = fd;
    return lock;
}

void FileLock::release()
{
    if (m_handle != kNoHandle)
        ::close(fdOf(m_handle)); // closing drops the lock
    m_handle = kNoHandle;
}

bool removeIfUnlocked(const QString &path)
{
    const QByteArray name = encoded(path);
    // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps a FIFO from blocking the
    // open; the file is unlinked only while this descriptor holds the lock, and closing it drops
    // the lock.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool removed = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lockFd(fd, FileLock::Wait::No))
        removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

} // namespace mirax::platform
