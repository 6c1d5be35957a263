#include "app/interrupts.h"

#include <ibase.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace mirax::interrupts {

namespace {

std::atomic<bool> g_requested {false};
std::atomic<int> g_signal {0};
std::atomic<int> g_own {0};
std::atomic<int> g_firebird {0};
std::atomic<bool> g_installed {false};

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

// The Firebird client asks before it shuts the engine down; a shutdown for a signal is
// refused (a non-zero answer) and becomes our stop request.
int firebirdShutdown(const int reason, const int mask, void *)
{
    // A process that never installed our handler (a test program) keeps the client's own
    // answer.
    if ((mask & fb_shut_confirmation) && reason == fb_shutrsn_signal && g_installed.load()) {
        g_firebird.fetch_add(1);
        if (g_signal.load() == 0)
            g_signal.store(SIGTERM);
        raiseStop();
        return 1;
    }
    return 0;
}

extern "C" void inChild()
{
    restoreInChild();
}

} // namespace

void restoreInChild()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::signal(SIGPIPE, SIG_DFL);
}

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::signal(SIGPIPE, SIG_IGN);
        // Every thread (the database engine's included, all started later from this one)
        // keeps SIGINT and SIGTERM blocked; one thread of ours takes them with sigwait(). No
        // handler runs in signal context, and no engine wait is cut short by a signal.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        pthread_atfork(nullptr, nullptr, inChild);
        g_installed.store(true);
        std::thread([set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) != 0)
                    continue;
                g_signal.store(sig);
                g_own.fetch_add(1);
                raiseStop();
            }
        }).detach();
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
