#include "platform/interrupts.h"
#include "platform/process.h"

#include <QProcess>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace mirax::platform {

bool startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The tool starts with the usual signals, not with the ones this program blocks.
    process.setChildProcessModifier(platform::interrupts::restoreInChild);
    return process.startDetached();
}

QString programFileName(const QString &name)
{
    return name;
}

void killThisProcess()
{
    ::kill(::getpid(), SIGKILL);
    std::abort(); // not reached
}

void releaseFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace mirax::platform
