#include "base/connection.h"

#include "base/messages.h"
#include "base/paths.h"

#include <ibase.h>

#include <QDir>

#include <cerrno>

namespace mirax {

namespace {

// "host:path" (or "host/port:path") goes to a server; a Windows drive letter does not.
bool isRemoteDatabase(const QString &database)
{
    const qsizetype colon = database.indexOf(QLatin1Char(':'));
    return colon > 1 && !database.startsWith(QLatin1Char('/'));
}

// The embedded engine of another process has the file: its message has no code of its own
// in every version, so its wording is the sign.
bool isHeldByAnotherEngine(const db::DbError &error)
{
    return error.message().contains(QLatin1String("engine instance"), Qt::CaseInsensitive)
        || error.message().contains(QLatin1String("lock manager"), Qt::CaseInsensitive);
}

// Windows error codes (GetLastError) a Windows engine quotes: a client on Windows, or a
// Windows server seen from here. Numbers, so that the mapping builds and is tested anywhere.
enum WindowsError {
    kFileNotFound = 2,
    kPathNotFound = 3,
    kAccessDenied = 5,
    kWriteProtect = 19,
    kSharingViolation = 32,
    kLockViolation = 33,
    kBadNetPath = 53,
    kInvalidName = 123,
    kDirectory = 267,
};

} // namespace

db::ConnectParams installationConnectParams(const QString &orbeIniPath, const QString &database)
{
    const OrbeConfig config = OrbeConfig::read(orbeIniPath);
    db::ConnectParams p;
    p.database = database;
    p.user = config.dbUser;
    p.password = config.dbPassword;
    // The host product's connections name the placeholder role "RoleName", which grants
    // nothing; no role is asked for.
    // The embedded engine keeps 2048 pages (16 MiB of 8 KiB pages) of a local database: a
    // large city's December run reads its busiest tables again from that cache. With half of
    // it, the same run read a half more pages from the system (16,000 reads) to save 8 MiB.
    // Asked for explicitly, so a firebird.conf or a database header with a smaller cache
    // does not slow the run down.
    if (!isRemoteDatabase(database))
        p.cachePages = 2048;
    return p;
}

QString databaseOpenProblem(const db::DbError &error, const QString &database)
{
    const int sys = error.systemError();
    const int win = error.windowsError();
    const bool remote = isRemoteDatabase(database);
    QString why;
    if (error.hasEngineCode(isc_login))
        why = QStringLiteral("Usuário ou senha da base de dados não aceitos pelo servidor "
                             "(Usuario_Base_Dados e Senha_Base_Dados do Orbe.ini).");
    else if (error.hasEngineCode(isc_network_error) || error.hasEngineCode(isc_net_connect_err)
        || error.hasEngineCode(isc_net_lookup_err) || error.hasEngineCode(isc_net_read_err)
        || error.hasEngineCode(isc_net_write_err))
        why = QStringLiteral("O servidor da base de dados não responde: confira o nome do "
                             "servidor (Servidor do Orbe.ini), a rede e se o Firebird está "
                             "em execução nele.");
    else if (error.hasEngineCode(isc_lock_dir_access) || isHeldByAnotherEngine(error)
        || win == kSharingViolation || win == kLockViolation)
        why = QStringLiteral("A base de dados está em uso por outro programa. Neste computador "
                             "o Firebird embutido abre cada base em um só processo de cada "
                             "vez; uma instalação com servidor Firebird permite vários.");
    else if (!db::databaseDamageAdvice(error).isEmpty())
        why = db::databaseDamageAdvice(error);
    else if (error.hasEngineCode(isc_bad_db_format)
        || (error.hasEngineCode(isc_io_error) && sys == 0 && win == 0))
        // (A file shorter than a database header fails its first read with no system error.)
        why = QStringLiteral("O arquivo não é uma base de dados Firebird (ou está danificado).");
    else if (sys == EISDIR || win == kDirectory)
        why = QStringLiteral("O caminho é uma pasta, não o arquivo da base de dados.");
    else if (sys == EACCES || sys == EPERM || sys == EROFS || win == kAccessDenied
        || win == kWriteProtect || error.hasEngineCode(isc_no_priv))
        why = QStringLiteral("Sem permissão para abrir o arquivo da base de dados para "
                             "leitura e gravação.");
    else if (sys == ENOENT || sys == ENOTDIR || win == kFileNotFound || win == kPathNotFound
        || win == kBadNetPath || win == kInvalidName)
        why = remote ? QStringLiteral("O arquivo da base de dados não existe no servidor.")
                     : QStringLiteral("O arquivo da base de dados não existe.");
    // A local file as the user's system writes its name; a server's "host:path" as the server
    // reads it ("srv/3050:/opt/orbe/ARQ2008/ORBE2008.FDB" stays so on Windows).
    QString text
        = QStringLiteral("Base: %1").arg(remote ? database : QDir::toNativeSeparators(database));
    if (!why.isEmpty())
        text += QStringLiteral("\r") + why;
    text += QStringLiteral("\r(Firebird: %1)").arg(error.message().simplified());
    return text;
}

bool TestaBaseDados(
    const QString &orbeIniPath, const QString &fileName, const QString &code, QString *reason)
{
    QString folderCode = code;
    const qsizetype d = folderCode.indexOf(QLatin1Char('D'), 0, Qt::CaseInsensitive);
    if (d >= 0)
        folderCode[d] = QLatin1Char('B');
    QString database = fileName;
    try {
        database = CaminhoSistema(orbeIniPath, folderCode) + fileName;
        db::Connection c = db::Connection::open(installationConnectParams(orbeIniPath, database));
        c.close();
        return true;
    } catch (const db::DbError &e) {
        if (reason)
            *reason = databaseOpenProblem(e, database);
    } catch (const std::exception &e) {
        if (reason)
            *reason = exceptionText(e);
    }
    return false;
}

bool TestaBaseDados(const QString &orbeIniPath, const QString &fileName, const QString &code)
{
    return TestaBaseDados(orbeIniPath, fileName, code, nullptr);
}

bool TestaBaseDados(const QString &fileName, const QString &code)
{
    return TestaBaseDados(orbeIniPath(), fileName, code);
}

MainConnection ConexaoBeforeConnect(Messenger &messenger, const QString &orbeIniPath)
{
    MainConnection result;
    result.ano = OrbeConfig::read(orbeIniPath).ano;
    const QString fileName = QStringLiteral("ORBE") + result.ano + QStringLiteral(".FDB");
    // The message of the host product, then what went wrong, so that the user (or whoever
    // supports them) can act on it.
    const auto fail = [&](const QString &reason) {
        QString text = QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será "
                                      "finalizado.");
        if (!reason.isEmpty())
            text += QStringLiteral("\r\r") + reason;
        messenger.error(QStringLiteral("Erro na Base de Dados"), text);
        result.ok = false;
        return std::move(result);
    };
    // TestaBaseDados's open-and-close before the real connection is the real connection
    // here: the database is opened once, and a failure is told as the test's failure.
    try {
        result.params = installationConnectParams(
            orbeIniPath, CaminhoSistema(orbeIniPath, QStringLiteral("B")) + fileName);
        result.connection = db::Connection::open(result.params);
    } catch (const db::DbError &e) {
        // A broken Orbe.ini explains the failure better than the path it led to.
        const QString problem = orbeIniProblem(orbeIniPath);
        return fail(problem.isEmpty() ? databaseOpenProblem(e, result.params.database) : problem);
    } catch (const std::exception &e) {
        const QString problem = orbeIniProblem(orbeIniPath);
        return fail(problem.isEmpty() ? exceptionText(e) : problem);
    }
    result.ok = true;
    return result;
}

MainConnection ConexaoBeforeConnect(Messenger &messenger)
{
    return ConexaoBeforeConnect(messenger, orbeIniPath());
}

} // namespace mirax
