#pragma once
// The step every command that reads the exercise's database begins with.

#include "base/connection.h"

#include <QString>

#include <optional>

namespace mirax {
class Messenger;
}

namespace mirax::cli {

// The installation's database opened as the window opens it (ConexaoBeforeConnect), through
// Orbe.ini of the program folder (MIRAX_HOME when set).
struct OpenedDatabase
{
    QString orbeIni; // the path of Orbe.ini
    std::optional<MainConnection> main; // empty when the command must end
    int exitCode = 0; // the command's exit code when `main` is empty; the reason is told

    explicit operator bool() const { return main.has_value(); }
    db::Connection &connection() { return main->connection; }
};

// Orbe.ini found and sound, else ExitRefused with its problem printed; then the connection,
// else ExitFailed (the messenger told why).
OpenedDatabase openDatabase(Messenger &messenger);

} // namespace mirax::cli
