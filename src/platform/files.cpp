// The parts of the file layer both systems share: the buffer of OutputFile, its messages, and
// the test limit on file sizes.
#include "platform/files.h"

#include <QDir>

#include <algorithm>
#include <atomic>

namespace mirax::platform {

namespace {

std::atomic<qint64> g_fileSizeLimit {-1};

} // namespace

void setFileSizeLimit(qint64 bytes)
{
    g_fileSizeLimit.store(bytes);
}

qint64 fileSizeLimit()
{
    return g_fileSizeLimit.load();
}

void applyTestFileLimit()
{
    bool ok = false;
    const qint64 limit = qEnvironmentVariable("MIRAX8_TEST_FILE_LIMIT").toLongLong(&ok);
    if (ok && limit >= 0)
        setFileSizeLimit(limit);
}

OutputFile::OutputFile(const QString &path, qsizetype bufferSize)
    : m_path(path)
    , m_bufferSize(bufferSize)
{
}

OutputFile::~OutputFile()
{
    closeHandle();
}

bool OutputFile::fail(int error)
{
    m_reason = systemReason(error);
    return false;
}

QString OutputFile::errorMessage() const
{
    return QStringLiteral("Erro ao gravar o arquivo \"%1\": %2")
        .arg(QDir::toNativeSeparators(m_shownPath.isEmpty() ? m_path : m_shownPath), m_reason);
}

bool OutputFile::append(const QByteArray &unit)
{
    if (!isOpen())
        return fail(notOpenError());
    if (!m_buffer.isEmpty() && m_buffer.size() + unit.size() > m_bufferSize && !flush())
        return false;
    m_buffer.append(unit);
    if (m_buffer.size() >= m_bufferSize)
        return flush();
    return true;
}

bool OutputFile::flush()
{
    if (!isOpen())
        return fail(notOpenError());
    if (m_buffer.isEmpty())
        return true;
    // The test limit: what fits goes to the disk, as on a disk that fills up, then the write
    // fails with the system's own "disk full".
    const qint64 limit = fileSizeLimit();
    qsizetype size = m_buffer.size();
    const bool overLimit = limit >= 0 && m_written + size > limit;
    if (overLimit)
        size = qsizetype(std::max<qint64>(0, limit - m_written));
    bool ok = writeOut(m_buffer.constData(), size);
    int error = ok ? 0 : lastError();
    if (ok && overLimit) {
        ok = false;
        error = diskFullError();
    }
    if (!ok) {
        // Whatever part of the buffer reached the disk goes: the file ends with the last
        // whole unit.
        cutBack();
        m_buffer.clear();
        return fail(error);
    }
    m_written += m_buffer.size();
    m_buffer.clear();
    return true;
}

FileLock::~FileLock()
{
    release();
}

FileLock::FileLock(FileLock &&other) noexcept
    : m_handle(other.m_handle)
    , m_path(std::move(other.m_path))
    , m_reason(std::move(other.m_reason))
{
    other.m_handle = kNoHandle;
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_handle = other.m_handle;
        m_path = std::move(other.m_path);
        m_reason = std::move(other.m_reason);
        other.m_handle = kNoHandle;
    }
    return *this;
}

} // namespace mirax::platform
