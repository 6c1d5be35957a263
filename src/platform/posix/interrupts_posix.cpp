// Interrupts on POSIX systems: SIGINT and SIGTERM blocked in every thread and taken by one
// thread of ours with sigwait().
#include "platform/interrupts.h"

#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace mirax::platform::interrupts {

namespace {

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
        detail::setInstalled();
        std::thread([set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) != 0)
                    continue;
                detail::raise(sig);
            }
        }).detach();
    });
}

} // namespace mirax::platform::interrupts
