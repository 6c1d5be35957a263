/*
 * Opens the installation's main database connection. User, password and year come from the ORBE
 * ini file, and the database is "ORBE" + year + ".FDB" in the system folder that CaminhoSistema
 * gives for code "B". TestaBaseDados probes a file with a connection it closes at once, and turns
 * any exception into false. ConexaoBeforeConnect runs that probe first and only then opens the
 * connection it keeps; if either step fails, one error goes through the Messenger and ok is false.
 * The overloads without a path use orbeIniPath().
 */
#include "app/connection.h"

#include "app/messages.h"
#include "app/paths.h"

namespace mirax {

db::ConnectParams installationConnectParams(const QString &orbeIniPath, const QString &database)
{
    // The ini is read again on each call, so a changed user or password applies to the next
    // connection.
    const OrbeConfig config = OrbeConfig::read(orbeIniPath);
    db::ConnectParams p;
    p.database = database;
    p.user = config.dbUser;
    p.password = config.dbPassword;
    // The host product's connections name the placeholder role "RoleName", which grants
    // nothing; no role is asked for.
    return p;
}

bool TestaBaseDados(const QString &orbeIniPath, const QString &fileName, const QString &code)
{
    QString folderCode = code;
    // The first D in either case becomes B, so code "D" looks in folder "B", the same folder the
    // main open uses; a code without D is used unchanged.
    const qsizetype d = folderCode.indexOf(QLatin1Char('D'), 0, Qt::CaseInsensitive);
    if (d >= 0)
        folderCode[d] = QLatin1Char('B');
    // Path lookup, open and close all sit inside the try, so any of them failing reads as "no
    // usable database".
    try {
        const QString folder = CaminhoSistema(orbeIniPath, folderCode);
        db::Connection c = db::Connection::open(
            installationConnectParams(orbeIniPath, folder + fileName));
        c.close();
        return true;
    } catch (...) {
        return false;
    }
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
    // fail moves the result out; each caller returns right after it, so the moved-from object is
    // never read again.
    const auto fail = [&] {
        messenger.error(QStringLiteral("Erro na Base de Dados"),
                        QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será "
                                       "finalizado."));
        result.ok = false;
        return std::move(result);
    };
    // The probe swallows exceptions, so a missing file ends here with the message rather than with
    // an exception.
    if (!TestaBaseDados(orbeIniPath, fileName, QStringLiteral("D")))
        return fail();
    try {
        result.params = installationConnectParams(orbeIniPath,
                                                  CaminhoSistema(orbeIniPath, QStringLiteral("B"))
                                                      + fileName);
        result.connection = db::Connection::open(result.params);
    } catch (...) {
        // The test open went through but this one did not (the file went away meanwhile):
        // the same end, with one message rather than a cascade.
        return fail();
    }
    result.ok = true;
    return result;
}

MainConnection ConexaoBeforeConnect(Messenger &messenger)
{
    return ConexaoBeforeConnect(messenger, orbeIniPath());
}

} // namespace mirax
