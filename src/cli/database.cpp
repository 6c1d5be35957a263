/*
 * Opens the database for a command: a problem with Orbe.ini is printed and gives ExitRefused, a
 * failed connection gives ExitFailed with the reason left to the messenger, and success fills
 * `main`.
 */
#include "cli/database.h"

#include "base/paths.h"
#include "cli/cli.h"

namespace mirax::cli {

OpenedDatabase openDatabase(Messenger &messenger)
{
    OpenedDatabase opened;
    opened.orbeIni = orbeIniPath();
    const QString problem = orbeIniProblem(opened.orbeIni);
    if (!problem.isEmpty()) {
        printError(problem);
        opened.exitCode = ExitRefused;
        return opened;
    }
    MainConnection main = ConexaoBeforeConnect(messenger, opened.orbeIni);
    if (!main.ok) {
        opened.exitCode = ExitFailed;
        return opened;
    }
    opened.main.emplace(std::move(main));
    return opened;
}

} // namespace mirax::cli
