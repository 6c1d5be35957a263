#pragma once
// Ctrl-C and SIGTERM (on Windows: Ctrl-C, Ctrl-Break and the console window closed) as a
// request to stop, in the window and in every command.
//
// POSIX: install() runs first in main, before any thread or database exists: it blocks SIGINT
// and SIGTERM in every thread (the engine's threads inherit the mask, so no engine wait is ever
// cut short by a signal) and takes them on a thread of its own with sigwait(); SIGPIPE is
// ignored (a closed output pipe must not end a run). Windows: a console control handler, which
// the system calls on a thread of its own.
//
// The Firebird client installs handlers of its own at the first attach and would answer a
// signal by shutting the engine down under the running statement; should one of its handlers
// ever run, the shutdown callback that the database layer registers before the first attach
// refuses a shutdown caused by a signal and turns it into our stop request
// (takeEngineShutdown()).
//
// Either way the request reaches the program outside signal context: the function given to
// onInterrupt() runs on our signal thread, the console handler's thread or the Firebird
// client's shutdown thread.

#include <QString>

#include <functional>
#include <stdexcept>

namespace mirax::platform::interrupts {

// Interrupts taken as described above. Safe to call more than once.
void install();
// In a child process before exec: the usual signal dispositions back (fork() does it by
// itself; a program started through QProcess gets it as its child process modifier). Nothing
// to do on Windows.
void restoreInChild();
// The database engine asks to shut down because of a signal: that becomes our stop request
// (true: refuse the shutdown). False when no handler of ours is installed (a test program):
// the engine's own answer stands.
bool takeEngineShutdown();

// Called for every interrupt, outside signal context; replaces the earlier function.
void onInterrupt(std::function<void()> fn);
// An interrupt arrived (since the start of the process).
bool requested();
// The signal of the last interrupt (SIGINT or SIGTERM; on Windows Ctrl-C and Ctrl-Break count
// as SIGINT, a closed console as SIGTERM), 0 when none.
int lastSignal();

// Files a process ended by an interrupt removes before it goes (a temporary file of ours that
// has no final name yet). exitAfterInterrupt() removes them and ends the process, unless a
// DeferInterrupts is open: then it returns, and the request waits for its end().
void removeOnInterrupt(const QString &path);
// Runs create(), which makes such a file and gives its path (empty: none made), and registers
// the file, with no moment between the two at which an interrupt could end the process.
void createRemovedOnInterrupt(const std::function<QString()> &create);
void keepOnInterrupt(const QString &path);
void exitAfterInterrupt(int status);

// A stretch of work an interrupt must not cut short (a transaction that writes to the
// database): while one is open, deferred() is true and the command's interrupt function only
// notes the request; end() then throws Interrupted when one came meanwhile, so the caller's
// transaction is finished or rolled back and the connection detached as the exception
// unwinds, before the process ends as cancelled.
class Interrupted : public std::runtime_error
{
public:
    Interrupted();
};
class DeferInterrupts
{
public:
    DeferInterrupts();
    ~DeferInterrupts();
    DeferInterrupts(const DeferInterrupts &) = delete;
    DeferInterrupts &operator=(const DeferInterrupts &) = delete;
    void end();

private:
    bool m_open = true;
};
bool deferred();

// Who saw the interrupts so far: our signal thread (or console handler), and the Firebird
// shutdown callback.
struct Counts
{
    int ownHandler = 0;
    int firebirdCallback = 0;
};
Counts counts();

namespace detail {
// The system sides: an interrupt of `signal` arrived, seen by our own handler.
void raise(int signal);
bool installed();
void setInstalled();
} // namespace detail

} // namespace mirax::platform::interrupts
