#pragma once
// The main connection of the program: found through Orbe.ini, tested before it is used, and
// opened as the accounting product's database user.
//
// The "DLL" key of Orbe.ini names the Windows client library to load; here the system's
// Firebird client is always used, so the key is read by nobody. A path without "host:" opens
// the file through the embedded engine; "host:path" (what "B" gives in server mode) goes to
// the server.

#include "base/db/database.h"

#include <QString>

namespace mirax {

class Messenger;

// The connection parameters of a database file of the installation: the user and password of
// Orbe.ini, dialect 3, character set WIN1252 (the layer's own).
db::ConnectParams installationConnectParams(const QString &orbeIniPath, const QString &database);

// TestaBaseDados: true when a connection to the database file opens. The first "D" of the code
// becomes "B", so "D" tests the database of the exercise's folder.
bool TestaBaseDados(const QString &fileName, const QString &code);
bool TestaBaseDados(const QString &orbeIniPath, const QString &fileName, const QString &code);
// The same; when it fails, *reason (when given) says why, as databaseOpenProblem does.
bool TestaBaseDados(
    const QString &orbeIniPath, const QString &fileName, const QString &code, QString *reason);

// Why a database could not be opened, for the user: the database, the cause in plain words
// when the engine's codes tell it (in use by another program, not a database, a folder, no
// permission, missing, wrong user or password, server unreachable), and the engine's text.
// Lines are separated by "\r", as in the program's other messages.
QString databaseOpenProblem(const db::DbError &error, const QString &database);

struct MainConnection
{
    bool ok = false; // false: the user was told, and the program must end
    QString ano; // the exercise of Orbe.ini ("Ano")
    db::ConnectParams params; // for further connections to the same database (worker threads)
    db::Connection connection;
};

// ConexaoBeforeConnect: reads the exercise, tests the database and opens it. When the database
// cannot be opened the user is told "Base de Dados do sistema não encontrada !!! ..." (title
// "Erro na Base de Dados") followed by the reason, and the result says the program must end.
MainConnection ConexaoBeforeConnect(Messenger &messenger);
MainConnection ConexaoBeforeConnect(Messenger &messenger, const QString &orbeIniPath);

} // namespace mirax
