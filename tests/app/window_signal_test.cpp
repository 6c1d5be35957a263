// The window as a process: SIGTERM once the database is attached ends it, detached, within two
// seconds, with the status of a cancelled command and no signal death.
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// True once the process has a Firebird attachment open: its database file is among its open
// files.
bool attached(qint64 pid, const QString &database)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd :
        fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(fd)) == database)
            return true;
    }
    return false;
}

} // namespace

TEST(MainProgram, SigtermAfterTheAttachEndsTheWindowWithinTwoSeconds)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir home;
    QProcess demo;
    demo.start(QStringLiteral(MIRAX_CLI_PATH), {QStringLiteral("demo"), home.path()});
    ASSERT_TRUE(demo.waitForFinished(300000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().constData();
    const QString database
        = QFileInfo(home.filePath(QStringLiteral("ARQ2008/ORBE2008.FDB"))).canonicalFilePath();
    ASSERT_FALSE(database.isEmpty());

    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MIRAX_HOME"), home.path());
        // Lock tables of the window's own: one ended by a signal cannot stall the next.
        QTemporaryDir locks;
        env.insert(QStringLiteral("FIREBIRD_LOCK"), locks.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_GUI_PATH), {QStringLiteral("ok"), QStringLiteral("MARIA")});
        ASSERT_TRUE(p.waitForStarted(10000));
        bool open = false;
        for (int i = 0; i < 600 && !open && p.state() == QProcess::Running; ++i) {
            open = attached(p.processId(), database);
            if (!open)
                QThread::msleep(50);
        }
        ASSERT_TRUE(open) << p.readAllStandardError().constData();
        QThread::msleep(300); // the window is up and its event loop runs
        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().constData();
        EXPECT_EQ(p.exitCode(), 4);
    }
}

#endif
