#pragma once
// A SAGRES set goes to its folder whole. The run writes into a staging folder of its own
// inside the output folder (".mirax8-<prefix>-XXXXXX", held by a lock for the run's life, so
// two runs on one folder never touch each other's files) and, when every file is written and
// checked, moves the files into place. The few renames of that move are announced by a small
// journal (".mirax8-publish-<prefix>") written first, so a publish cut short by a kill or a
// power loss is finished by the next run or by the check before hand-in. A run that ends any
// other way drops its staging folder and the output folder keeps the earlier set.

#include "platform/files.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace mirax::sagres {

// The output folder's lock: held while staging folders are created or tidied and while a set
// is published.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder); // blocks until the lock is held
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool held() const { return m_lock.held(); }
    const QString &reason() const { return m_lock.reason(); }

private:
    platform::FileLock m_lock;
};

// A publish that stopped half way: the message says what the folder holds now (some new files,
// some earlier ones) and what to do. Nothing is to be added to it that claims otherwise.
class PublishError : public std::runtime_error
{
public:
    explicit PublishError(const QString &message);
};

// What tidying a folder did: the prefixes whose interrupted publish it finished, and the
// entries named like a journal that are not one (a folder, a FIFO), left alone.
struct TidyResult
{
    QStringList finishedPublishes;
    QStringList strangeEntries;
};

// With the folder lock held: finishes every interrupted publish and removes the staging
// folders no run holds any more. Throws PublishError when an interrupted publish cannot be
// finished, std::runtime_error naming the file on another failure.
TidyResult tidyOutputFolder(const QString &folder);

class StagingFolder
{
public:
    // Tidies the output folder and creates a staging folder for `prefix`, locked. Throws
    // std::runtime_error with the system's reason.
    StagingFolder(const QString &outputFolder, const QString &prefix);
    // Drops the staged files unless they were published.
    ~StagingFolder();
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    // The staging folder, ending with a separator.
    QString path() const { return m_path; }
    // Removes the staged files now.
    void discard();

    // Moves `names` into the output folder, replacing the files there. `afterRename` (tests)
    // is called after each rename with the count done. Throws std::runtime_error naming the
    // file; a publish that stopped half way is finished by the next tidy.
    void publish(
        const QStringList &names, const std::function<void(int renamed)> &afterRename = {});
    bool published() const { return m_published; }
    // The journal is on the disk: the set will be published, now or by the next tidy.
    bool journaled() const { return m_journaled; }

private:
    QString m_outputFolder; // with separator
    QString m_prefix;
    QString m_path;
    platform::FileLock m_lock;
    bool m_published = false;
    bool m_journaled = false;
};

// Name of the journal of a prefix, and the start of every staging folder's name.
QString journalName(const QString &prefix);
inline constexpr const char *kStagingStart = ".mirax8-";

} // namespace mirax::sagres
