// Our own buffered writer on a file that stops growing: the error keeps the system's reason
// and the file ends with the last whole unit, whatever byte the limit falls on.
#include "app/posix_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace mirax;

namespace {

// In a child process limited to `limit` bytes per file (SIGXFSZ ignored, so write() fails
// with EFBIG): writes `units` units of `width` bytes through PosixFile. Returns the child's
// exit code (0 written, 3 failed) and the message it reported.
std::pair<int, QByteArray> writeLimited(
    const QString &path, rlim_t limit, int units, int width, qsizetype buffer)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {-1, {}};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit rl {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        PosixFile file(path, buffer);
        bool ok = file.create();
        for (int i = 0; ok && i < units; ++i) {
            QByteArray unit(width - 2, char('A' + i % 26));
            ok = file.append(unit + "\r\n");
        }
        ok = ok && file.close();
        if (!ok) {
            const QByteArray m = file.errorMessage().toUtf8();
            (void)!::write(fds[1], m.constData(), size_t(m.size()));
        }
        ::_exit(ok ? 0 : 3);
    }
    ::close(fds[1]);
    QByteArray message;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        message.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, message};
}

} // namespace

TEST(PosixFile, FailingAfterNBytesKeepsWholeUnitsAndTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int width = 89; // an 87-byte record and CR LF
    const int units = 40;
    // Around the ends of the 3rd and the 30th record, with a buffer smaller and larger than
    // the file.
    for (qsizetype buffer : {qsizetype(200), qsizetype(64 * 1024)}) {
        for (int boundary : {3 * width, 30 * width}) {
            for (int limit = boundary - 3; limit <= boundary + 3; ++limit) {
                SCOPED_TRACE(testing::Message() << "buffer " << buffer << " limit " << limit);
                const QString path = dir.filePath(QStringLiteral("f%1-%2").arg(buffer).arg(limit));
                const auto [code, message]
                    = writeLimited(path, rlim_t(limit), units, width, buffer);
                EXPECT_EQ(code, 3);
                EXPECT_TRUE(message.contains("File too large")) << message.constData();
                EXPECT_TRUE(message.contains(QFile::encodeName(path))) << message.constData();
                const qint64 size = QFileInfo(path).size();
                EXPECT_EQ(size % width, 0) << size;
                EXPECT_LE(size, limit);
            }
        }
    }
    // Room enough: every unit is there.
    const QString whole = dir.filePath(QStringLiteral("whole"));
    EXPECT_EQ(writeLimited(whole, rlim_t(units * width), units, width, 200).first, 0);
    EXPECT_EQ(QFileInfo(whole).size(), units * width);
}

TEST(PosixFile, ReasonOfAFailedCreate)
{
    PosixFile file(QStringLiteral("/nonexistent-folder/x.txt"));
    EXPECT_FALSE(file.create());
    EXPECT_EQ(file.reason(), QStringLiteral("No such file or directory"));
    EXPECT_TRUE(file.errorMessage().startsWith(QStringLiteral("Erro ao gravar o arquivo \"")));
}
