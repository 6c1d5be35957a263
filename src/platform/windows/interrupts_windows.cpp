// Interrupts on Windows: Ctrl-C, Ctrl-Break and the console window closed reach a console
// control handler, which the system runs on a thread of its own; they become the same stop
// request as SIGINT and SIGTERM on POSIX.
#include "platform/interrupts.h"

#include <windows.h>

#include <csignal>
#include <mutex>

namespace mirax::platform::interrupts {

namespace {

BOOL WINAPI consoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        detail::raise(SIGINT);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        detail::raise(SIGTERM);
        // The process ends when this handler returns: the run gets the few seconds the
        // system allows to drop its staged files and leave the database.
        Sleep(4000);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void restoreInChild() { }

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SetConsoleCtrlHandler(consoleControl, TRUE);
        detail::setInstalled();
    });
}

} // namespace mirax::platform::interrupts
