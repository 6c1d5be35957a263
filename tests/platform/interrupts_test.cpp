// Ctrl-C and SIGTERM once a database is attached. The Firebird client has put handlers of its
// own in place by then; ours must still be the one that answers (the engine is not shut down
// under the connection), the connection keeps working, and the process lives on to end as it
// chooses.
#include "platform/interrupts.h"
#include "support/test_database.h"

#include <ibase.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <optional>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

#include <gtest/gtest.h>

using namespace mirax;

#ifdef Q_OS_UNIX

namespace {

// Exit codes of the child: 10 + 1 (our signal thread took it) + 2 (the Firebird shutdown
// callback ran) when the stop request arrived and the connection still answered and
// detached; 1 when it did not arrive; 2 when the connection failed afterwards.
int signalAfterAttach(int sig, bool asTheClientWould = false)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::interrupts::install();
        bool stopped = false;
        platform::interrupts::onInterrupt([&stopped] { stopped = true; });
        try {
            test::TempDatabase db;
            (void)db.connection().begin().queryOne(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
            if (asTheClientWould) {
                // What the client's own handler does with a signal: ask for an engine
                // shutdown. Our callback must refuse it.
                if (fb_shutdown(0, fb_shutrsn_signal) == 0)
                    ::_exit(3);
            } else {
                ::kill(::getpid(), sig); // to the process, as kill(1) and Ctrl-C send it
            }
            for (int i = 0; i < 200 && !platform::interrupts::requested(); ++i)
                QThread::msleep(10);
            if (!platform::interrupts::requested())
                ::_exit(1);
            auto row
                = db.connection().begin().queryOne(QStringLiteral("SELECT 2 FROM RDB$DATABASE"));
            if (!row || row->integer(0) != 2)
                ::_exit(2);
        } catch (...) {
            ::_exit(2);
        }
        const platform::interrupts::Counts c = platform::interrupts::counts();
        ::_exit(10 + (c.ownHandler > 0 ? 1 : 0) + (c.firebirdCallback > 0 ? 2 : 0));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace

TEST(Interrupts, AfterTheAttachOurSignalThreadTakesTheSignal)
{
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        // Every thread keeps the signal blocked, so the client's handler never runs: our
        // signal thread takes it, and the callback has nothing to refuse.
        EXPECT_EQ(signalAfterAttach(sig), 11);
    }
}

TEST(Interrupts, AnEngineShutdownForASignalIsRefusedAndBecomesOurStop)
{
    // Should the client's handler ever run, the shutdown it starts is refused (exit 3 would
    // mean it went through), our stop request is raised, and the connection still answers.
    EXPECT_EQ(signalAfterAttach(SIGTERM, true), 12);
}

// A command's interrupt ends the process at once, except inside a database write: there the
// write is finished (or rolled back) and the connection detached first; the stretch then ends
// with Interrupted, and a command that catches nothing ends as cancelled. Its temporary files
// go with it either way.
TEST(Interrupts, ADatabaseWriteIsNotCutShort)
{
    QTemporaryDir dir;
    const QString temporary = dir.filePath(QStringLiteral(".log.txt.AbCdEf"));
    const auto child = [&](bool insideAWrite) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            platform::interrupts::install();
            platform::interrupts::onInterrupt([] { platform::interrupts::exitAfterInterrupt(4); });
            QFile(temporary).open(QIODevice::WriteOnly);
            platform::interrupts::removeOnInterrupt(temporary);
            std::optional<platform::interrupts::DeferInterrupts> write;
            if (insideAWrite)
                write.emplace();
            ::kill(::getpid(), SIGINT);
            for (int i = 0; i < 200 && !platform::interrupts::requested(); ++i)
                QThread::msleep(10);
            QThread::msleep(100); // the handler has run by now
            if (!write)
                ::_exit(1); // the interrupt did not end the process
            try {
                write->end();
            } catch (const platform::interrupts::Interrupted &) {
                ::_exit(QFile::exists(temporary) ? 20 : 2);
            }
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(child(false), 4);
    EXPECT_FALSE(QFile::exists(temporary));
    EXPECT_EQ(child(true), 20);
}

#else

// The console's Ctrl-C and Ctrl-Break reach the program's console control handler on a thread
// of the system's and become the same stop request as SIGINT; inside a database write the
// command's exit waits, and the write's end says it was interrupted.
TEST(Interrupts, ConsoleControlEventsBecomeTheStopRequest)
{
    platform::interrupts::install();
    AllocConsole(); // fails harmlessly when the process has one already
    SetConsoleCtrlHandler(nullptr, FALSE); // Ctrl-C not ignored, as in a console started by hand
    std::atomic<int> calls {0};
    platform::interrupts::onInterrupt([&calls] {
        ++calls;
        platform::interrupts::exitAfterInterrupt(4); // returns: a write is open
    });
    platform::interrupts::DeferInterrupts write;
    for (const DWORD event : {DWORD(CTRL_C_EVENT), DWORD(CTRL_BREAK_EVENT)}) {
        SCOPED_TRACE(event);
        const int before = calls.load();
        if (!GenerateConsoleCtrlEvent(event, 0))
            GTEST_SKIP() << "the system sends no console control event here (error "
                         << GetLastError() << ")";
        for (int i = 0; i < 200 && calls.load() == before; ++i)
            QThread::msleep(10);
        EXPECT_EQ(calls.load(), before + 1);
        EXPECT_EQ(platform::interrupts::lastSignal(), SIGINT);
    }
    EXPECT_TRUE(platform::interrupts::requested());
    EXPECT_GE(platform::interrupts::counts().ownHandler, 2);
    EXPECT_THROW(write.end(), platform::interrupts::Interrupted);
    platform::interrupts::onInterrupt({});
}

#endif
