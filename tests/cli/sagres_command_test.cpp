// mirax8-cli sagres as a process meets signals, kills and a disk that stops growing: the
// earlier set of the folder stays byte for byte, or the complete new one is there.
#include "support/test_database.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/file_size_limit.h"
#include "support/signal_thread.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#ifdef Q_OS_LINUX
#include <csignal>
#endif
#include <map>

namespace {

struct Result
{
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString out;
    QString err;
};

std::map<QString, QByteArray> snapshot(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files[QFileInfo(path).fileName()] = f.readAll();
    }
    return files;
}

class SagresCommand : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_home = new QTemporaryDir;
        QProcess p;
        p.start(QStringLiteral(MIRAX_CLI_PATH),
            {QStringLiteral("demo"), s_home->filePath(QStringLiteral("orbe"))});
        ASSERT_TRUE(p.waitForFinished(300000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }
    static void TearDownTestSuite()
    {
        delete s_home;
        s_home = nullptr;
    }

    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        ASSERT_TRUE(out.isValid());
    }

    QStringList args(const QString &folder) const
    {
        return {QStringLiteral("sagres"), QStringLiteral("--month"), QStringLiteral("03"),
            QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--output"), folder,
            QStringLiteral("--ug"), QStringLiteral("201"), QStringLiteral("--name"),
            QStringLiteral("SECRETARIO"), QStringLiteral("--cpf"), QStringLiteral("12345678909"),
            QStringLiteral("--act"), QStringLiteral("2")};
    }

    // Starts the command; `during` runs while it is going (signals are sent from there).
    Result run(const QStringList &arguments, const std::function<void(QProcess &)> &during = {},
        const QMap<QString, QString> &extraEnv = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_home->filePath(QStringLiteral("orbe")));
        // Lock tables of the command's own: one killed or interrupted inside the engine cannot
        // stall the next.
        QTemporaryDir locks;
        env.insert(QStringLiteral("FIREBIRD_LOCK"), locks.path());
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH), arguments);
        EXPECT_TRUE(p.waitForStarted(10000));
        if (during)
            during(p);
        EXPECT_TRUE(p.waitForFinished(300000));
        return {p.exitStatus(), p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
    }

    // A folder holding a complete earlier set.
    std::map<QString, QByteArray> earlierSet()
    {
        const Result r = run(args(out.path()));
        EXPECT_EQ(r.exitStatus, QProcess::NormalExit);
        EXPECT_LE(r.exitCode, 1) << r.err.toStdString();
        const auto set = snapshot(out.path());
        EXPECT_EQ(set.size(), 33u);
        return set;
    }

    static QTemporaryDir *s_home;
    QTemporaryDir out;
};

QTemporaryDir *SagresCommand::s_home = nullptr;

} // namespace

#ifdef Q_OS_LINUX
// Signals are POSIX; the console's Ctrl-C on Windows reaches the same stop request (see the
// platform layer's tests).

using mirax::test::waitForSignalThread;

TEST_F(SagresCommand, SignalAtAnyMomentCancelsWithoutPublishing)
{
    const auto earlier = earlierSet();
    for (int sig : {SIGINT, SIGTERM}) {
        for (int delay : {0, 1, 3, 5, 10, 20, 40, 60, 100, 200, 400}) {
            SCOPED_TRACE(testing::Message() << "signal " << sig << " after " << delay << " ms");
            const Result r = run(args(out.path()), [&](QProcess &p) {
                ASSERT_TRUE(waitForSignalThread(p.processId()));
                QThread::msleep(delay);
                ::kill(pid_t(p.processId()), sig);
            });
            ASSERT_EQ(r.exitStatus, QProcess::NormalExit) << r.err.toStdString();
            // A signal sent as soon as the program is in control always finds the run going; a
            // later one may come once the set is being published, or after a fast run ended,
            // and lets it finish (the new set holds the same bytes as the earlier one).
            if (delay == 0 || r.exitCode > 1) {
                EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
            }
            EXPECT_TRUE(snapshot(out.path()) == earlier);
            EXPECT_TRUE(QDir(out.path())
                            .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                            .size()
                == 33);
        }
    }
}

#endif

TEST_F(SagresCommand, ClosedOutputPipeDoesNotStopTheRun)
{
    const Result r
        = run(args(out.path()), [](QProcess &p) { p.closeReadChannel(QProcess::StandardOutput); });
    EXPECT_EQ(r.exitStatus, QProcess::NormalExit);
    EXPECT_LE(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(snapshot(out.path()).size() == 33u);
}

TEST_F(SagresCommand, KilledAtNamedPointsLeavesTheEarlierOrTheNewSet)
{
    QTemporaryDir fresh;
    ASSERT_EQ(run(args(fresh.path())).exitStatus, QProcess::NormalExit);
    const auto newer = snapshot(fresh.path());
    // The earlier set: another month's files under this month's names would do, but the
    // simplest earlier set that differs is a cut one.
    std::map<QString, QByteArray> earlier;
    for (const auto &[name, bytes] : newer) {
        QFile f(out.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(bytes.size() / 2));
        earlier[name] = bytes.left(bytes.size() / 2);
    }
    for (const char *at : {"file:1", "file:17", "file:33"}) {
        SCOPED_TRACE(at);
        const Result r = run(args(out.path()), {},
            {{QStringLiteral("MIRAX8_TEST_KILL_AT"), QString::fromLatin1(at)}});
        EXPECT_EQ(r.exitStatus, QProcess::CrashExit);
        EXPECT_TRUE(snapshot(out.path()) == earlier);
    }
    for (const char *at : {"publish:1", "publish:20", "publish:33"}) {
        SCOPED_TRACE(at);
        const Result r = run(args(out.path()), {},
            {{QStringLiteral("MIRAX8_TEST_KILL_AT"), QString::fromLatin1(at)}});
        EXPECT_EQ(r.exitStatus, QProcess::CrashExit);
        const Result check = run({QStringLiteral("check"), out.path()});
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_TRUE(check.out.startsWith(QStringLiteral("201032008: publicação interrompida")))
            << check.out.toStdString();
        EXPECT_TRUE(snapshot(out.path()) == newer);
        EXPECT_EQ(run({QStringLiteral("check"), out.path()}).exitCode, 0);
        // Back to the earlier set for the next point.
        for (const auto &[name, bytes] : earlier) {
            QFile f(out.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
    }
}

TEST_F(SagresCommand, DiskThatStopsGrowingFailsWithItsReasonAndPublishesNothing)
{
    const auto earlier = earlierSet();
    // The commitments file (625 bytes a record with CR LF) is the first to pass 14 KB: the
    // limit falls just before, on and just after the end of its 23rd record; 300 bytes stops
    // an earlier, smaller file.
    for (int limit : {23 * 625 - 2, 23 * 625 - 1, 23 * 625, 23 * 625 + 1, 23 * 625 + 2, 300}) {
        SCOPED_TRACE(limit);
        const Result r = run(args(out.path()), {},
            {{QStringLiteral("MIRAX8_TEST_FILE_LIMIT"), QString::number(limit)}});
        EXPECT_EQ(r.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(mirax::test::diskFullReason())) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Nenhum arquivo foi alterado")));
        EXPECT_TRUE(snapshot(out.path()) == earlier);
        // The file is named as the user will look for it, not inside the hidden staging folder.
        EXPECT_FALSE(r.err.contains(QStringLiteral(".mirax8-"))) << r.err.toStdString();
        EXPECT_TRUE(
            r.err.contains(QStringLiteral("\"") + out.path() + QStringLiteral("/201032008")))
            << r.err.toStdString();
    }
}

// A real full disk: a small tmpfs of our own (a private mount namespace) holding the earlier
// set, with a little room left at each try.
TEST_F(SagresCommand, FullTmpfsFailsWithItsReasonAndKeepsTheEarlierSet)
{
    const auto earlier = earlierSet();
    qint64 pages = 0;
    for (const auto &[name, bytes] : earlier)
        pages += (bytes.size() + 4095) / 4096;
    QTemporaryDir mount;
    const QString script
        = QStringLiteral("mount -t tmpfs -o size=$1 tmpfs \"$2\" || exit 97\n"
                         "cp \"$3\"/* \"$2\"/ 2>/dev/null\n"
                         "shift 3\n"
                         "\"$@\" >/dev/null 2>\"$MIRAX8_ERR\"\n"
                         "echo \"exit=$?\"\n"
                         "echo \"entries=$(ls -A \"$MIRAX8_MNT\" | wc -l)\"\n"
                         "for f in \"$MIRAX8_SRC\"/*; do cmp -s \"$f\" \"$MIRAX8_MNT/${f##*/}\" || "
                         "echo \"differs ${f##*/}\"; done\n");
    const QString err = mount.filePath(QStringLiteral("err"));
    const QString mnt = mount.filePath(QStringLiteral("mnt"));
    ASSERT_TRUE(QDir().mkpath(mnt));
    for (int room : {0, 2, 5, 9, 14}) {
        SCOPED_TRACE(room);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_home->filePath(QStringLiteral("orbe")));
        env.insert(QStringLiteral("MIRAX8_ERR"), err);
        env.insert(QStringLiteral("MIRAX8_MNT"), mnt);
        env.insert(QStringLiteral("MIRAX8_SRC"), out.path());
        p.setProcessEnvironment(env);
        QStringList cmd = {QStringLiteral("-m"), QStringLiteral("--propagation"),
            QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"), script,
            QStringLiteral("sh"), QString::number((pages + room) * 4096), mnt, out.path(),
            QStringLiteral(MIRAX_CLI_PATH)};
        cmd += args(mnt).mid(0);
        p.start(QStringLiteral("unshare"), cmd);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString output = QString::fromUtf8(p.readAllStandardOutput());
        if (p.exitCode() != 0 || !output.startsWith(QStringLiteral("exit=")))
            GTEST_SKIP() << "no private tmpfs on this machine (unshare -m and mount need "
                            "CAP_SYS_ADMIN): "
                         << p.readAllStandardError().constData();
        QFile e(err);
        ASSERT_TRUE(e.open(QIODevice::ReadOnly));
        const QString message = QString::fromUtf8(e.readAll());
        EXPECT_TRUE(output.startsWith(QStringLiteral("exit=3\n"))) << output.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("No space left on device")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Nenhum arquivo foi alterado")));
        EXPECT_TRUE(output.contains(QStringLiteral("entries=33\n"))) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("differs"))) << output.toStdString();
    }
}

TEST_F(SagresCommand, RefusedBeforeTheRun)
{
    struct Case
    {
        const char *name;
        QStringList extra;
    };
    QTemporaryDir logs;
    const std::vector<Case> cases = {
        {"ug with a path", {QStringLiteral("--ug"), QStringLiteral("../../x")}},
        {"ug too long", {QStringLiteral("--ug"), QString(100000, QLatin1Char('9'))}},
        {"ug empty", {QStringLiteral("--ug"), QString()}},
        {"log is a folder", {QStringLiteral("--log"), logs.path()}},
        {"log folder missing",
            {QStringLiteral("--log"), logs.filePath(QStringLiteral("no/log.txt"))}},
        // The settings window takes digits only; neither may a quote reach file 2.
        {"cpf with letters", {QStringLiteral("--cpf"), QStringLiteral("abc'; --")}},
        {"cpf with a dot", {QStringLiteral("--cpf"), QStringLiteral("123.456.789-09")}},
        {"cpf too long", {QStringLiteral("--cpf"), QString(12, QLatin1Char('1'))}},
        {"entity not a number", {QStringLiteral("--entity"), QStringLiteral("abc")}},
        {"entity signed", {QStringLiteral("--entity"), QStringLiteral("+1")}},
        {"month signed", {QStringLiteral("--month"), QStringLiteral("+1")}},
        {"month with blanks", {QStringLiteral("--month"), QStringLiteral(" 3")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(args(out.path()) + c.extra);
        EXPECT_EQ(r.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(
            QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_TRUE(QDir(s_home->path()).entryList(QDir::Files).isEmpty());
    }
    // A log that can be written is written whole, at the end.
    const QString log = logs.filePath(QStringLiteral("erros.txt"));
    const Result r = run(args(out.path()) + QStringList {QStringLiteral("--log"), log});
    EXPECT_LE(r.exitCode, 1) << r.err.toStdString();
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("====================== RELACAO DE ERROS"));
    EXPECT_EQ(QDir(logs.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The log is written to a hidden temporary file beside it first. An interrupt before the run
// starts takes it away; a kill cannot, so the next run removes the leftovers nobody holds (one
// still locked belongs to a run going on).
TEST_F(SagresCommand, NoTemporaryLogIsLeftBehind)
{
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("erros.txt"));
    const auto hiddenLogs = [&] {
        return QDir(logs.path())
            .entryList({QStringLiteral(".erros.txt.*")}, QDir::Files | QDir::Hidden | QDir::System);
    };
#ifdef Q_OS_LINUX
    for (int delay : {0, 0, 1, 1, 2, 2, 3, 4, 5, 6, 8, 10, 15, 20}) {
        SCOPED_TRACE(testing::Message() << "SIGINT after " << delay << " ms");
        const Result r
            = run(args(out.path()) + QStringList {QStringLiteral("--log"), log}, [&](QProcess &p) {
                  ASSERT_TRUE(waitForSignalThread(p.processId()));
                  QThread::msleep(delay);
                  ::kill(pid_t(p.processId()), SIGINT);
              });
        EXPECT_EQ(r.exitStatus, QProcess::NormalExit);
        EXPECT_TRUE(hiddenLogs().isEmpty()) << hiddenLogs().join(QLatin1Char(' ')).toStdString();
    }
#endif

    const QString leftover = logs.filePath(QStringLiteral(".erros.txt.Ab12Cd"));
    const QString inUse = logs.filePath(QStringLiteral(".erros.txt.Zy98Xw"));
    for (const QString &path : {leftover, inUse}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const mirax::platform::FileLock held(inUse);
    ASSERT_TRUE(held.held());
    const Result r = run(args(out.path()) + QStringList {QStringLiteral("--log"), log});
    EXPECT_LE(r.exitCode, 1) << r.err.toStdString();
    EXPECT_EQ(hiddenLogs(), QStringList {QStringLiteral(".erros.txt.Zy98Xw")});
    EXPECT_TRUE(QFileInfo::exists(log));
}
