#include "export/sagres_publish.h"

#include "app/posix_file.h"
#include "export/sagres_layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace mirax::sagres {

namespace {

const QString kJournalStart = QStringLiteral(".mirax8-publish-");

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

[[noreturn]] void fail(const QString &what, const QString &path, int error)
{
    throw std::runtime_error(QStringLiteral("%1 \"%2\": %3")
                                 .arg(what, QDir::toNativeSeparators(path), systemReason(error))
                                 .toStdString());
}

int openFolder(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool renameInto(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Moves every file of an interrupted publish's staging folder into place.
void finishPublish(const QString &folder, const QString &journalPath)
{
    QFile journal(journalPath);
    QString stagingName;
    if (journal.open(QIODevice::ReadOnly))
        stagingName = QString::fromUtf8(journal.readLine(4096)).trimmed();
    journal.close();
    if (isNameComponent(stagingName) && stagingName.startsWith(QLatin1String(kStagingStart))) {
        const QString staging = folder + stagingName + QLatin1Char('/');
        const QDir dir(staging);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (!layoutOfFileName(name))
                continue;
            if (!renameInto(staging + name, folder + name))
                fail(QStringLiteral("Erro ao publicar o arquivo"), folder + name, errno);
        }
        if (!syncFolder(folder))
            fail(QStringLiteral("Erro ao gravar a pasta"), folder, errno);
        QDir(staging).removeRecursively();
    }
    if (!QFile::remove(journalPath))
        fail(QStringLiteral("Erro ao remover o arquivo"), journalPath, errno);
    syncFolder(folder);
}

} // namespace

QString journalName(const QString &prefix)
{
    return kJournalStart + prefix;
}

FolderLock::FolderLock(const QString &folder)
{
    m_fd = openFolder(folder);
    if (m_fd < 0) {
        m_reason = systemReason(errno);
        return;
    }
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        m_reason = systemReason(errno);
        ::close(m_fd);
        m_fd = -1;
        return;
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing drops the lock
}

TidyResult tidyOutputFolder(const QString &outputFolder)
{
    const QString folder = withSeparator(outputFolder);
    TidyResult result;
    const QDir dir(folder);
    const QStringList hidden = dir.entryList(
        {QString::fromLatin1(kStagingStart) + QLatin1Char('*')},
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    // Interrupted publishes first: their staging folders hold the new set.
    for (const QString &name : hidden) {
        if (!name.startsWith(kJournalStart))
            continue;
        const QString path = folder + name;
        if (name.endsWith(QLatin1String(".tmp"))) {
            QFile::remove(path); // the publish never began
            continue;
        }
        finishPublish(folder, path);
        result.finishedPublishes << name.mid(kJournalStart.size());
    }
    // Staging folders whose run has ended without publishing.
    for (const QString &name : hidden) {
        if (name.startsWith(kJournalStart))
            continue;
        const QString path = folder + name;
        if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
            continue;
        const int fd = openFolder(path);
        if (fd < 0)
            continue;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (free)
            QDir(path).removeRecursively();
        ::close(fd);
    }
    return result;
}

StagingFolder::StagingFolder(const QString &outputFolder, const QString &prefix)
    : m_outputFolder(withSeparator(outputFolder))
    , m_prefix(prefix)
{
    FolderLock lock(m_outputFolder);
    if (!lock.held())
        throw std::runtime_error(QStringLiteral("Erro ao acessar a pasta \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(m_outputFolder), lock.reason())
                                     .toStdString());
    tidyOutputFolder(m_outputFolder);
    QByteArray name = QFile::encodeName(
        m_outputFolder + QString::fromLatin1(kStagingStart) + prefix + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(name.data()))
        fail(QStringLiteral("Erro ao criar a pasta de trabalho em"), m_outputFolder, errno);
    m_path = QFile::decodeName(name) + QLatin1Char('/');
    m_lockFd = openFolder(m_path);
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX) != 0) {
        const int error = errno;
        QDir(m_path).removeRecursively();
        fail(QStringLiteral("Erro ao criar a pasta de trabalho em"), m_outputFolder, error);
    }
}

StagingFolder::~StagingFolder()
{
    discard();
}

void StagingFolder::discard()
{
    if (m_path.isEmpty())
        return;
    if (!m_published && !m_journaled) // a journaled set is finished by the next tidy
        QDir(m_path).removeRecursively();
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    m_path.clear();
}

void StagingFolder::publish(
    const QStringList &names, const std::function<void(int renamed)> &afterRename)
{
    FolderLock lock(m_outputFolder);
    if (!lock.held())
        throw std::runtime_error(QStringLiteral("Erro ao acessar a pasta \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(m_outputFolder), lock.reason())
                                     .toStdString());
    // The staged files were closed without waiting for the disk: they are synced here, one after
    // the other, so the disk's journal is written once for the whole set. A file the disk
    // refuses now stops the publish before anything is decided.
    for (const QString &name : names) {
        if (!syncFile(m_path + name))
            fail(QStringLiteral("Erro ao gravar o arquivo"), m_outputFolder + name, errno);
    }
    if (!syncFolder(m_path))
        fail(QStringLiteral("Erro ao gravar a pasta"), m_path, errno);

    // The journal names the staging folder; once it is on the disk the publish is decided.
    const QString journal = m_outputFolder + journalName(m_prefix);
    {
        PosixFile file(journal + QStringLiteral(".tmp"));
        const QString stagingName = QDir(m_path).dirName();
        if (!file.create() || !file.append(stagingName.toUtf8() + '\n') || !file.close())
            throw std::runtime_error(file.errorMessage().toStdString());
        if (!renameInto(file.path(), journal))
            fail(QStringLiteral("Erro ao gravar o arquivo"), journal, errno);
        if (!syncFolder(m_outputFolder))
            fail(QStringLiteral("Erro ao gravar a pasta"), m_outputFolder, errno);
        m_journaled = true;
    }
    int renamed = 0;
    for (const QString &name : names) {
        if (!renameInto(m_path + name, m_outputFolder + name))
            fail(QStringLiteral("Erro ao publicar o arquivo"), m_outputFolder + name, errno);
        ++renamed;
        if (afterRename)
            afterRename(renamed);
    }
    if (!syncFolder(m_outputFolder))
        fail(QStringLiteral("Erro ao gravar a pasta"), m_outputFolder, errno);
    m_published = true;
    QFile::remove(journal);
    syncFolder(m_outputFolder);
    QDir(m_path).removeRecursively();
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
    m_path.clear();
}

} // namespace mirax::sagres
