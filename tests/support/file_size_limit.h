#pragma once
// A disk that fills up, for tests of writers: the file layer's test limit (every file the
// program writes fails with the system's "disk full" once it would pass the limit), the same
// on every system. Where the machine allows it (Linux), a small tmpfs inside a private mount
// namespace gives the real "No space left on device".

#include <QString>

#include <functional>

namespace mirax::test {

struct ChildOutcome
{
    bool ran = false; // false: the work could not be set up; `text` says why
    QString text; // what the work returned
};

// The system's text for a full disk, as a failed write reports it.
QString diskFullReason();

// Runs work() with every file limited to `limit` bytes and gives back its text.
ChildOutcome runWithFileSizeLimit(qint64 limit, const std::function<QString()> &work);

// Runs work(folder) in a child that mounts a tmpfs of `bytes` bytes on `folder` in a mount
// namespace of its own (what the parent sees of the folder does not change). Not ran, with
// the reason, when the machine refuses the namespace or the mount (or has none: Windows).
ChildOutcome runOnSmallTmpfs(
    const QString &folder, qint64 bytes, const std::function<QString(const QString &)> &work);

// For QProcess::setChildProcessModifier: gives the process about to start a mount namespace
// of its own with a tmpfs of `bytes` bytes on folder (encoded). False when the machine
// refuses; only async-signal-safe calls.
bool mountSmallTmpfsInChild(const char *folder, const char *options);

// Fills the file system of folder until a write fails; the filler file stays.
void fillFileSystem(const QString &folder);

} // namespace mirax::test
