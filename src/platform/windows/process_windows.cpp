/*
 * Windows versions of the platform process helpers: starting a program detached in a console
 * window of its own, adding the ".exe" suffix, ending the current process at once, and handing
 * freed heap memory back to the system.
 */
#include "platform/process.h"

#include <windows.h>

#include <QProcess>

#include <cstdlib>
#include <malloc.h>

namespace mirax::platform {

bool startDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NEW_CONSOLE; });
    return process.startDetached();
}

QString programFileName(const QString &name)
{
    return name + QStringLiteral(".exe");
}

void killThisProcess()
{
    TerminateProcess(GetCurrentProcess(), 9);
    std::abort(); // not reached
}

void releaseFreeMemory()
{
    _heapmin();
}

} // namespace mirax::platform
