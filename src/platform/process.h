#pragma once
// Programs of others started from ours (the duplicate-supplier tool of the host product).

#include <QString>
#include <QStringList>

namespace mirax::platform {

// Starts the program and leaves it running on its own: with the usual signal dispositions on
// POSIX (not the ones this program blocks), in a console of its own on Windows (the tool is a
// console program; without one it would share ours, or flash one up and vanish).
bool startDetached(const QString &program, const QStringList &arguments);

// The file name of a program: "name.exe" on Windows, "name" elsewhere.
QString programFileName(const QString &name);

// Gives the memory the program has freed back to the system, as far as the C library can
// (the free pages of every heap arena): a run that holds one large piece of work after
// another on several threads keeps its resident size down. Nothing where the library cannot.
void releaseFreeMemory();

// Ends this process at once, as a kill from outside would: no handler, no clean-up (tests
// stop a run at named points with it).
[[noreturn]] void killThisProcess();

} // namespace mirax::platform
