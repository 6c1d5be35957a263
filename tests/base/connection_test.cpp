/*
 * Tests ConexaoBeforeConnect, the start-up connection step. It reads Orbe.ini in a temporary home
 * and opens that exercise year's database. On failure it leaves the connection closed and reports
 * exactly one error through the messenger. That message opens with the host product's fixed
 * sentence, then "\r\r", then the reason, the database's name and the engine's own words in
 * "(Firebird: ...)". The cases cover a missing Orbe.ini or database file, paths that hold no
 * database, a file held by another process, a read-only file, a server that does not answer and an
 * oversized Orbe.ini. The last tests feed hand-made Firebird status vectors to
 * databaseOpenProblem, databaseDamageAdvice and userText to check how engine and system codes
 * become reasons. Tests that need the embedded engine skip without it.
 */
#include <gtest/gtest.h>

#include "base/connection.h"
#include "base/paths.h"
#include "support/orbe_home.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include "base/ini.h"

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace mirax;
using mirax::test::RecordingMessenger;
using mirax::test::TempOrbeHome;

namespace {

// Creates <home>/ARQ<year>/ORBE<year>.FDB as the given user, with one table of its own.
void createExerciseDatabase(const TempOrbeHome &home, const QString &year, const QString &user)
{
    // home.folder() is used as a prefix with no separator added, so it ends with one. The path
    // built is the <folder>ARQ<year>/ORBE<year>.FDB layout the connection step opens.
    const QString folder = home.folder() + QStringLiteral("ARQ") + year;
    ASSERT_TRUE(QDir().mkpath(folder));
    db::ConnectParams p;
    p.database = folder + QStringLiteral("/ORBE") + year + QStringLiteral(".FDB");
    p.user = user;
    // Creating as the given user makes that user the table's owner, which the privilege test
    // relies on.
    db::Connection c = db::Connection::create(p);
    // MEXER holds the year, so reading it tells which exercise's file was opened.
    c.executeScript(QStringLiteral("CREATE TABLE CADCLI (CLNT1 VARCHAR(60), MEXER INTEGER);"
                                   "INSERT INTO CADCLI VALUES ('Prefeitura de São João', %1);")
                        .arg(year));
}

} // namespace

TEST(Conexao, MissingDatabaseTellsTheUserOnceAndEnds)
{
    TempOrbeHome home;
    // Orbe.ini names a year and the data folder, but no database file exists there.
    home.setOrbe({{"Ano", QStringLiteral("2008")}, {"Caminho_Base_Dados", home.folder()}});
    RecordingMessenger messenger;

    EXPECT_FALSE(TestaBaseDados(QStringLiteral("ORBE2008.FDB"), QStringLiteral("D")));
    MainConnection main = ConexaoBeforeConnect(messenger);

    EXPECT_FALSE(main.ok);
    // A failed step leaves no open connection behind.
    EXPECT_FALSE(main.connection.isOpen());
    // Exactly one message: the user is told once, and nothing more follows before the program
    // ends.
    ASSERT_EQ(messenger.messages.size(), 1u) << messenger.transcript().toStdString();
    EXPECT_EQ(messenger.last().title, QStringLiteral("Erro na Base de Dados"));
    // The host product's text first; the reason follows.
    EXPECT_TRUE(messenger.last().text.startsWith(QStringLiteral(
        "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r\r")))
        << messenger.last().text.toStdString();
    EXPECT_EQ(messenger.last().icon, MessageIcon::Error);
}

TEST(Conexao, MissingOrbeIniIsTheSameFailure)
{
    TempOrbeHome home; // no Orbe.ini at all
    RecordingMessenger messenger;
    MainConnection main = ConexaoBeforeConnect(messenger);
    EXPECT_FALSE(main.ok);
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_EQ(messenger.last().title, QStringLiteral("Erro na Base de Dados"));
}

TEST(Conexao, LocalModeOpensTheExerciseDatabase)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    TempOrbeHome home;
    // Orbe.ini names no user here, so the ADMORBE8 checked below is the user taken when the key is
    // absent.
    home.setOrbe({{"Ano", QStringLiteral("2008")}, {"DLL", QStringLiteral("gds32.dll")},
        {"Caminho_Base_Dados", home.folder()}});
    createExerciseDatabase(home, QStringLiteral("2008"), QStringLiteral("ADMORBE8"));
    // Another exercise's database beside it is not the one opened.
    createExerciseDatabase(home, QStringLiteral("2007"), QStringLiteral("ADMORBE8"));

    // TestaBaseDados finds the exercise's file by name; the absent 2006 file is reported as
    // absent.
    EXPECT_TRUE(TestaBaseDados(QStringLiteral("ORBE2008.FDB"), QStringLiteral("D")));
    EXPECT_TRUE(TestaBaseDados(QStringLiteral("ORBE2007.FDB"), QStringLiteral("DA")));
    EXPECT_FALSE(TestaBaseDados(QStringLiteral("ORBE2006.FDB"), QStringLiteral("DA")));

    RecordingMessenger messenger;
    MainConnection main = ConexaoBeforeConnect(messenger);
    ASSERT_TRUE(main.ok) << messenger.transcript().toStdString();
    EXPECT_TRUE(messenger.empty());
    // The year comes from Orbe.ini's Ano, not from whichever database files are present.
    EXPECT_EQ(main.ano, QStringLiteral("2008"));
    EXPECT_EQ(main.params.user, QStringLiteral("ADMORBE8"));
    EXPECT_TRUE(main.params.database.endsWith(QStringLiteral("ARQ2008/ORBE2008.FDB")))
        << main.params.database.toStdString();

    db::Transaction tx = main.connection.begin();
    // The engine's cache for the database is the connection's, not the engine's default.
    EXPECT_EQ(
        tx.queryOne(QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE"))->integer(0), 2048);
    auto row = tx.queryOne(QStringLiteral("SELECT CLNT1, MEXER FROM CADCLI"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(0), QStringLiteral("Prefeitura de São João"));
    EXPECT_EQ(row->integer(1), 2008);
    // A worker's own connection with the same parameters sees the same data.
    db::Connection second = db::Connection::open(main.params);
    EXPECT_EQ(
        second.begin().queryOne(QStringLiteral("SELECT MEXER FROM CADCLI"))->integer(0), 2008);
}

TEST(Conexao, TheConfiguredUserIsTheOneThatConnects)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    // The embedded engine enforces SQL privileges: only the owner reads the table, so this
    // opens only when the user of Orbe.ini is the one sent.
    TempOrbeHome home;
    // Database and table are owned by OUTRO, and Orbe.ini names OUTRO, so the read succeeds.
    home.setOrbe({{"Ano", QStringLiteral("2009")}, {"Caminho_Base_Dados", home.folder()},
        {"Usuario_Base_Dados", QStringLiteral("OUTRO")}});
    createExerciseDatabase(home, QStringLiteral("2009"), QStringLiteral("OUTRO"));
    RecordingMessenger messenger;
    MainConnection main = ConexaoBeforeConnect(messenger);
    ASSERT_TRUE(main.ok) << messenger.transcript().toStdString();
    EXPECT_EQ(
        main.connection.begin().queryOne(QStringLiteral("SELECT MEXER FROM CADCLI"))->integer(0),
        2009);

    // Only the user changes. The connection still opens, with no password check on the embedded
    // engine, but the SELECT must fail for lack of privilege.
    home.setOrbe({{"Usuario_Base_Dados", QStringLiteral("ADMORBE8")}});
    MainConnection asOther = ConexaoBeforeConnect(messenger);
    ASSERT_TRUE(asOther.ok);
    // The throw shows that the user sent is the one in Orbe.ini, not a fixed default.
    EXPECT_THROW(asOther.connection.begin().queryOne(QStringLiteral("SELECT MEXER FROM CADCLI")),
        db::DbError);
}

namespace {

// A second process with the database open through its own embedded engine, as the accounting
// product itself would be; ends when the object goes away.
class OtherProcessHoldingDatabase
{
public:
    explicit OtherProcessHoldingDatabase(const QString &database)
    {
        // isql-fb runs quietly as ADMORBE8 with stdout and stderr merged, so an error shows in
        // output().
        m_isql.setProgram(QStringLiteral("isql-fb"));
        m_isql.setArguments(
            {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("ADMORBE8"),
                QStringLiteral("-password"), QStringLiteral("tavu"), database});
        m_isql.setProcessChannelMode(QProcess::MergedChannels);
        m_isql.start();
        // If isql-fb does not start within five seconds, holding() stays false and the test
        // asserts on it.
        if (!m_isql.waitForStarted(5000))
            return;
        // The SELECT forces an attachment. Output is read until the marker appears or ten seconds
        // pass with nothing new, so holding means the database was really opened.
        m_isql.write("SELECT 'held' FROM RDB$DATABASE;\n");
        QByteArray out;
        while (!out.contains("held") && m_isql.waitForReadyRead(10000))
            out += m_isql.readAll();
        m_holding = out.contains("held");
        m_output = out;
    }
    ~OtherProcessHoldingDatabase()
    {
        // Closing stdin lets isql end on end of input. It is killed only if it has not ended
        // within five seconds.
        m_isql.closeWriteChannel();
        if (!m_isql.waitForFinished(5000)) {
            m_isql.kill();
            m_isql.waitForFinished(2000);
        }
    }
    bool holding() const { return m_holding; }
    QByteArray output() const { return m_output; }

private:
    QProcess m_isql;
    bool m_holding = false;
    QByteArray m_output;
};

} // namespace

// The user still reads the host product's message, followed by what actually went wrong.
TEST(Conexao, TheMessageSaysWhyTheDatabaseDidNotOpen)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    const QString partText
        = QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
    // Each case has a name, a step that prepares the database path (or does nothing, leaving it
    // missing) and a fragment the reason must contain.
    const struct
    {
        const char *name;
        std::function<void(const TempOrbeHome &, const QString &database)> make;
        const char *reason;
    } cases[] = {
        {"missing file", [](const TempOrbeHome &, const QString &) {},
            "O arquivo da base de dados não existe."},
        {"a folder",
            [](const TempOrbeHome &, const QString &database) {
                // A folder where the file should be must be told apart from a missing file.
                ASSERT_TRUE(QDir().mkpath(database));
            },
            "O caminho é uma pasta"},
        {"not a database",
            [](const TempOrbeHome &, const QString &database) {
                QFile f(database);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // 32 KiB of 'x' is a file of plausible size that is no database; the empty file
                // below must give the same reason.
                f.write(QByteArray(32768, 'x'));
            },
            "não é uma base de dados Firebird"},
        {"an empty file",
            [](const TempOrbeHome &, const QString &database) {
                QFile f(database);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            },
            "não é uma base de dados Firebird"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh home for each case, so one case's file never reaches the next.
        TempOrbeHome home;
        home.setOrbe({{"Ano", QStringLiteral("2008")}, {"Caminho_Base_Dados", home.folder()}});
        const QString database = home.folder() + QStringLiteral("ARQ2008/ORBE2008.FDB");
        ASSERT_TRUE(QDir().mkpath(home.folder() + QStringLiteral("ARQ2008")));
        c.make(home, database);
        RecordingMessenger messenger;
        MainConnection main = ConexaoBeforeConnect(messenger);
        EXPECT_FALSE(main.ok);
        ASSERT_EQ(messenger.messages.size(), 1u) << messenger.transcript().toStdString();
        const QString text = messenger.last().text;
        EXPECT_EQ(messenger.last().title, QStringLiteral("Erro na Base de Dados"));
        // The host's sentence comes first and "\r\r" separates it from the reason.
        EXPECT_TRUE(text.startsWith(partText + QStringLiteral("\r\r"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
        // The database is named in native separators, as the user's system writes paths.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(database))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("(Firebird: "))) << text.toStdString();
    }
}

TEST(Conexao, ADatabaseHeldByAnotherProcessIsSaidSo)
{
    // Skips when isql-fb is missing: there is then no second process to hold the file.
    if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty())
        GTEST_SKIP() << "isql-fb is not installed: no second process to hold the database";
    TempOrbeHome home;
    home.setOrbe({{"Ano", QStringLiteral("2008")}, {"Caminho_Base_Dados", home.folder()}});
    createExerciseDatabase(home, QStringLiteral("2008"), QStringLiteral("ADMORBE8"));
    const QString database = home.folder() + QStringLiteral("ARQ2008/ORBE2008.FDB");
    OtherProcessHoldingDatabase other(database);
    ASSERT_TRUE(other.holding()) << other.output().toStdString();

    RecordingMessenger messenger;
    MainConnection main = ConexaoBeforeConnect(messenger);
    // Some engine configurations let two processes share a file. The step then succeeds, and there
    // is nothing to check.
    if (main.ok)
        GTEST_SKIP() << "the engine's configuration lets two processes share a file here";
    ASSERT_EQ(messenger.messages.size(), 1u);
    const QString text = messenger.last().text;
    EXPECT_TRUE(text.contains(QStringLiteral("em uso por outro programa"))) << text.toStdString();
    // Besides saying the file is in use, the message also mentions the Firebird server.
    EXPECT_TRUE(text.contains(QStringLiteral("servidor Firebird permite vários")));
}

TEST(Conexao, AReadOnlyDatabaseIsSaidSo)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
#ifdef Q_OS_UNIX
    // Root ignores file permissions, so the read-only file would open and the test would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: file permissions do not stop root";
#endif
    TempOrbeHome home;
    home.setOrbe({{"Ano", QStringLiteral("2008")}, {"Caminho_Base_Dados", home.folder()}});
    createExerciseDatabase(home, QStringLiteral("2008"), QStringLiteral("ADMORBE8"));
    const QString database = home.folder() + QStringLiteral("ARQ2008/ORBE2008.FDB");
    ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner));
    RecordingMessenger messenger;
    MainConnection main = ConexaoBeforeConnect(messenger);
    // Write permission is restored before any assertion can stop the test, so the file is writable
    // again whatever the checks find.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_FALSE(main.ok);
    EXPECT_TRUE(messenger.last().text.contains(QStringLiteral("Sem permissão")))
        << messenger.last().text.toStdString();
}

TEST(Conexao, AServerThatDoesNotAnswerIsSaidSo)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    TempOrbeHome home;
    // Port 1 on loopback: nothing listens there.
    home.setOrbe({{"Ano", QStringLiteral("2008")}, {"Servidor", QStringLiteral("127.0.0.1/1")},
        {"SO_Servidor", QStringLiteral("LINUX")},
        {"Caminho_Base_Dados", QStringLiteral("/srv/orbe/")},
        {"Diretorio_Servidor", home.folder()}});
    RecordingMessenger messenger;
    MainConnection main = ConexaoBeforeConnect(messenger);
    ASSERT_FALSE(main.ok);
    const QString text = messenger.last().text;
    EXPECT_TRUE(text.contains(QStringLiteral("O servidor da base de dados não responde")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("127.0.0.1/1:/srv/orbe/ARQ2008/ORBE2008.FDB")));
}

TEST(Conexao, ABrokenOrbeIniIsTheReason)
{
    TempOrbeHome home;
    home.setOrbe({{"Ano", QStringLiteral("2008")}, {"Caminho_Base_Dados", home.folder()}});
    QFile f(home.orbeIni());
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Appending kMaxIniFileSize bytes to a non-empty file makes it exceed the limit, whatever is
    // already in it. The message must then give the 1 MB limit as the reason.
    f.write(QByteArray(kMaxIniFileSize, ';'));
    f.close();
    RecordingMessenger messenger;
    EXPECT_FALSE(ConexaoBeforeConnect(messenger).ok);
    EXPECT_TRUE(messenger.last().text.contains(QStringLiteral("o limite é 1 MB")))
        << messenger.last().text.toStdString();
}

// The engine on Windows (a local client there, or a Windows server seen from here) quotes
// Windows error codes (isc_arg_win32) where a POSIX one quotes errno: both give the same
// plain reason. Status vectors made by hand, as the engine sends them.
TEST(Conexao, WindowsAndPosixSystemErrorsGiveTheSameReason)
{
    const QString path = QStringLiteral("C:/Orbe/2008/DADOS.FDB");
    // Appends the isc_arg_end terminator, reads the vector into a DbError carrying the engine's
    // text, and returns databaseOpenProblem's text for the fixed path.
    const auto problem = [&](std::vector<intptr_t> vector) {
        vector.push_back(isc_arg_end);
        db::DbError error(QStringLiteral("I/O error during \"CreateFile (open)\" operation"));
        error.readStatusVector(vector.data());
        return databaseOpenProblem(error, path);
    };
    static const char *const call = "CreateFile (open)";
    struct Case
    {
        const char *name;
        // Tags the code as a Windows system error or a POSIX errno.
        intptr_t argument; // isc_arg_win32 or isc_arg_unix
        intptr_t code;
        const char *reason;
    };
    // The case names give what each Windows code means. Each maps to the same reason as its POSIX
    // counterpart, where there is one.
    const Case cases[] = {
        {"win32 file not found", isc_arg_win32, 2, "O arquivo da base de dados não existe."},
        {"win32 path not found", isc_arg_win32, 3, "O arquivo da base de dados não existe."},
        {"errno ENOENT", isc_arg_unix, ENOENT, "O arquivo da base de dados não existe."},
        {"win32 access denied", isc_arg_win32, 5, "Sem permissão para abrir"},
        {"errno EACCES", isc_arg_unix, EACCES, "Sem permissão para abrir"},
        {"win32 sharing violation", isc_arg_win32, 32, "em uso por outro programa"},
        {"win32 lock violation", isc_arg_win32, 33, "em uso por outro programa"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // As the engine sends it: isc_io_error with two strings (the call and the file), then
        // isc_io_open_err followed by the tagged system code.
        const QString text = problem({isc_arg_gds, isc_io_error, isc_arg_string, intptr_t(call),
            isc_arg_string, intptr_t("C:/Orbe/2008/DADOS.FDB"), isc_arg_gds, isc_io_open_err,
            c.argument, c.code});
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
        // The text starts with "Base: " and the native path, and ends with the engine's message in
        // parentheses.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Base: ") + QDir::toNativeSeparators(path)));
        EXPECT_TRUE(text.endsWith(QStringLiteral("CreateFile (open)\" operation)")))
            << text.toStdString();
    }
    // A database on a server is named as the server reads it, whatever the client's system.
    db::DbError refused(QStringLiteral("Unable to complete network request to host \"srv\"."));
    // A network error with no system code: only the database's name is checked.
    const intptr_t network[] = {isc_arg_gds, isc_network_error, isc_arg_end};
    refused.readStatusVector(network);
    for (const char *remote :
        {"srv/3050:/opt/orbe/ARQ2008/ORBE2008.FDB", "srv:D:\\ORBE_8\\ARQ2008\\ORBE2008.FDB"}) {
        const QString text = databaseOpenProblem(refused, QString::fromUtf8(remote));
        EXPECT_TRUE(text.startsWith(
            QStringLiteral("Base: ") + QString::fromUtf8(remote) + QLatin1Char('\r')))
            << text.toStdString();
    }
}

// A damaged page met in the middle of a run says what the start-up says of a damaged
// database, then the engine's own words.
TEST(Conexao, ADamagedDatabaseIsSaidSoAtStartAndMidRun)
{
    db::DbError error(QStringLiteral("Missing crypt plugin, but page appears encrypted"));
    const intptr_t vector[] = {isc_arg_gds, isc_no_crypt_plugin, isc_arg_end};
    error.readStatusVector(vector);
    // The missing-crypt-plugin code counts as damage, so non-empty advice is expected.
    const QString advice = db::databaseDamageAdvice(error);
    ASSERT_FALSE(advice.isEmpty());
    EXPECT_TRUE(advice.contains(QStringLiteral("danificada")));
    // userText is the advice, then "\r", then the engine's message inside "(Firebird: ...)".
    EXPECT_EQ(db::userText(error),
        advice + QStringLiteral("\r(Firebird: Missing crypt plugin, but page appears encrypted)"));
    // The start-up message contains the same advice as a failure met during a run.
    EXPECT_TRUE(databaseOpenProblem(error, QStringLiteral("/x/DADOS.FDB")).contains(advice));
    // Every listed page or corruption code must give identical advice.
    for (const intptr_t code : {intptr_t(isc_db_corrupt), intptr_t(isc_bad_checksum),
             intptr_t(isc_page_type_err), intptr_t(isc_badpage), intptr_t(isc_decrypt_error)}) {
        db::DbError other(QStringLiteral("page damaged"));
        const intptr_t v[] = {isc_arg_gds, code, isc_arg_end};
        other.readStatusVector(v);
        EXPECT_EQ(db::databaseDamageAdvice(other), advice) << code;
    }
    // Any other error keeps its own text.
    db::DbError plain(QStringLiteral("lock conflict on no wait transaction"));
    const intptr_t v[] = {isc_arg_gds, isc_lock_conflict, isc_arg_end};
    plain.readStatusVector(v);
    // For a code that is not damage, userText is the engine's message alone, with no advice or
    // wrapper.
    EXPECT_EQ(db::userText(plain), plain.message());
}
