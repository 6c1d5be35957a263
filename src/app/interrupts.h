#pragma once
// Ctrl-C and SIGTERM as a request to stop, in the window and in every command.
//
// install() runs first in main, before any thread or database exists: it blocks SIGINT and
// SIGTERM in every thread (the engine's threads inherit the mask, so no engine wait is ever
// cut short by a signal) and takes them on a thread of its own with sigwait(); SIGPIPE is
// ignored (a closed output pipe must not end a run). The Firebird client installs handlers of
// its own at the first attach and would answer a signal by shutting the engine down under the
// running statement; should one of its handlers ever run, the shutdown callback that the
// database layer registers before the first attach (registerFirebirdCallback()) refuses a
// shutdown caused by a signal and turns it into our stop request.
//
// Either way the request reaches the program outside signal context: the function given to
// onInterrupt() runs on our signal thread or on the Firebird client's shutdown thread.

#include <functional>

namespace mirax::interrupts {

// SIGINT/SIGTERM taken by our signal thread, SIGPIPE ignored. Safe to call more than once.
void install();
// In a child process before exec: the usual signal dispositions back (fork() does it by
// itself; a program started through QProcess gets it as its child process modifier).
void restoreInChild();
// Registers the Firebird shutdown callback (once per process); before the first attach.
void registerFirebirdCallback();

// Called for every interrupt, outside signal context; replaces the earlier function.
void onInterrupt(std::function<void()> fn);
// An interrupt arrived (since the start of the process).
bool requested();
// The signal of the last interrupt (SIGINT or SIGTERM), 0 when none.
int lastSignal();

// Who saw the interrupts so far: our signal thread, and the Firebird shutdown callback.
struct Counts
{
    int ownHandler = 0;
    int firebirdCallback = 0;
};
Counts counts();

} // namespace mirax::interrupts
