/*
 * Turns the installation's INI file into folder paths. OrbeConfig::read takes the keys of one
 * section; resolvePath maps a short path code to a folder, through resolveLocal when no server is
 * named and through resolveServer otherwise; CaminhoSistema joins the two and creates the one
 * folder a code asks for. orbeIniPath and programFolder find the file, and orbeIniProblem says in
 * the user's language what keeps it from being used. The file is read again on every call.
 */
#include "base/paths.h"

#include "base/ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace mirax {

namespace {

// Looked up without regard to case, as IniText compares section names.
const QString orbeSection = QStringLiteral("ORBE");

// "Caminho_Base_Dados" cut just after its first "ORBE_8": the installation root.
QString installationRoot(const QString &path)
{
    static const QString marker = QStringLiteral("ORBE_8");
    // The search ignores case but the marker is put back in its own spelling: "d:\a\orbe_8\db\"
    // gives "d:\a\ORBE_8". A path without the marker comes back whole.
    const qsizetype at = path.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return path;
    return path.left(at) + marker;
}

QString withTrailing(const QString &path, const QString &sep)
{
    // Windows takes either separator: "C:/ORBE/" already ends in one.
    const bool ended
        = path.endsWith(sep) || (sep == QLatin1String("\\") && path.endsWith(QLatin1Char('/')));
    // "C:/X" with "\\" gives "C:/X\\"; "C:/X/" stays as it is.
    return ended ? path : path + sep;
}

// Table-definition folder under an installation root.
QString tabdefUnder(const QString &root, const QString &sep)
{
    // "C:\R" gives "C:\R\TABDEF\".
    return withTrailing(root, sep) + QLatin1String("TABDEF") + sep;
}

// The number after "DA"/"BA": none means one year back; anything not a number is no such code.
bool yearsBack(const QString &code, int &n)
{
    // "DA" alone gives 1, "DA3" gives 3, and "DAX" gives false, so the caller goes on to its other
    // codes.
    const QString rest = code.mid(2);
    if (rest.isEmpty()) {
        n = 1;
        return true;
    }
    for (QChar c : rest) {
        if (!c.isDigit())
            return false;
    }
    bool ok = false;
    // A run of digits too large for an int makes toInt fail, so the code is not taken.
    n = rest.toInt(&ok);
    return ok;
}

QString yearMinus(const QString &year, int n)
{
    // "2024" with n 2 gives "2022"; a year that is not a number reads as 0, giving "-2".
    return QString::number(year.trimmed().toInt() - n);
}

ResolvedPath resolveLocal(const OrbeConfig &c, const QString &code, const QString &sep)
{
    // "ARQ" is appended to R with no separator between, so R has to end in one already.
    const QString &R = c.caminhoBaseDados;
    const QString Y = c.ano;
    const QString T = installationRoot(R);
    // The exercise folder: R "C:\D\" and Y "2024" give "C:\D\ARQ2024\".
    const QString arq = R + QLatin1String("ARQ") + Y + sep;
    int n = 0;

    // Locally B, D and BK are the same folder.
    if (code == QLatin1String("B") || code == QLatin1String("D") || code == QLatin1String("BK"))
        return {arq, {}};
    // "BA2" with Y "2024" gives "ARQ2022"; "BAX" fails yearsBack and ends at the table-definition
    // folder.
    if ((code.startsWith(QLatin1String("BA")) || code.startsWith(QLatin1String("DA")))
        && yearsBack(code, n))
        return {R + QLatin1String("ARQ") + yearMinus(Y, n) + sep, {}};
    // B2A, B3A and B4A match by prefix with a fixed count of years back.
    if (code.startsWith(QLatin1String("B2A")))
        return {R + QLatin1String("ARQ") + yearMinus(Y, 2) + sep, {}};
    if (code.startsWith(QLatin1String("B3A")))
        return {R + QLatin1String("ARQ") + yearMinus(Y, 3) + sep, {}};
    if (code.startsWith(QLatin1String("B4A")))
        return {R + QLatin1String("ARQ") + yearMinus(Y, 4) + sep, {}};
    if (code == QLatin1String("AP"))
        return {R, {}};
    // The second member is the folder CaminhoSistema creates when missing.
    auto created = [](const QString &folder) { return ResolvedPath {folder, folder}; };
    if (code == QLatin1String("BKAD") || code == QLatin1String("BKAB"))
        return created(arq + QLatin1String("BCK") + sep);
    if (code == QLatin1String("TPB") || code == QLatin1String("TPD"))
        return created(arq + QLatin1String("TEMP") + sep);
    if (code == QLatin1String("DE"))
        return created(arq + QLatin1String("EXPORTA") + sep);
    if (code == QLatin1String("DI"))
        return created(arq + QLatin1String("IMPORTA") + sep);
    if (code == QLatin1String("RTM"))
        return created(R + QLatin1String("RTM") + sep);
    if (code == QLatin1String("EXE"))
        return {withTrailing(T, sep), {}};
    // Everything else, "TD", "TB" and "BKT" among them, is the table-definition folder.
    return {tabdefUnder(T, sep), {}};
}

ResolvedPath resolveServer(const OrbeConfig &c, const QString &code, const QString &clientSep)
{
    // Paths the server opens use its own separator, paths the client opens ours.
    const QString sep
        = c.soServidor.trimmed().compare(QLatin1String("LINUX"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("/")
        : QStringLiteral("\\");
    // S is the data server's name, ST the table-definition server's.
    const QString &S = c.servidor;
    const QString &ST = c.servidorTabdef;
    const QString &R = c.caminhoBaseDados;
    // Derived again when empty, since an OrbeConfig need not come from read.
    const QString RT = c.caminhoBaseTabdef.isEmpty() ? installationRoot(R) : c.caminhoBaseTabdef;
    const QString &C = c.diretorioServidor;
    // The client's installation root, taken from the client folder C.
    const QString TC = installationRoot(C);
    const QString Y = c.ano;
    // The same year folder as each side writes it: clientArq with the client's separator,
    // serverArq with the server's.
    const QString clientArq = C + QLatin1String("ARQ") + Y + clientSep;
    const QString serverArq = R + QLatin1String("ARQ") + Y + sep;
    // Server paths carry "name:" in front: server "HOST", R "/srv/d/", Y "2024" and a LINUX server
    // make B "HOST:/srv/d/ARQ2024/".
    const QString onServer = S + QLatin1Char(':');
    int n = 0;

    if (code == QLatin1String("D"))
        return {clientArq, {}};
    if (code == QLatin1String("B"))
        return {onServer + serverArq, {}};
    // DA years are the client's folders, BA years the server's.
    if (code.startsWith(QLatin1String("DA")) && yearsBack(code, n))
        return {C + QLatin1String("ARQ") + yearMinus(Y, n) + clientSep, {}};
    if (code.startsWith(QLatin1String("BA")) && yearsBack(code, n))
        return {onServer + R + QLatin1String("ARQ") + yearMinus(Y, n) + sep, {}};
    if (code.startsWith(QLatin1String("B2A")))
        return {onServer + R + QLatin1String("ARQ") + yearMinus(Y, 2) + sep, {}};
    if (code.startsWith(QLatin1String("B3A")))
        return {onServer + R + QLatin1String("ARQ") + yearMinus(Y, 3) + sep, {}};
    if (code.startsWith(QLatin1String("B4A")))
        return {onServer + R + QLatin1String("ARQ") + yearMinus(Y, 4) + sep, {}};
    // TD is read on the client, TB on the table-definition server.
    if (code == QLatin1String("TD"))
        return {tabdefUnder(TC, clientSep), {}};
    if (code == QLatin1String("TB"))
        return {ST + QLatin1Char(':') + tabdefUnder(RT, sep), {}};
    // BK and BKT are server paths without the server prefix.
    if (code == QLatin1String("BK"))
        return {serverArq, {}};
    if (code == QLatin1String("BKT"))
        return {serverArq + QLatin1String("TEMP") + sep, {}};
    const QString clientBck = clientArq + QLatin1String("BCK") + clientSep;
    const QString clientTemp = clientArq + QLatin1String("TEMP") + clientSep;
    if (code == QLatin1String("BKAD"))
        return {clientBck, clientBck};
    // The path is on the server, but the folder created is the client's backup folder.
    if (code == QLatin1String("BKAB"))
        return {serverArq + QLatin1String("BCK") + sep, clientBck};
    if (code == QLatin1String("AP"))
        return {C, {}};
    if (code == QLatin1String("TPD"))
        return {clientTemp, clientTemp};
    // As with BKAB: a server path, with the client's temporary folder created.
    if (code == QLatin1String("TPB"))
        return {serverArq + QLatin1String("TEMP") + sep, clientTemp};
    if (code == QLatin1String("DE")) {
        const QString f = clientArq + QLatin1String("EXPORTA") + clientSep;
        return {f, f};
    }
    if (code == QLatin1String("DI")) {
        const QString f = clientArq + QLatin1String("IMPORTA") + clientSep;
        return {f, f};
    }
    if (code == QLatin1String("RTM")) {
        const QString f = C + QLatin1String("RTM") + clientSep;
        return {f, f};
    }
    if (code == QLatin1String("EXE"))
        return {withTrailing(TC, clientSep), {}};
    // An unknown code gives an empty path and nothing to create.
    return {};
}

QString platformSeparator()
{
    // "\\" on Windows, "/" elsewhere.
    return QString(QDir::separator());
}

} // namespace

OrbeConfig OrbeConfig::read(const QString &orbeIniPath)
{
    // Read once per call: the file is never kept between calls.
    IniText ini;
    // The result is not checked: a file that cannot be read leaves every key at its default, and
    // orbeIniProblem is where the reason is reported.
    IniFile(orbeIniPath).read(&ini);
    auto get = [&](const char *key, const QString &def = QString()) {
        return ini.readString(orbeSection, QLatin1String(key), def);
    };
    OrbeConfig c;
    c.ano = get("Ano");
    c.dll = get("DLL");
    c.servidor = get("Servidor");
    // Without ServidorTABDEF the data server also serves the table definitions.
    c.servidorTabdef = get("ServidorTABDEF", c.servidor);
    // A missing SO_Servidor means a server that takes backslashes.
    c.soServidor = get("SO_Servidor", QStringLiteral("WINDOWS"));
    c.caminhoBaseDados = get("Caminho_Base_Dados");
    c.diretorioServidor = get("Diretorio_Servidor");
    c.caminhoBaseTabdef = get("Caminho_Base_Dados_TABDEF");
    if (c.caminhoBaseTabdef.isEmpty())
        c.caminhoBaseTabdef = installationRoot(c.caminhoBaseDados);
    c.dbUser = get("Usuario_Base_Dados", QStringLiteral("ADMORBE8"));
    c.dbPassword = get("Senha_Base_Dados", QStringLiteral("tavu"));
    return c;
}

QString orbeIniProblem(const QString &orbeIniPath)
{
    // The file as the user's system writes its name ("C:\ORBE_8\Orbe.ini" on Windows).
    const QString shown = QDir::toNativeSeparators(orbeIniPath);
    // Checks run from the cheapest, existence, kind and readability, emptiness, size, before
    // parsing, and the first problem found is returned; an empty string means the file can be
    // used.
    const QFileInfo info(orbeIniPath);
    if (!info.exists())
        return QStringLiteral("Arquivo de configuração não encontrado: %1").arg(shown);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("Não é possível ler o arquivo de configuração: %1").arg(shown);
    if (info.size() == 0)
        return QStringLiteral("O arquivo de configuração está vazio: %1").arg(shown);
    // The limit IniFile::read enforces, checked here so that the message can give the size.
    if (info.size() > kMaxIniFileSize)
        return QStringLiteral("O arquivo de configuração %1 tem %2 bytes; o limite é 1 MB. "
                              "Confira se é o Orbe.ini da instalação.")
            .arg(shown)
            .arg(info.size());
    IniText ini;
    QString why;
    if (!IniFile(orbeIniPath).read(&ini, &why))
        return QStringLiteral("Não é possível ler o arquivo de configuração %1").arg(why);
    // The section name compares without regard to case.
    if (!ini.sections().contains(orbeSection, Qt::CaseInsensitive))
        return QStringLiteral("O arquivo de configuração %1 não tem a seção [ORBE].").arg(shown);
    const QString ano = ini.readString(orbeSection, QStringLiteral("Ano")).trimmed();
    bool ok = false;
    const int year = ano.toInt(&ok);
    // After trimming, Ano must be four characters reading as 1900 or later: " 2024 " passes, "24"
    // fails on length, "0999" on the year.
    if (!ok || ano.size() != 4 || year < 1900)
        return QStringLiteral("O arquivo de configuração %1 não informa um ano válido (Ano=%2).")
            .arg(shown, ano);
    return QString();
}

QString programFolder()
{
    // MIRAX_HOME overrides the folder; without a QCoreApplication the working directory is used.
    QString folder = qEnvironmentVariable("MIRAX_HOME");
    if (folder.isEmpty()) {
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                              : QDir::currentPath();
    }
    folder = QDir::fromNativeSeparators(folder);
    // Always "/" separators and a trailing "/", so callers append a file name directly.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString orbeIniPath()
{
    const QString folder = programFolder();
    const QString name = QStringLiteral("Orbe.ini");
    // The exact spelling is tried first, which spares listing the folder.
    if (QFileInfo::exists(folder + name))
        return folder + name;
    // The host product's installers spell the name in more than one way; on a file system
    // that tells case apart, take whichever spelling is there.
    const QStringList found
        = QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden);
    for (const QString &entry : found) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    // With no match the exact name is returned anyway; reading it gives every default, and
    // orbeIniProblem reports it as not found.
    return folder + name;
}

ResolvedPath resolvePath(const OrbeConfig &config, const QString &code, const QString &clientSep)
{
    // Codes are trimmed and upper-cased, so " td " is "TD".
    const QString upper = code.trimmed().toUpper();
    // An empty Servidor is what makes an installation local.
    if (config.servidor.isEmpty()) {
        // In a local installation every path is the client's own, with its separator.
        return resolveLocal(config, upper, clientSep);
    }
    return resolveServer(config, upper, clientSep);
}

QString CaminhoSistema(const QString &orbeIniPath, const QString &code)
{
    // The file is read once for this call.
    const ResolvedPath r = resolvePath(OrbeConfig::read(orbeIniPath), code, platformSeparator());
    // Created only when no such directory exists yet; mkdir makes that one level.
    if (!r.folderToCreate.isEmpty() && !QFileInfo(r.folderToCreate).isDir()) {
        // One level only, as the host product does: a missing parent is an installation fault.
        if (!QDir().mkdir(r.folderToCreate)) {
            // toStdString gives UTF-8, which exceptionText decodes.
            throw std::runtime_error(
                (QStringLiteral("Não é possível criar o diretório: ") + r.folderToCreate)
                    .toStdString());
        }
    }
    return r.path;
}

QString CaminhoSistema(const QString &code)
{
    // Uses the file orbeIniPath finds in the program folder.
    return CaminhoSistema(orbeIniPath(), code);
}

QStringList knownPathCodes()
{
    // "D": the exercise's data folder (MIRAXPARAM.ini); "B": the database folder; "TD": the
    // table-definition folder with the SAGRES code lists.
    return {QStringLiteral("D"), QStringLiteral("B"), QStringLiteral("TD")};
}

QString withTrailingSeparator(const QString &folder)
{
    // The folder dialog answers with "/" on every system; the field shows the folder as the
    // user's system writes it ("C:\SAGRES\" on Windows).
    const QString shown = QDir::toNativeSeparators(folder);
    // An empty folder stays empty, with no bare separator added.
    if (shown.isEmpty())
        return shown;
    const QChar sep = QDir::separator();
    if (shown.endsWith(sep) || shown.endsWith(QLatin1Char('/')))
        return shown;
    return shown + sep;
}

} // namespace mirax
