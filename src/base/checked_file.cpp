#include "base/checked_file.h"

#include "platform/files.h"
#include "platform/interrupts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mirax {

QString FileWriteResult::message() const
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

struct CheckedFileWriter::State
{
    FileWriteResult result;
    QFileInfo info;
    platform::FileLock side;
    QString sidePath;
    std::unique_ptr<platform::OutputFile> file;
    qint64 size = 0;
    bool failed = false;

    bool fail(const QString &reason)
    {
        result.reason = reason.isEmpty() ? QStringLiteral("erro de gravação") : reason;
        failed = true;
        drop();
        return false;
    }

    void drop()
    {
        file.reset();
        if (!sidePath.isEmpty()) {
            side.release();
            QFile::remove(sidePath);
            platform::interrupts::keepOnInterrupt(sidePath);
            sidePath.clear();
        }
    }
};

CheckedFileWriter::CheckedFileWriter(const QString &path)
    : m(std::make_unique<State>())
{
    m->result.path = path;
    m->info = QFileInfo(path);
}

CheckedFileWriter::~CheckedFileWriter()
{
    m->drop();
}

bool CheckedFileWriter::open()
{
    if (m->failed)
        return false;
    const QFileInfo &info = m->info;
    if (info.exists() && !info.isWritable())
        return m->fail(platform::systemReason(platform::accessDeniedError()));
    // The side file: hidden, beside the file, a name of its own; an interrupt that ends the
    // process meanwhile (a command stopped by Ctrl-C) takes it away.
    platform::interrupts::createRemovedOnInterrupt([&] {
        m->side = platform::FileLock::createUnique(info.absolutePath() + QStringLiteral("/.")
            + info.fileName() + QStringLiteral(".XXXXXX"));
        return m->side.held() ? m->side.path() : QString();
    });
    if (!m->side.held())
        return m->fail(m->side.reason());
    m->sidePath = m->side.path();
    // Every write reaches the system at once, and its error comes back with the system's own
    // reason; the data is on the disk before the side file takes the name.
    m->file = std::make_unique<platform::OutputFile>(m->sidePath);
    if (!m->file->create())
        return m->fail(m->file->reason());
    return true;
}

bool CheckedFileWriter::append(const QByteArray &bytes)
{
    if (m->failed || !m->file)
        return false;
    if (!m->file->append(bytes))
        return m->fail(m->file->reason());
    m->size += bytes.size();
    return true;
}

qint64 CheckedFileWriter::size() const
{
    return m->size;
}

bool CheckedFileWriter::commit()
{
    if (m->failed || !m->file)
        return false;
    if (!m->file->close())
        return m->fail(m->file->reason());
    const QString path = m->result.path;
    const QFileInfo &info = m->info;
    // An existing file keeps its permissions; a new one gets those of any new file.
    if (!platform::copyPermissions(info.exists() ? path : QString(), m->sidePath))
        return m->fail(platform::systemReason(platform::lastError()));
    if (!platform::replaceFile(m->sidePath, path))
        return m->fail(platform::systemReason(platform::lastError()));
    m->file.reset();
    platform::interrupts::keepOnInterrupt(m->sidePath);
    m->side.release();
    m->sidePath.clear();
    platform::syncFolder(info.absolutePath());
    return true;
}

void CheckedFileWriter::discard()
{
    m->drop();
    m->failed = true;
}

const FileWriteResult &CheckedFileWriter::result() const
{
    return m->result;
}

FileWriteResult writeFileChecked(const QString &path, const QByteArray &bytes)
{
    CheckedFileWriter writer(path);
    if (writer.open() && writer.append(bytes))
        writer.commit();
    return writer.result();
}

} // namespace mirax
