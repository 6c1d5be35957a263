// The program against a Firebird server on loopback, as a client installation in server mode
// sees it. scripts/test-server start prepares the server and writes the connection data that
// this test reads; without it the test is skipped (or fails when MIRAX_TEST_SERVER=required).
#include <gtest/gtest.h>

#include "base/connection.h"
#include "base/paths.h"
#include "base/settings.h"
#include "db/schema.h"
#include "export/sagres_run.h"
#include "mapping/extra_relations.h"
#include "support/orbe_home.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <functional>

using namespace mirax;
using namespace mirax::mapping;
using mirax::test::RecordingMessenger;
using mirax::test::TempOrbeHome;

namespace {

QString envFilePath()
{
    const QString given = qEnvironmentVariable("MIRAX_TEST_SERVER_ENV");
    return given.isEmpty()
        ? QCoreApplication::applicationDirPath() + QStringLiteral("/test-server.env")
        : given;
}

// KEY=VALUE lines; empty when the file is absent.
QMap<QString, QString> readServerEnv()
{
    QMap<QString, QString> values;
    QFile f(envFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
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
        // Without the client no server can be reached, required or not (the Windows build
        // under Wine has none).
        MIRAX_SKIP_WITHOUT_DATABASE();
        env = readServerEnv();
        const bool required
            = qEnvironmentVariable("MIRAX_TEST_SERVER") == QLatin1String("required");
        if (env.value(QStringLiteral("MIRAX_TEST_SERVER_FOLDER")).isEmpty()) {
            const std::string why = "no test server: " + envFilePath().toStdString()
                + " is missing (run scripts/test-server start, as "
                  "./mirax test does)";
            if (required)
                FAIL() << why << " and MIRAX_TEST_SERVER=required";
            GTEST_SKIP() << why;
        }
        year = env.value(QStringLiteral("MIRAX_TEST_SERVER_YEAR"));
        home = std::make_unique<TempOrbeHome>();
        home->setOrbe(
            {{"Ano", year}, {"Servidor", env.value(QStringLiteral("MIRAX_TEST_SERVER_HOST"))},
                {"SO_Servidor", QStringLiteral("LINUX")},
                {"Caminho_Base_Dados", env.value(QStringLiteral("MIRAX_TEST_SERVER_FOLDER"))},
                {"Diretorio_Servidor", home->folder()},
                {"Usuario_Base_Dados", env.value(QStringLiteral("MIRAX_TEST_SERVER_USER"))},
                {"Senha_Base_Dados", env.value(QStringLiteral("MIRAX_TEST_SERVER_PASSWORD"))}});
        database = CaminhoSistema(QStringLiteral("B")) + QStringLiteral("ORBE") + year
            + QStringLiteral(".FDB");
        params = installationConnectParams(home->orbeIni(), database);
    }

    // Each test drops only the databases it made: ctest runs the tests of this file side by
    // side, and a test that dropped the installation's database in its set-up or tear-down
    // would pull it from under the one test that uses it.
    void TearDown() override
    {
        for (const db::ConnectParams &p : created)
            dropQuietly(p);
    }

    // The installation's own database, for the one test that goes through the connection step.
    void claimInstallationDatabase()
    {
        dropQuietly(params);
        created.push_back(params);
    }

    static void dropQuietly(const db::ConnectParams &p)
    {
        try {
            db::Connection::open(p).dropDatabase();
        } catch (const db::DbError &) {
        }
    }

    // A database of its own on the server with the accounting schema, for a test that does
    // not go through the connection step (ctest runs the tests of this file side by side).
    db::ConnectParams createSchemaDatabase(const QString &fileName)
    {
        db::ConnectParams p = params;
        p.database = env.value(QStringLiteral("MIRAX_TEST_SERVER_HOST")) + QLatin1Char(':')
            + env.value(QStringLiteral("MIRAX_TEST_SERVER_FOLDER")) + QStringLiteral("ARQ") + year
            + QLatin1Char('/') + fileName;
        dropQuietly(p);
        created.push_back(p);
        db::Connection c = db::Connection::create(p);
        db::createSchema(c);
        return p;
    }

    // Statements committed by a client of their own, as another workstation would.
    static void commitAs(const db::ConnectParams &p, const QStringList &sqls)
    {
        db::Connection other = db::Connection::open(p);
        db::Transaction tx = other.begin();
        for (const QString &sql : sqls)
            tx.execute(sql);
        tx.commit();
    }
    // One value read by a client of its own.
    static QVariant scalar(const db::ConnectParams &p, const QString &sql)
    {
        db::Connection other = db::Connection::open(p);
        db::Transaction tx = other.begin(db::TxOptions::snapshotReadOnly());
        const std::optional<db::Row> row = tx.queryOne(sql);
        const QVariant v = row ? row->value(0) : QVariant();
        tx.rollback();
        return v;
    }

    // MIRAXPARAM.ini of a data folder with the chamber-transfer accounts set.
    static void writeTransferParams(const QString &dataFolder)
    {
        TransferParams t;
        t.enteTrans = QStringLiteral("9999");
        t.camRecExtra = QStringLiteral("4121");
        t.camDepExtra = QStringLiteral("2199");
        t.licitacao = QStringLiteral("0");
        ASSERT_TRUE(MiraxParam(dataFolder).writeTransfer(t));
    }

    std::vector<db::ConnectParams> created;

    QMap<QString, QString> env;
    QString year;
    std::unique_ptr<TempOrbeHome> home;
    QString database;
    db::ConnectParams params;
};

} // namespace

TEST_F(ServerMode, TheConnectionStepOpensTheDatabaseOnTheServer)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    EXPECT_EQ(database,
        env.value(QStringLiteral("MIRAX_TEST_SERVER_HOST")) + QLatin1Char(':')
            + env.value(QStringLiteral("MIRAX_TEST_SERVER_FOLDER")) + QStringLiteral("ARQ") + year
            + QStringLiteral("/ORBE") + year + QStringLiteral(".FDB"));
    claimInstallationDatabase();
    RecordingMessenger messenger;
    // Nothing there yet: the fatal message, once.
    MainConnection missing = ConexaoBeforeConnect(messenger);
    EXPECT_FALSE(missing.ok);
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_EQ(messenger.last().title, QStringLiteral("Erro na Base de Dados"));
    messenger.clear();

    {
        db::Connection created = db::Connection::create(params);
        created.executeScript(QStringLiteral(
            "CREATE TABLE CADCLI (CLNT1 CHAR(40), MEXER INTEGER, OBS BLOB SUB_TYPE 1);"
            "INSERT INTO CADCLI VALUES ('Prefeitura de São João do Piauí', 2008, 'Observação');"));
    }

    EXPECT_TRUE(TestaBaseDados(
        QStringLiteral("ORBE") + year + QStringLiteral(".FDB"), QStringLiteral("D")));
    MainConnection main = ConexaoBeforeConnect(messenger);
    ASSERT_TRUE(main.ok) << messenger.transcript().toStdString();
    EXPECT_TRUE(messenger.empty());
    EXPECT_EQ(main.ano, year);

    db::Transaction tx = main.connection.begin(db::TxOptions::snapshotReadOnly());
    auto row = tx.queryOne(QStringLiteral("SELECT CLNT1, MEXER, OBS, CURRENT_USER AS U FROM CADCLI "
                                          "WHERE CLNT1 LIKE CAST(? AS VARCHAR(60))"),
        {QStringLiteral("%São João%")});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(0), QStringLiteral("Prefeitura de São João do Piauí"));
    EXPECT_EQ(row->integer(1), 2008);
    EXPECT_EQ(row->text(2), QStringLiteral("Observação"));
    EXPECT_EQ(row->text(QStringLiteral("u")), env.value(QStringLiteral("MIRAX_TEST_SERVER_USER")));
    EXPECT_THROW(tx.execute(QStringLiteral("DELETE FROM CADCLI")), db::DbError); // read-only
    tx.rollback();
    main.connection.close();

    // Unlike the embedded engine, the server checks the password. (One test, one database
    // file: the server-mode tests share the server's data folder.)
    home->setOrbe({{"Senha_Base_Dados", QStringLiteral("errada")}});
    EXPECT_FALSE(TestaBaseDados(
        QStringLiteral("ORBE") + year + QStringLiteral(".FDB"), QStringLiteral("D")));
    MainConnection refused = ConexaoBeforeConnect(messenger);
    EXPECT_FALSE(refused.ok);
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_EQ(messenger.last().icon, MessageIcon::Error);
    EXPECT_FALSE(messenger.last().text.contains(QLatin1String("errada")));
}

TEST_F(ServerMode, AWrongPasswordIsSaidSo)
{
    home->setOrbe({{"Senha_Base_Dados", QStringLiteral("not-the-password")}});
    RecordingMessenger messenger;
    MainConnection main = ConexaoBeforeConnect(messenger);
    ASSERT_FALSE(main.ok);
    const QString text = messenger.last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Base de Dados do sistema não encontrada !!!")));
    EXPECT_TRUE(text.contains(QStringLiteral("Usuário ou senha da base de dados não aceitos")))
        << text.toStdString();
}

namespace {

// Calls back when a file of the run is finished.
class FileBoundary : public sagres::RunObserver
{
public:
    std::function<void(int number)> onFinished;
    void fileFinished(const sagres::FileResult &result, int) override
    {
        if (onFinished)
            onFinished(result.number);
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Another workstation commits programs of the month while the run is between
// files 2 and 3: the run reads one snapshot, so file 3 holds the programs as they were when
// the run began.
TEST_F(ServerMode, RowsCommittedByAnotherClientDuringTheRunStayOutOfItsFiles)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    const db::ConnectParams p
        = createSchemaDatabase(QStringLiteral("RUN") + year + QStringLiteral(".FDB"));
    commitAs(p,
        {
            "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA MUNICIPAL DE TESTE', '2008')",
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201)",
            "INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, EMPRESA) VALUES (1, '311101', "
            "'2008-03-31', 1)",
            "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('102001', 'Secretaria de "
            "Saude', '2008-03-02')",
            "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0001', 'Gestao "
            "Administrativa', '2008-03-05')",
        });

    QTemporaryDir data, out;
    ASSERT_TRUE(data.isValid() && out.isValid());
    const QString dataFolder = data.path() + QLatin1Char('/');
    writeTransferParams(dataFolder);
    sagres::RunInput in;
    in.month = 3;
    in.exercise = year;
    in.nome = QStringLiteral("José da Silva");
    in.cpf = QStringLiteral("123.456.789-01");
    in.ato = QStringLiteral("2 - Decreto");
    in.caminho = out.path();
    in.empresa = QStringLiteral("1");
    in.unidade = QStringLiteral("201");
    in.dataFolder = dataFolder;
    sagres::FileTable table;
    const sagres::FileTable all = sagres::standardFileTable();
    for (const sagres::FileEntry &entry : all.files()) {
        if (entry.number == 2 || entry.number == 3)
            table.add(entry);
    }
    const QString programas
        = out.path() + QStringLiteral("/20103") + year + QStringLiteral("Programas.txt");

    db::Connection runConnection = db::Connection::open(p);
    RecordingMessenger messenger;
    FileBoundary boundary;
    bool committed = false;
    boundary.onFinished = [&](int number) {
        if (number != 2)
            return;
        commitAs(p,
            {"INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0002', "
             "'Programa Novo', '2008-03-20')",
                "UPDATE TABPROGRAMA SET NOME = 'Nome Alterado' WHERE PROGRAMA = '0001'"});
        committed = true;
    };
    {
        sagres::SagresRun run(runConnection, messenger, &boundary, table);
        const sagres::RunResult r = run.run(in);
        ASSERT_TRUE(r.outcome == sagres::RunOutcome::Completed
            || r.outcome == sagres::RunOutcome::CompletedWithErrors)
            << messenger.transcript().toStdString();
    }
    ASSERT_TRUE(committed);
    // The other client's rows are there for everyone else ...
    EXPECT_EQ(scalar(p, QStringLiteral("SELECT COUNT(*) FROM TABPROGRAMA")).toInt(), 2);
    // ... but not in the run's files.
    QByteArray file = readAll(programas);
    EXPECT_TRUE(file.contains("0001GESTAO ADMINISTRATIVA")) << file.toStdString();
    EXPECT_FALSE(file.contains("0002")) << file.toStdString();
    EXPECT_FALSE(file.contains("ALTERADO")) << file.toStdString();
    EXPECT_EQ(file.count("\r\n"), 1);

    // The next run sees them: the rows belong in these files.
    {
        boundary.onFinished = nullptr;
        sagres::SagresRun run(runConnection, messenger, &boundary, table);
        const sagres::RunResult r = run.run(in);
        ASSERT_TRUE(r.outcome == sagres::RunOutcome::Completed
            || r.outcome == sagres::RunOutcome::CompletedWithErrors)
            << messenger.transcript().toStdString();
    }
    file = readAll(programas);
    EXPECT_TRUE(file.contains("0001NOME ALTERADO")) << file.toStdString();
    EXPECT_TRUE(file.contains("0002PROGRAMA NOVO")) << file.toStdString();
    EXPECT_EQ(file.count("\r\n"), 2);
}

// A relationship save meets a row another workstation holds: it gives up after its lock
// timeout, says which row and why, and stores nothing, not even the rows it could write.
TEST_F(ServerMode, RelationshipSaveMeetingALockedRowFailsWholeAfterTheTimeout)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    const db::ConnectParams p
        = createSchemaDatabase(QStringLiteral("REL") + year + QStringLiteral(".FDB"));
    commitAs(p,
        {
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', NULL)",
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2001', 'CONSIGNACOES INSS')",
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (10, '2001', 'S', 1, '211801', NULL, 'S')",
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (11, '2001', 'S', 1, '211802', '10000016', 'N')",
        });
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    writeTransferParams(data.path() + QLatin1Char('/'));

    db::Connection connection = db::Connection::open(p);
    ExtraRelations rel(
        connection, ExtraRelations::Mode::ReceitaExtra, data.path() + QLatin1Char('/'));
    rel.buildFilters();
    rel.load();
    ASSERT_EQ(rel.table().rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        const QString ficha = rel.table().text(r, QStringLiteral("FICHA"));
        ASSERT_TRUE(rel.setCode(r, QStringLiteral("100000") + ficha));
    }
    // The engine counts the wait in whole seconds from its own clock tick: 2 s waits between
    // 1 and 2 s, well below the 5 s a window waits.
    rel.setSaveLockTimeout(2);

    // Another workstation changes row 11 and has not ended its transaction.
    db::Connection product = db::Connection::open(p);
    db::Transaction held = product.begin();
    held.execute(QStringLiteral("UPDATE RECDIS SET TOTOR = 1 WHERE FICHA = 11"));

    RecordingMessenger messenger;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(rel.salvar(messenger));
    const qint64 waited = clock.elapsed();
    // It waited for the row, for the time it was given and not the window's 5 s.
    EXPECT_GE(waited, 900) << messenger.transcript().toStdString();
    EXPECT_LT(waited, (kSaveLockTimeoutSeconds - 1) * 1000 - 100);
    ASSERT_EQ(messenger.messages.size(), 1u);
    const QString text = messenger.last().text;
    EXPECT_EQ(messenger.last().icon, MessageIcon::Warning);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("As Alterações Não Foram Salvas! Nenhuma Informação foi Gravada.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ficha 11 (2001)"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ficha 10"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("lock"), Qt::CaseInsensitive)
        || text.contains(QStringLiteral("conflict"), Qt::CaseInsensitive))
        << text.toStdString();

    // Nothing half-saved: row 10, written before the save met row 11, is not stored either,
    // and the edits wait on screen.
    EXPECT_TRUE(
        scalar(p, QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 10")).isNull());
    EXPECT_EQ(scalar(p, QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 11"))
                  .toString()
                  .trimmed(),
        QStringLiteral("10000016"));
    EXPECT_TRUE(rel.table().isChanged(0));
    EXPECT_TRUE(rel.table().isChanged(1));

    // Once the other workstation is done, the same edits go through.
    held.commit();
    messenger.clear();
    EXPECT_TRUE(rel.salvar(messenger)) << messenger.transcript().toStdString();
    EXPECT_EQ(scalar(p, QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 10"))
                  .toString()
                  .trimmed(),
        QStringLiteral("10000010"));
    EXPECT_EQ(scalar(p, QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 11"))
                  .toString()
                  .trimmed(),
        QStringLiteral("10000011"));
    EXPECT_EQ(
        scalar(p, QStringLiteral("SELECT TOTOR FROM RECDIS WHERE FICHA = 11")).toDouble(), 1.0);
}
