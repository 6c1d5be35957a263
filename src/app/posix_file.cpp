/*
 * Implements the buffered, unit-preserving file writer and the fsync helpers with raw POSIX calls.
 * create() opens the descriptor and resets the counters. append() stages units in m_buffer and
 * calls flush(), which pushes them out with write(2). close() flushes, syncs as asked and releases
 * the descriptor. Every failure goes through fail(), which stores the strerror text read by
 * reason() and errorMessage().
 */
#include "app/posix_file.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mirax {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool syncFolder(const QString &folder)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    // errno is saved here and restored after close(), so a caller reading errno on false sees
    // fsync's error, not close's.
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

PosixFile::PosixFile(const QString &path, qsizetype bufferSize)
    : m_path(path)
    , m_bufferSize(bufferSize)
{
}

PosixFile::~PosixFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Returns false so a caller can end with `return fail(errno)` in one step.
bool PosixFile::fail(int error)
{
    m_reason = systemReason(error);
    return false;
}

QString PosixFile::errorMessage() const
{
    return QStringLiteral("Erro ao gravar o arquivo \"%1\": %2")
        .arg(QDir::toNativeSeparators(m_path), m_reason);
}

bool PosixFile::create()
{
    // Mode 0644 applies only when the file is new; O_TRUNC empties an existing one.
    m_fd = ::open(
        QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return fail(errno);
    m_written = 0;
    m_buffer.clear();
    m_buffer.reserve(m_bufferSize);
    return true;
}

bool PosixFile::append(const QByteArray &unit)
{
    if (m_fd < 0)
        return fail(EBADF);
    // Flushing first keeps whole units in the buffer. With a 64 KiB buffer holding 60 KiB, an 8
    // KiB unit first sends the 60 KiB out, then waits alone in the buffer.
    if (!m_buffer.isEmpty() && m_buffer.size() + unit.size() > m_bufferSize && !flush())
        return false;
    m_buffer.append(unit);
    // A unit at least as large as the buffer lands in an empty buffer and goes out at once.
    if (m_buffer.size() >= m_bufferSize)
        return flush();
    return true;
}

bool PosixFile::flush()
{
    if (m_fd < 0)
        return fail(EBADF);
    const char *data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            // Whatever part of the buffer reached the disk goes: the file ends with the last
            // whole unit.
            if (::ftruncate(m_fd, m_written) == 0)
                ::lseek(m_fd, m_written, SEEK_SET);
            // The failed buffer's units are dropped, so m_written still matches the truncated file
            // length.
            m_buffer.clear();
            return fail(error);
        }
        data += n;
        left -= n;
    }
    m_written += m_buffer.size();
    m_buffer.clear();
    return true;
}

bool PosixFile::close(Sync sync)
{
    if (m_fd < 0)
        return fail(EBADF);
    // A failed flush skips fsync and sync_file_range, but the descriptor is still closed below.
    bool ok = flush();
    if (ok && sync == Sync::Now && ::fsync(m_fd) != 0 && errno != EINVAL)
        ok = fail(errno);
#ifdef Q_OS_LINUX
    // Starts the writing now, while the run goes on with the next file.
    if (ok && sync == Sync::Later)
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    // A close error is reported only when nothing failed before, so the first reason is kept.
    if (::close(m_fd) != 0 && ok)
        ok = fail(errno);
    // The descriptor is marked closed even on failure, so the destructor never closes it a second
    // time.
    m_fd = -1;
    return ok;
}

} // namespace mirax
