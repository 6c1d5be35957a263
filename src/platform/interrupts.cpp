// What both systems share of the interrupts: the stop request, its function, the answer to the
// database engine's shutdown request, and the files to remove when an interrupt ends the process.
#include "platform/interrupts.h"

#include <QFile>
#include <QStringList>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace mirax::platform::interrupts {

namespace {

std::atomic<bool> g_requested {false};
std::atomic<int> g_signal {0};
std::atomic<int> g_own {0};
std::atomic<int> g_firebird {0};
std::atomic<bool> g_installed {false};
std::atomic<int> g_deferred {0};

// Never destroyed: an interrupt can come while the process is ending, and the signal's thread
// must still find the handler and the files after the other statics are gone.
std::mutex &handlerMutex()
{
    static auto *m = new std::mutex;
    return *m;
}
std::function<void()> &handler()
{
    static auto *fn = new std::function<void()>;
    return *fn;
}
std::mutex &deferMutex()
{
    static auto *m = new std::mutex;
    return *m;
}
QStringList &filesToRemove()
{
    static auto *files = new QStringList;
    return *files;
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

} // namespace

namespace detail {

void raise(int signal)
{
    g_signal.store(signal);
    g_own.fetch_add(1);
    raiseStop();
}

bool installed()
{
    return g_installed.load();
}

void setInstalled()
{
    g_installed.store(true);
}

} // namespace detail

bool takeEngineShutdown()
{
    // A process that never installed our handler (a test program) keeps the engine's own
    // answer.
    if (!g_installed.load())
        return false;
    g_firebird.fetch_add(1);
    if (g_signal.load() == 0)
        g_signal.store(SIGTERM);
    raiseStop();
    return true;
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

void removeOnInterrupt(const QString &path)
{
    std::lock_guard lock(handlerMutex());
    filesToRemove().append(path);
}

void createRemovedOnInterrupt(const std::function<QString()> &create)
{
    std::lock_guard lock(handlerMutex());
    const QString path = create();
    if (!path.isEmpty())
        filesToRemove().append(path);
}

void keepOnInterrupt(const QString &path)
{
    std::lock_guard lock(handlerMutex());
    filesToRemove().removeAll(path);
}

void exitAfterInterrupt(int status)
{
    // Held to the end: a DeferInterrupts that begins meanwhile waits here, and the process
    // ends before its work starts.
    std::lock_guard defer(deferMutex());
    if (g_deferred.load() > 0)
        return;
    QStringList files;
    {
        std::lock_guard lock(handlerMutex());
        files = filesToRemove();
    }
    for (const QString &path : files)
        QFile::remove(path);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

Interrupted::Interrupted()
    : std::runtime_error("Interrompido.")
{
}

DeferInterrupts::DeferInterrupts()
{
    std::lock_guard defer(deferMutex());
    g_deferred.fetch_add(1);
}

DeferInterrupts::~DeferInterrupts()
{
    if (m_open) {
        std::lock_guard defer(deferMutex());
        g_deferred.fetch_sub(1);
    }
}

void DeferInterrupts::end()
{
    if (!m_open)
        return;
    m_open = false;
    {
        std::lock_guard defer(deferMutex());
        g_deferred.fetch_sub(1);
    }
    if (g_requested.load())
        throw Interrupted();
}

bool deferred()
{
    return g_deferred.load() > 0;
}

Counts counts()
{
    return {g_own.load(), g_firebird.load()};
}

} // namespace mirax::platform::interrupts
