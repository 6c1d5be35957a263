/*
 * Checks the start-up connection routine ConexaoBeforeConnect against a temporary Orbe home. The
 * routine reads Orbe.ini, builds the path ORBE<year>.FDB under ARQ<year>, opens it as the
 * configured user, and reports a missing database or settings file through the messenger exactly
 * once. Each case builds its own TempOrbeHome and writes the settings. Some cases also create an
 * exercise database with createExerciseDatabase. Each then checks the returned MainConnection's ok
 * flag, parameters and open connection, and the recorded messages.
 */
#include <gtest/gtest.h>

#include "app/connection.h"
#include "app/paths.h"
#include "support/orbe_home.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include <QDir>

using namespace mirax;
using mirax::test::RecordingMessenger;
using mirax::test::TempOrbeHome;

namespace {

// Creates <home>/ARQ<year>/ORBE<year>.FDB as the given user, with one table of its own.
void createExerciseDatabase(const TempOrbeHome &home, const QString &year, const QString &user)
{
    // The year goes right after home.folder() with no separator added here, so the folder text
    // must already end with one.
    const QString folder = home.folder() + QStringLiteral("ARQ") + year;
    ASSERT_TRUE(QDir().mkpath(folder));
    db::ConnectParams p;
    p.database = folder + QStringLiteral("/ORBE") + year + QStringLiteral(".FDB");
    p.user = user;
    // The new database belongs to this user, and its MEXER column holds the exercise, so a later
    // query can tell which year's file was opened.
    db::Connection c = db::Connection::create(p);
    c.executeScript(QStringLiteral("CREATE TABLE CADCLI (CLNT1 VARCHAR(60), MEXER INTEGER);"
                                   "INSERT INTO CADCLI VALUES ('Prefeitura de São João', %1);")
                        .arg(year));
}

} // namespace

TEST(Conexao, MissingDatabaseTellsTheUserOnceAndEnds)
{
    TempOrbeHome home;
    home.setOrbe({{"Ano", QStringLiteral("2008")}, {"Caminho_Base_Dados", home.folder()}});
    RecordingMessenger messenger;

    // Confirming first that the file is absent ties the failure below to the missing database and
    // not to some other step.
    EXPECT_FALSE(TestaBaseDados(QStringLiteral("ORBE2008.FDB"), QStringLiteral("D")));
    MainConnection main = ConexaoBeforeConnect(messenger);

    EXPECT_FALSE(main.ok);
    EXPECT_FALSE(main.connection.isOpen());
    // The failure must be reported exactly once; if more messages appear, the transcript is
    // printed to show them.
    ASSERT_EQ(messenger.messages.size(), 1u) << messenger.transcript().toStdString();
    EXPECT_EQ(messenger.last().title, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(messenger.last().text,
              QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado."));
    EXPECT_EQ(messenger.last().icon, MessageIcon::Error);
}

TEST(Conexao, MissingOrbeIniIsTheSameFailure)
{
    TempOrbeHome home; // no Orbe.ini at all
    RecordingMessenger messenger;
    // With no settings file there is no year or folder to build a path from, so the routine ends
    // as it does for a missing database.
    MainConnection main = ConexaoBeforeConnect(messenger);
    EXPECT_FALSE(main.ok);
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_EQ(messenger.last().title, QStringLiteral("Erro na Base de Dados"));
}

TEST(Conexao, LocalModeOpensTheExerciseDatabase)
{
    TempOrbeHome home;
    home.setOrbe({{"Ano", QStringLiteral("2008")},
                  {"DLL", QStringLiteral("gds32.dll")},
                  {"Caminho_Base_Dados", home.folder()}});
    // Both databases share one owner, so only the path chosen from Ano can make the query below
    // return the right exercise.
    createExerciseDatabase(home, QStringLiteral("2008"), QStringLiteral("ADMORBE8"));
    // Another exercise's database beside it is not the one opened.
    createExerciseDatabase(home, QStringLiteral("2007"), QStringLiteral("ADMORBE8"));

    EXPECT_TRUE(TestaBaseDados(QStringLiteral("ORBE2008.FDB"), QStringLiteral("D")));
    // The 2007 file exists and the 2006 file was never made, so TestaBaseDados follows the file
    // name it is given, not the configured year.
    EXPECT_TRUE(TestaBaseDados(QStringLiteral("ORBE2007.FDB"), QStringLiteral("DA")));
    EXPECT_FALSE(TestaBaseDados(QStringLiteral("ORBE2006.FDB"), QStringLiteral("DA")));

    RecordingMessenger messenger;
    MainConnection main = ConexaoBeforeConnect(messenger);
    ASSERT_TRUE(main.ok) << messenger.transcript().toStdString();
    EXPECT_TRUE(messenger.empty());
    EXPECT_EQ(main.ano, QStringLiteral("2008"));
    // No Usuario_Base_Dados key is set, and the user comes out as ADMORBE8, the owner the
    // databases were created with.
    EXPECT_EQ(main.params.user, QStringLiteral("ADMORBE8"));
    EXPECT_TRUE(main.params.database.endsWith(QStringLiteral("ARQ2008/ORBE2008.FDB")))
        << main.params.database.toStdString();

    db::Transaction tx = main.connection.begin();
    auto row = tx.queryOne(QStringLiteral("SELECT CLNT1, MEXER FROM CADCLI"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(0), QStringLiteral("Prefeitura de São João"));
    // MEXER reads 2008, so the row came from the configured exercise's file and not from the 2007
    // one beside it.
    EXPECT_EQ(row->integer(1), 2008);
    // A worker's own connection with the same parameters sees the same data.
    db::Connection second = db::Connection::open(main.params);
    // A fresh open from main.params alone reaches the same database, so the returned parameters
    // are complete.
    EXPECT_EQ(second.begin().queryOne(QStringLiteral("SELECT MEXER FROM CADCLI"))->integer(0), 2008);
}

TEST(Conexao, TheConfiguredUserIsTheOneThatConnects)
{
    // The embedded engine enforces SQL privileges: only the owner reads the table, so this
    // opens only when the user of Orbe.ini is the one sent.
    TempOrbeHome home;
    home.setOrbe({{"Ano", QStringLiteral("2009")},
                  {"Caminho_Base_Dados", home.folder()},
                  {"Usuario_Base_Dados", QStringLiteral("OUTRO")}});
    createExerciseDatabase(home, QStringLiteral("2009"), QStringLiteral("OUTRO"));
    RecordingMessenger messenger;
    MainConnection main = ConexaoBeforeConnect(messenger);
    ASSERT_TRUE(main.ok) << messenger.transcript().toStdString();
    EXPECT_EQ(main.connection.begin().queryOne(QStringLiteral("SELECT MEXER FROM CADCLI"))->integer(0),
              2009);

    home.setOrbe({{"Usuario_Base_Dados", QStringLiteral("ADMORBE8")}});
    MainConnection asOther = ConexaoBeforeConnect(messenger);
    ASSERT_TRUE(asOther.ok);
    // Connecting succeeds even for a user who does not own the table; the engine refuses only when
    // the query runs, raising DbError.
    EXPECT_THROW(asOther.connection.begin().queryOne(QStringLiteral("SELECT MEXER FROM CADCLI")),
                 db::DbError);
}
