#pragma once
// Ctrl-C and SIGTERM as a request to stop, in the window and in every command.
//
// install() puts our own SIGINT/SIGTERM handler in place and ignores SIGPIPE (a closed output
// pipe must not end a run); it runs at the start of main, before any database is attached.
// The Firebird client installs handlers of its own at the first attach and answers a signal
// by shutting the engine down; the database layer therefore registers a shutdown callback
// first (registerFirebirdCallback()), which refuses a shutdown caused by a signal and turns it
// into our stop request instead.
//
// Either way the request reaches the program outside signal context: the function given to
// onInterrupt() runs on a watcher thread (our handler only sets a flag and wakes that thread)
// or on the Firebird client's shutdown thread.

#include <functional>

namespace mirax::interrupts {

// Our SIGINT/SIGTERM handler and SIGPIPE ignored. Safe to call more than once.
void install();
// Registers the Firebird shutdown callback (once per process); before the first attach.
void registerFirebirdCallback();

// Called for every interrupt, outside signal context; replaces the earlier function.
void onInterrupt(std::function<void()> fn);
// An interrupt arrived (since the start of the process).
bool requested();
// The signal of the last interrupt (SIGINT or SIGTERM), 0 when none.
int lastSignal();

// Who saw the interrupts so far: our own handler, and the Firebird shutdown callback.
struct Counts
{
    int ownHandler = 0;
    int firebirdCallback = 0;
};
Counts counts();

} // namespace mirax::interrupts
