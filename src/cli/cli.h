#pragma once
// mirax8-cli: each command lives in its own file and registers itself here.
//
// Exit status, the same for every command: 0 done; 1 done with inconsistencies logged;
// 2 refused (bad arguments, a precondition, an invalid input file); 3 database or file
// error; 4 cancelled.

#include <QString>
#include <QStringList>

#include <functional>

namespace mirax::cli {

enum ExitCode { ExitOk = 0, ExitLogged = 1, ExitRefused = 2, ExitFailed = 3, ExitCancelled = 4 };

struct Command
{
    QString name;
    QString summary; // one line for the general help
    std::function<int(const QStringList &)> run; // arguments after the command name
};

// Registers a command; used through a static Registrar in the command's file.
void registerCommand(Command command);

struct Registrar
{
    explicit Registrar(Command command) { registerCommand(std::move(command)); }
};

// Prints to stderr, one line per "\r".
void printError(const QString &text);
// Prints UTF-8 text to stdout.
void printOut(const QString &text);
// A refused command line: the usage, then the reason last, where the eye falls; ExitRefused.
int refuseArguments(const QString &reason, const char *usage);

} // namespace mirax::cli
