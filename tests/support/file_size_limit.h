#pragma once
// A disk that fills up, for tests of writers, without root: the work runs in a forked child
// whose files may not grow past a limit (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write
// fails with "File too large" instead of killing the child). Where the machine allows it, a
// small tmpfs inside a private mount namespace gives the real "No space left on device".

#include <QString>

#include <functional>

namespace mirax::test {

struct ChildOutcome
{
    bool ran = false; // false: the child could not be set up; `text` says why
    QString text; // what the work returned
};

// Runs work() in a child limited to files of `limit` bytes and gives back its text.
ChildOutcome runWithFileSizeLimit(qint64 limit, const std::function<QString()> &work);

// Runs work(folder) in a child that mounts a tmpfs of `bytes` bytes on `folder` in a mount
// namespace of its own (what the parent sees of the folder does not change). Not ran, with
// the reason, when the machine refuses the namespace or the mount.
ChildOutcome runOnSmallTmpfs(
    const QString &folder, qint64 bytes, const std::function<QString(const QString &)> &work);

// For QProcess::setChildProcessModifier: limits the files of the process about to start.
void limitFileSizeInChild(qint64 limit);

// For QProcess::setChildProcessModifier: gives the process about to start a mount namespace
// of its own with a tmpfs of `bytes` bytes on folder (encoded). False when the machine
// refuses; only async-signal-safe calls.
bool mountSmallTmpfsInChild(const char *folder, const char *options);

// Fills the file system of folder until a write fails; the filler file stays.
void fillFileSystem(const QString &folder);

} // namespace mirax::test
