#pragma once
// Where things are: the host's installation file Orbe.ini (in the program folder) and the
// resolver that turns a short path code ("D" data folder, "B" database folder, "TD"
// table-definition folder, ...) into a folder.

#include <QString>
#include <QStringList>

#include <functional>

namespace mirax {

// The values of section "ORBE" of Orbe.ini that the resolver needs.
struct OrbeConfig
{
    QString ano; // "Ano"
    QString dll; // "DLL"
    QString servidor; // "Servidor"
    QString servidorTabdef; // "ServidorTABDEF" (defaults to "Servidor")
    QString soServidor; // "SO_Servidor" (defaults to "WINDOWS")
    QString caminhoBaseDados; // "Caminho_Base_Dados"
    QString diretorioServidor; // "Diretorio_Servidor"
    QString caminhoBaseTabdef; // "Caminho_Base_Dados_TABDEF"
    QString dbUser; // "Usuario_Base_Dados" (default "ADMORBE8")
    QString dbPassword; // "Senha_Base_Dados" (default as the host product installs
                        // it); never printed or logged

    static OrbeConfig read(const QString &orbeIniPath);
};

// What is wrong with an Orbe.ini for a program that needs its database: missing, unreadable,
// empty, no section "ORBE" or no 4-digit "Ano". Empty when nothing is.
QString orbeIniProblem(const QString &orbeIniPath);

// The program folder: MIRAX_HOME when set and not empty, else the executable's folder.
QString programFolder();
// programFolder() + "Orbe.ini".
QString orbeIniPath();

// Resolves a path code. clientSep is the separator of paths the client opens ("\" on
// Windows, "/" here). A pure function: it creates no folder. needsFolder tells whether the
// code's folder is created when missing, and which folder that is.
struct ResolvedPath
{
    QString path;
    QString folderToCreate; // empty when the code creates nothing
};
ResolvedPath resolvePath(const OrbeConfig &config, const QString &code, const QString &clientSep);

// CaminhoSistema: reads Orbe.ini from the program folder on every call, resolves the code
// with the platform's separator and creates the folder where the code asks for it. Throws
// std::runtime_error("Não é possível criar o diretório: " + folder) when that fails.
QString CaminhoSistema(const QString &code);
// The same over an explicit Orbe.ini.
QString CaminhoSistema(const QString &orbeIniPath, const QString &code);

// Every code the program uses, for "mirax8-cli paths".
QStringList knownPathCodes();

// A folder chosen for the SAGRES files, written with the system's separators and ending with
// one of them once.
QString withTrailingSeparator(const QString &folder);

} // namespace mirax
