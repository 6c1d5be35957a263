#include "app/interrupts.h"

#include <ibase.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace mirax::interrupts {

namespace {

std::atomic<bool> g_requested {false};
std::atomic<int> g_signal {0};
std::atomic<int> g_own {0};
std::atomic<int> g_firebird {0};
int g_pipe[2] = {-1, -1};

std::mutex &handlerMutex()
{
    static std::mutex m;
    return m;
}
std::function<void()> &handler()
{
    static std::function<void()> fn;
    return fn;
}

void raiseStop()
{
    g_requested.store(true);
    std::function<void()> fn;
    {
        std::lock_guard lock(handlerMutex());
        fn = handler();
    }
    if (fn)
        fn();
}

extern "C" void onSignal(int sig)
{
    // Only what a signal handler may do: atomics and write(2).
    const int saved = errno;
    g_signal.store(sig);
    g_own.fetch_add(1);
    const char byte = char(sig);
    if (g_pipe[1] >= 0)
        (void)!::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// The Firebird client asks before it shuts the engine down; a shutdown for a signal is
// refused (a non-zero answer) and becomes our stop request.
int firebirdShutdown(const int reason, const int mask, void *)
{
    // A process that never installed our handler (a test program) keeps the client's own
    // answer.
    if ((mask & fb_shut_confirmation) && reason == fb_shutrsn_signal && g_pipe[1] >= 0) {
        g_firebird.fetch_add(1);
        if (g_signal.load() == 0)
            g_signal.store(SIGTERM);
        raiseStop();
        return 1;
    }
    return 0;
}

void watch()
{
    for (;;) {
        char byte = 0;
        const ssize_t n = ::read(g_pipe[0], &byte, 1);
        if (n == 1)
            raiseStop();
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return;
    }
}

} // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::signal(SIGPIPE, SIG_IGN);
        if (::pipe2(g_pipe, O_CLOEXEC) == 0)
            std::thread(watch).detach();
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &sa, nullptr);
        ::sigaction(SIGTERM, &sa, nullptr);
    });
}

void registerFirebirdCallback()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY status;
        fb_shutdown_callback(status, firebirdShutdown, fb_shut_confirmation, nullptr);
    });
}

void onInterrupt(std::function<void()> fn)
{
    std::lock_guard lock(handlerMutex());
    handler() = std::move(fn);
}

bool requested()
{
    return g_requested.load();
}

int lastSignal()
{
    return g_signal.load();
}

Counts counts()
{
    return {g_own.load(), g_firebird.load()};
}

} // namespace mirax::interrupts
