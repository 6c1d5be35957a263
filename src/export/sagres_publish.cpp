/*
 * Carries a staged set into the output folder in an order that survives a cut. Every staged file
 * and the staging folder are synced, a journal naming the staging folder is written through a
 * temporary file and renamed into place, the files are renamed one by one, and only then is the
 * journal removed. tidyOutputFolder finishes any set whose journal it finds and removes staging
 * folders whose lock no run holds; the constructor runs it under the output folder's lock. Errors
 * carry the native path and the system's reason; a stop midway becomes PublishError.
 */
#include "export/sagres_publish.h"

#include "export/sagres_layout.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace mirax::sagres {

namespace {

// It also begins with kStagingStart, so the tidy's listing of ".mirax8-*" returns journals and
// staging folders together and each loop picks its own kind by this start.
const QString kJournalStart = QStringLiteral(".mirax8-publish-");

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void fail(const QString &what, const QString &path, int error)
{
    // Message shape: what, the path in native separators and in quotes, a colon, then the system's
    // text for the error number.
    throw std::runtime_error(QStringLiteral("%1 \"%2\": %3")
                                 .arg(what, shown(path), platform::systemReason(error))
                                 .toStdString());
}

// What to do about a publish that stopped half way, for the user.
const QString kHowToFinish = QStringLiteral(
    "Resolva o problema (o arquivo pode estar aberto em outro programa ou protegido contra "
    "gravação) e gere os arquivos novamente, ou execute o comando check na pasta: a publicação "
    "é completada antes de qualquer outra coisa.");

// The SAGRES files still waiting in a staging folder.
QStringList stagedFiles(const QString &staging)
{
    QStringList names;
    // Hidden files are listed too; anything that is not a SAGRES name with a digit prefix stays in
    // the staging folder and goes when it is removed.
    for (const QString &name : QDir(staging).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (layoutOfFileName(name))
            names << name;
    }
    return names;
}

// Moves every file of an interrupted publish's staging folder into place.
void finishPublish(const QString &folder, const QString &journalPath, const QString &prefix)
{
    QFile journal(journalPath);
    QString stagingName;
    // Only a bounded first line is read; a journal that cannot be opened leaves the name empty,
    // which the test below rejects.
    if (journal.open(QIODevice::ReadOnly))
        stagingName = QString::fromUtf8(journal.readLine(4096)).trimmed();
    journal.close();
    // The name must be a single component starting with ".mirax8-", so the journal can only point
    // into this folder; otherwise nothing is moved and the journal is still removed below.
    if (isNameComponent(stagingName) && stagingName.startsWith(QLatin1String(kStagingStart))) {
        const QString staging = folder + stagingName + QLatin1Char('/');
        const QStringList names = stagedFiles(staging);
        int moved = 0;
        for (const QString &name : names) {
            if (!platform::replaceFile(staging + name, folder + name)) {
                const int error = platform::lastError();
                // The arg chain fills %1..%4 first, then one number at a time: with 33 files and
                // the 11th failing it reports 10 of 33 moved and 23 remaining. The journal stays,
                // so the next tidy tries again.
                throw PublishError(
                    QStringLiteral("A pasta \"%1\" tem uma publicação interrompida dos arquivos "
                                   "%2 que não pôde ser completada: erro ao publicar o arquivo "
                                   "\"%3\": %4.\r%5 de %6 arquivos foram movidos agora; faltam "
                                   "%7, guardados em \"%8\". Até lá a pasta mistura arquivos "
                                   "novos e anteriores deste mês.\r%9")
                        .arg(shown(folder), prefix, shown(folder + name),
                            platform::systemReason(error))
                        .arg(moved)
                        .arg(names.size())
                        .arg(names.size() - moved)
                        .arg(shown(staging), kHowToFinish));
            }
            ++moved;
        }
        // The renames are made durable before the staging folder and the journal go, so a cut
        // after this point leaves a journal whose staging folder has nothing left to move.
        if (!platform::syncFolder(folder))
            fail(QStringLiteral("Erro ao gravar a pasta"), folder, platform::lastError());
        QDir(staging).removeRecursively();
    }
    if (!QFile::remove(journalPath))
        fail(QStringLiteral("Erro ao remover o arquivo"), journalPath, platform::lastError());
    platform::syncFolder(folder);
}

} // namespace

PublishError::PublishError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString journalName(const QString &prefix)
{
    return kJournalStart + prefix;
}

FolderLock::FolderLock(const QString &folder)
    : m_lock(platform::FileLock::folder(folder))
{
}

FolderLock::~FolderLock() = default;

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
        // Only a regular file is a journal of ours: a folder or a FIFO of that name is left
        // alone (and named by the check).
        if (!platform::isRegularFile(path)) {
            result.strangeEntries << name;
            continue;
        }
        // A ".tmp" journal was never renamed into place, so the publish had not been decided; its
        // staging folder, if unlocked, is removed by the second loop like any unpublished one.
        if (name.endsWith(QLatin1String(".tmp"))) {
            QFile::remove(path); // the publish never began
            continue;
        }
        // The prefix is the rest of the name: ".mirax8-publish-201032008" gives "201032008", used
        // only in messages and in the result.
        const QString prefix = name.mid(kJournalStart.size());
        finishPublish(folder, path, prefix);
        result.finishedPublishes << prefix;
    }
    // Staging folders whose run has ended without publishing.
    for (const QString &name : hidden) {
        if (name.startsWith(kJournalStart))
            continue;
        const QString path = folder + name;
        if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
            continue;
        // Without waiting: a folder whose lock is held belongs to a run still going and is kept; a
        // lock that can be taken means its run has ended, so it is released and the folder
        // removed.
        platform::FileLock lock = platform::FileLock::folder(path, platform::FileLock::Wait::No);
        if (lock.held()) {
            lock.release();
            QDir(path).removeRecursively();
        }
    }
    return result;
}

StagingFolder::StagingFolder(const QString &outputFolder, const QString &prefix)
    : m_outputFolder(withSeparator(outputFolder))
    , m_prefix(prefix)
{
    // Blocks for the output folder's lock, so the tidy and the creation below never interleave
    // with another constructor or publish() on this folder.
    FolderLock lock(m_outputFolder);
    if (!lock.held())
        throw std::runtime_error(QStringLiteral("Erro ao acessar a pasta \"%1\": %2")
                                     .arg(shown(m_outputFolder), lock.reason())
                                     .toStdString());
    tidyOutputFolder(m_outputFolder);
    // Created and locked while the output folder's lock is still held, so a tidy under that lock
    // never finds it unlocked and removes it.
    const QString path = platform::createUniqueFolder(
        m_outputFolder + QString::fromLatin1(kStagingStart) + prefix + QStringLiteral("-XXXXXX"));
    if (path.isEmpty())
        fail(QStringLiteral("Erro ao criar a pasta de trabalho em"), m_outputFolder,
            platform::lastError());
    m_path = path + QLatin1Char('/');
    m_lock = platform::FileLock::folder(m_path);
    if (!m_lock.held()) {
        const QString reason = m_lock.reason();
        // A staging folder this run cannot lock would be taken by the next tidy; it is removed now
        // and the constructor fails.
        QDir(m_path).removeRecursively();
        throw std::runtime_error(QStringLiteral("Erro ao criar a pasta de trabalho em \"%1\": %2")
                                     .arg(shown(m_outputFolder), reason)
                                     .toStdString());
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
    // The lock first: on Windows it is a file inside the folder.
    m_lock.release();
    if (!m_published && !m_journaled) // a journaled set is finished by the next tidy
        QDir(m_path).removeRecursively();
    m_path.clear();
}

void StagingFolder::publish(
    const QStringList &names, const std::function<void(int renamed)> &afterRename)
{
    FolderLock lock(m_outputFolder);
    if (!lock.held())
        throw std::runtime_error(QStringLiteral("Erro ao acessar a pasta \"%1\": %2")
                                     .arg(shown(m_outputFolder), lock.reason())
                                     .toStdString());
    // The staged files were closed without waiting for the disk: they are synced here, one after
    // the other, so the disk's journal is written once for the whole set. A file the disk
    // refuses now stops the publish before anything is decided.
    for (const QString &name : names) {
        // A failure here throws before the journal exists, so the destructor drops the staging
        // folder and the output folder keeps the earlier set.
        if (!platform::syncFile(m_path + name))
            fail(QStringLiteral("Erro ao gravar o arquivo"), m_outputFolder + name,
                platform::lastError());
    }
    if (!platform::syncFolder(m_path))
        fail(QStringLiteral("Erro ao gravar a pasta"), m_path, platform::lastError());

    // The journal names the staging folder; once it is on the disk the publish is decided.
    const QString journal = m_outputFolder + journalName(m_prefix);
    // Such an entry is what tidy lists as strange and leaves alone; the publish stops before
    // anything is written.
    if (QFileInfo::exists(journal) && !platform::isRegularFile(journal))
        throw std::runtime_error(
            QStringLiteral("\"%1\" tem o nome do arquivo de controle da publicação, mas não é "
                           "um arquivo: remova-o ou renomeie-o e gere os arquivos novamente.")
                .arg(shown(journal))
                .toStdString());
    {
        const QString temporary = journal + QStringLiteral(".tmp");
        platform::OutputFile file(temporary);
        const QString stagingName = QDir(m_path).dirName();
        if (!file.create() || !file.append(stagingName.toUtf8() + '\n') || !file.close()) {
            // No empty journal stays behind for the next run to find.
            QFile::remove(temporary);
            throw std::runtime_error(file.errorMessage().toStdString());
        }
        // Renaming the finished temporary file gives the journal its whole content at once, so a
        // reader never finds it half written.
        if (!platform::replaceFile(temporary, journal)) {
            const int error = platform::lastError();
            QFile::remove(temporary);
            fail(QStringLiteral("Erro ao gravar o arquivo"), journal, error);
        }
        if (!platform::syncFolder(m_outputFolder))
            fail(QStringLiteral("Erro ao gravar a pasta"), m_outputFolder, platform::lastError());
        // From here on discard() keeps the staging folder: the set is decided and the next tidy
        // moves what is left.
        m_journaled = true;
    }
    int renamed = 0;
    for (const QString &name : names) {
        if (!platform::replaceFile(m_path + name, m_outputFolder + name)) {
            const int error = platform::lastError();
            // m_journaled stays true, so the staged files survive the throw for tidy: 33 names
            // with the 5th failing report 4 of 33.
            throw PublishError(
                QStringLiteral("Erro ao publicar o arquivo \"%1\": %2.\rA publicação parou no "
                               "meio: %3 de %4 arquivos da pasta de destino já são os novos, os "
                               "demais ainda são os anteriores; os novos que faltam estão "
                               "guardados em \"%5\".\r%6")
                    .arg(shown(m_outputFolder + name), platform::systemReason(error))
                    .arg(renamed)
                    .arg(names.size())
                    .arg(shown(m_path), kHowToFinish));
        }
        ++renamed;
        if (afterRename)
            afterRename(renamed);
    }
    if (!platform::syncFolder(m_outputFolder))
        fail(QStringLiteral("Erro ao gravar a pasta"), m_outputFolder, platform::lastError());
    m_published = true;
    QFile::remove(journal);
    platform::syncFolder(m_outputFolder);
    // The lock goes before the folder is removed, as in discard(), and m_path is cleared so the
    // destructor does nothing more.
    m_lock.release();
    QDir(m_path).removeRecursively();
    m_path.clear();
}

} // namespace mirax::sagres
