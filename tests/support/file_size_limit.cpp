/*
 * Gives writer tests a full disk in two ways: a file-size limit set in the file layer around a
 * piece of work in this process, and, on Linux, a forked child that mounts a small tmpfs in a
 * mount namespace of its own and sends its result text back through a pipe. The child's setup runs
 * in a fixed order: a new mount namespace, then the whole tree made private so nothing mounted
 * reaches the parent, then the tmpfs. Other systems get stubs that report the tmpfs as unavailable
 * and do nothing.
 */
#include "support/file_size_limit.h"

#include "platform/files.h"

#include <QByteArray>
#include <QFile>

namespace mirax::test {

QString diskFullReason()
{
    return platform::systemReason(platform::diskFullError());
}

ChildOutcome runWithFileSizeLimit(qint64 limit, const std::function<QString()> &work)
{
    platform::setFileSizeLimit(limit);
    const QString text = work();
    // The limit is set back to -1 once work() returns; the outcome always counts as ran, since
    // nothing here can fail to set up.
    platform::setFileSizeLimit(-1);
    return {true, text};
}

} // namespace mirax::test

#ifdef Q_OS_LINUX

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirax::test {

namespace {

// Keeps writing until every byte is out, retrying a write cut short by a signal and resuming after
// a partial write; any other error or a zero-byte write ends it silently, and the parent then
// reads a shorter answer.
void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

// Forks; the child runs body() and sends its text back through a pipe. A child that cannot
// set itself up answers with "\x01" + the reason.
ChildOutcome runInChild(const std::function<QString()> &body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {false, QStringLiteral("pipe: %1").arg(platform::systemReason(errno))};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {false, QStringLiteral("fork: %1").arg(platform::systemReason(errno))};
    }
    // In the child: the read end is closed, and _exit leaves without running the destructors and
    // exit handlers the child shares with the test process.
    if (pid == 0) {
        ::close(fds[0]);
        writeAll(fds[1], body().toUtf8());
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray answer;
    char buffer[4096];
    // Reads until end of file, which comes once the child closes its write end or exits; the
    // parent closed its own copy of the write end just before, else this read would never see end
    // of file.
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    // Reaps the child, retrying when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // A child killed by a signal or exiting non-zero still counts as ran, with its raw status in
    // the text, which keeps it apart from a setup refusal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {true, QStringLiteral("child ended abnormally (status %1)").arg(status)};
    // The leading 0x01 byte marks a setup failure: ran is false and the rest is the reason, so
    // "\x01mount tmpfs: <reason>" gives "mount tmpfs: <reason>".
    if (answer.startsWith('\x01'))
        return {false, QString::fromUtf8(answer.mid(1))};
    return {true, QString::fromUtf8(answer)};
}

// Reads errno, so it must be called right after the failing call, before anything else can change
// errno.
QString setupFailure(const char *what)
{
    return QLatin1Char('\x01') + QString::fromLatin1(what) + QStringLiteral(": ")
        + platform::systemReason(errno);
}

} // namespace

bool mountSmallTmpfsInChild(const char *folder, const char *options)
{
    // The same three steps as runOnSmallTmpfs, with no allocation, for the gap between fork and
    // exec; && stops at the first refusal, and options come ready-made, such as
    // "size=1048576,mode=0777".
    return ::unshare(CLONE_NEWNS) == 0
        && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("tmpfs", folder, "tmpfs", 0, options) == 0;
}

ChildOutcome runOnSmallTmpfs(
    const QString &folder, qint64 bytes, const std::function<QString(const QString &)> &work)
{
    // The lambda runs only in the forked child, so the namespace and the mount end with it and the
    // parent's view of folder stays as it was.
    return runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0)
            return setupFailure("unshare(CLONE_NEWNS)");
        // Nothing mounted here may reach the parent's namespace.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return setupFailure("mount --make-rprivate /");
        // mode=0777 lets any user write on the mount; 1048576 bytes gives
        // "size=1048576,mode=0777".
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData())
            != 0)
            return setupFailure("mount tmpfs");
        // work sees the tmpfs at the same path the parent passed.
        return work(folder);
    });
}

void fillFileSystem(const QString &folder)
{
    // O_TRUNC starts the filler empty each time; when the file cannot be opened, nothing is
    // written.
    const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/filler")).constData(),
        O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'x');
    // Whole blocks go in until one no longer fits, then single bytes until write returns 0 or
    // fails, so no free byte is left.
    while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
    // The last partial block, byte by byte.
    while (::write(fd, "x", 1) > 0) { }
    ::close(fd);
}

} // namespace mirax::test

#else

namespace mirax::test {

ChildOutcome runOnSmallTmpfs(
    const QString &, qint64, const std::function<QString(const QString &)> &)
{
    // ran is false, so work never runs here.
    return {false, QStringLiteral("no tmpfs on this system")};
}

bool mountSmallTmpfsInChild(const char *, const char *)
{
    return false;
}

void fillFileSystem(const QString &) { }

} // namespace mirax::test

#endif
