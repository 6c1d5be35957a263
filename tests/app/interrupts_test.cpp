// Ctrl-C and SIGTERM once a database is attached: the Firebird client has put its own handler
// in place by then, and our shutdown callback turns its engine shutdown into our stop request.
// The connection keeps working and the process lives on to end as it chooses.
#include "app/interrupts.h"
#include "support/test_database.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <QThread>

#include <gtest/gtest.h>

using namespace mirax;

namespace {

// Exit codes of the child: 10 + 1 (our handler ran) + 2 (the Firebird callback ran) when the
// stop request arrived and the connection still answered; 1 when it did not arrive; 2 when
// the connection failed afterwards.
int signalAfterAttach(int sig, bool installed)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (installed)
            interrupts::install();
        bool stopped = false;
        interrupts::onInterrupt([&stopped] { stopped = true; });
        try {
            test::TempDatabase db;
            (void)db.connection().begin().queryOne(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
            ::raise(sig);
            for (int i = 0; i < 200 && !interrupts::requested(); ++i)
                QThread::msleep(10);
            if (!interrupts::requested())
                ::_exit(1);
            auto row = db.connection().begin().queryOne(
                QStringLiteral("SELECT 2 FROM RDB$DATABASE"));
            if (!row || row->integer(0) != 2)
                ::_exit(2);
        } catch (...) {
            ::_exit(2);
        }
        const interrupts::Counts c = interrupts::counts();
        ::_exit(10 + (c.ownHandler > 0 ? 1 : 0) + (c.firebirdCallback > 0 ? 2 : 0));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace

TEST(Interrupts, AfterTheAttachTheFirebirdCallbackTurnsASignalIntoOurStop)
{
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        const int code = signalAfterAttach(sig, true);
        // The client's handler runs and asks our callback, which refuses the shutdown.
        EXPECT_TRUE(code == 12 || code == 13) << "exit " << code;
        std::cout << "signal " << sig << ": exit " << code << " ("
                  << ((code - 10) & 1 ? "our handler and " : "") << "the Firebird callback)\n";
    }
}
