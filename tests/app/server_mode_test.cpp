// The program against a Firebird server on loopback, as a client installation in server mode
// sees it. scripts/test-server start prepares the server and writes the connection data that
// this test reads; without it the test is skipped (or fails when MIRAX_TEST_SERVER=required).
#include <gtest/gtest.h>

#include "app/connection.h"
#include "app/paths.h"
#include "support/orbe_home.h"
#include "support/recording_messenger.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>

using namespace mirax;
using mirax::test::RecordingMessenger;
using mirax::test::TempOrbeHome;

namespace {

// Path of the KEY=VALUE file written by the server script. It is MIRAX_TEST_SERVER_ENV when that
// is set and not empty, otherwise test-server.env in the test binary's own folder.
QString envFilePath()
{
    const QString given = qEnvironmentVariable("MIRAX_TEST_SERVER_ENV");
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/test-server.env")
                           : given;
}

// KEY=VALUE lines; empty when the file is absent.
QMap<QString, QString> readServerEnv()
{
    // Returns an empty map when the file cannot be opened, so SetUp then sees no data folder and
    // skips or fails.
    QMap<QString, QString> values;
    QFile f(envFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return values;
    // Each line is trimmed first, so CRLF endings and surrounding blanks never reach a key or
    // value.
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips comments and lines whose '=' is missing or first (eq <= 0, no key). Only the first
        // '=' splits, so "A=b=c" stores A → "b=c". A repeated key keeps its last value because
        // insert replaces.
        if (line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

class ServerMode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env = readServerEnv();
        const bool required = qEnvironmentVariable("MIRAX_TEST_SERVER") == QLatin1String("required");
        // The data folder alone decides whether a server is there; any other key that is absent
        // just reads as an empty string.
        if (env.value(QStringLiteral("MIRAX_TEST_SERVER_FOLDER")).isEmpty()) {
            const std::string why = "no test server: " + envFilePath().toStdString()
                                    + " is missing (run scripts/test-server start, as "
                                      "./mirax test does)";
            // FAIL() and GTEST_SKIP() both return from SetUp, so the rest never runs and home
            // stays null for TearDown to notice.
            if (required)
                FAIL() << why << " and MIRAX_TEST_SERVER=required";
            GTEST_SKIP() << why;
        }
        year = env.value(QStringLiteral("MIRAX_TEST_SERVER_YEAR"));
        home = std::make_unique<TempOrbeHome>();
        // Points the temporary installation at the loopback server: host, the server's system, the
        // data folder as the server names it, and the server's credentials.
        home->setOrbe({{"Ano", year},
                       {"Servidor", env.value(QStringLiteral("MIRAX_TEST_SERVER_HOST"))},
                       {"SO_Servidor", QStringLiteral("LINUX")},
                       {"Caminho_Base_Dados", env.value(QStringLiteral("MIRAX_TEST_SERVER_FOLDER"))},
                       {"Diretorio_Servidor", home->folder()},
                       {"Usuario_Base_Dados", env.value(QStringLiteral("MIRAX_TEST_SERVER_USER"))},
                       {"Senha_Base_Dados", env.value(QStringLiteral("MIRAX_TEST_SERVER_PASSWORD"))}});
        // The first test pins down what this yields in server mode: host, ':', data folder, then
        // ARQ<year>/ORBE<year>.FDB.
        database = CaminhoSistema(QStringLiteral("B")) + QStringLiteral("ORBE") + year
                   + QStringLiteral(".FDB");
        // params are taken once, here, with the original password. Later setOrbe calls in a test
        // do not change them, so the drop in TearDown still authenticates.
        params = installationConnectParams(home->orbeIni(), database);
        // The server's data folder is shared between tests and runs, so a database left behind is
        // dropped before the test starts. Each test then begins with no file.
        dropQuietly();
    }

    void TearDown() override
    {
        // home is null only when SetUp stopped before creating it, and then params were never
        // filled in.
        if (home)
            dropQuietly();
    }

    void dropQuietly()
    {
        // Any DbError is swallowed, including the usual one when there is no database to drop.
        try {
            db::Connection::open(params).dropDatabase();
        } catch (const db::DbError &) {
        }
    }

    QMap<QString, QString> env;
    QString year;
    std::unique_ptr<TempOrbeHome> home;
    QString database;
    db::ConnectParams params;
};

} // namespace

TEST_F(ServerMode, TheConnectionStepOpensTheDatabaseOnTheServer)
{
    // Example: host "h", folder "/srv/" and year 2008 give "h:/srv/ARQ2008/ORBE2008.FDB".
    EXPECT_EQ(database, env.value(QStringLiteral("MIRAX_TEST_SERVER_HOST")) + QLatin1Char(':')
                            + env.value(QStringLiteral("MIRAX_TEST_SERVER_FOLDER"))
                            + QStringLiteral("ARQ") + year + QStringLiteral("/ORBE") + year
                            + QStringLiteral(".FDB"));
    RecordingMessenger messenger;
    // Nothing there yet: the fatal message, once.
    MainConnection missing = ConexaoBeforeConnect(messenger);
    EXPECT_FALSE(missing.ok);
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_EQ(messenger.last().title, QStringLiteral("Erro na Base de Dados"));
    messenger.clear();

    {
        // The block ends the creating connection before the program's own connection step runs.
        // The accented text and the text blob are read back below to check that they come through
        // unchanged.
        db::Connection created = db::Connection::create(params);
        created.executeScript(QStringLiteral(
            "CREATE TABLE CADCLI (CLNT1 CHAR(40), MEXER INTEGER, OBS BLOB SUB_TYPE 1);"
            "INSERT INTO CADCLI VALUES ('Prefeitura de São João do Piauí', 2008, 'Observação');"));
    }

    EXPECT_TRUE(TestaBaseDados(QStringLiteral("ORBE") + year + QStringLiteral(".FDB"),
                               QStringLiteral("D")));
    MainConnection main = ConexaoBeforeConnect(messenger);
    ASSERT_TRUE(main.ok) << messenger.transcript().toStdString();
    EXPECT_TRUE(messenger.empty());
    EXPECT_EQ(main.ano, year);

    // A read-only snapshot, so the DELETE further down must be refused by the engine.
    db::Transaction tx = main.connection.begin(db::TxOptions::snapshotReadOnly());
    auto row = tx.queryOne(QStringLiteral("SELECT CLNT1, MEXER, OBS, CURRENT_USER AS U FROM CADCLI "
                                          "WHERE CLNT1 LIKE CAST(? AS VARCHAR(60))"),
                           {QStringLiteral("%São João%")});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(0), QStringLiteral("Prefeitura de São João do Piauí"));
    EXPECT_EQ(row->integer(1), 2008);
    EXPECT_EQ(row->text(2), QStringLiteral("Observação"));
    // The alias U is found under the lower-case name "u". CURRENT_USER must equal the configured
    // server user.
    EXPECT_EQ(row->text(QStringLiteral("u")), env.value(QStringLiteral("MIRAX_TEST_SERVER_USER")));
    EXPECT_THROW(tx.execute(QStringLiteral("DELETE FROM CADCLI")), db::DbError); // read-only
    tx.rollback();
    main.connection.close();

    // Unlike the embedded engine, the server checks the password. (One test, one database
    // file: the server-mode tests share the server's data folder.)
    home->setOrbe({{"Senha_Base_Dados", QStringLiteral("errada")}});
    EXPECT_FALSE(TestaBaseDados(QStringLiteral("ORBE") + year + QStringLiteral(".FDB"),
                                QStringLiteral("D")));
    MainConnection refused = ConexaoBeforeConnect(messenger);
    EXPECT_FALSE(refused.ok);
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_EQ(messenger.last().icon, MessageIcon::Error);
    // The refusal's message must not repeat the wrong password.
    EXPECT_FALSE(messenger.last().text.contains(QLatin1String("errada")));
}

TEST_F(ServerMode, AWrongPasswordIsSaidSo)
{
    // SetUp dropped any database, so no file exists. Even so, the expected text names the rejected
    // user or password after the host product's opening sentence.
    home->setOrbe({{"Senha_Base_Dados", QStringLiteral("not-the-password")}});
    RecordingMessenger messenger;
    MainConnection main = ConexaoBeforeConnect(messenger);
    ASSERT_FALSE(main.ok);
    const QString text = messenger.last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Base de Dados do sistema não encontrada !!!")));
    EXPECT_TRUE(text.contains(QStringLiteral("Usuário ou senha da base de dados não aceitos")))
        << text.toStdString();
}
