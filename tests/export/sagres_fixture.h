/*
 * A throwaway SAGRES installation for the run tests. Each case copies a schema-only database built
 * once per process, writes the transfer settings into the exercise folder and inserts a fixed set
 * of rows. A run then goes through SagresRun restricted to files 1 to 13, with a MessageRecorder
 * standing in for the user, and the written files are read back from a temporary output folder by
 * name. SetUp must open conn before loadBase, and run refreshes both messenger and log, so a case
 * checks them after each run.
 */
#pragma once
// A small accounting database for the SAGRES run tests: exercise 2008, two entities, a
// journal that reaches March, and rows for files 1 to 13 (budget rows registered in January,
// accounts and budget changes in March).

#include "base/settings.h"
#include "db/embedded_sql.h"
#include "export/sagres_run.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace mirax::test {

// One message the run showed, kept in full so a case can check its title, text and icon.
struct ShownMessage
{
    QString title;
    QString text;
    MessageIcon icon;
};

// Keeps every message in the order shown. ask always answers false, so every question the run asks
// is refused.
class MessageRecorder : public Messenger
{
public:
    void show(const QString &title, const QString &text, MessageIcon icon) override
    {
        messages.push_back({title, text, icon});
    }
    bool ask(const QString &, const QString &) override { return false; }
    // An empty QString when nothing was shown, so a case may call it after a run that showed no
    // message.
    QString lastText() const { return messages.empty() ? QString() : messages.back().text; }
    std::vector<ShownMessage> messages;
};

// Pads or cuts as SAGRES fields are: expected records are written field by field.
inline QByteArray f(const QString &text, int width)
{
    // leftJustified with truncation both pads with blanks and cuts: f("AB", 4) is "AB  " and
    // f("ABCDE", 4) is "ABCD". The Latin-1 bytes are what the expected records compare against.
    return text.leftJustified(width, QLatin1Char(' '), true).toLatin1();
}
inline QByteArray f(const char *text, int width)
{
    // The literals are read as UTF-8, so accented text such as the fixture's names becomes single
    // Latin-1 bytes.
    return f(QString::fromUtf8(text), width);
}

class SagresFixture : public ::testing::Test
{
protected:
    // Each step needs the one before it: the temporary folders must exist before the exercise
    // folder is made, and the database file is copied there under the name ORBE2008.FDB. params
    // takes the schema database's settings with only the file path replaced. The owner read and
    // write permissions are set on the copy before it is opened.
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        ASSERT_TRUE(out.isValid());
        ASSERT_TRUE(dbDir.isValid());
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        // Each case works on its own copy of a database with the project's schema.
        params = schemaDatabase().params();
        params.database = dataFolder() + QStringLiteral("ORBE2008.FDB");
        ASSERT_TRUE(QFile::copy(schemaDatabase().path(), params.database));
        QFile::setPermissions(params.database, QFile::ReadOwner | QFile::WriteOwner);
        conn = db::Connection::open(params);
        // MiraxParam writes these transfer settings into the exercise folder. Every run in the
        // suite sees enteTrans 9999, camRecExtra " 4121 " with its blanks, camDepExtra 2199 and
        // licitacao "0".
        MiraxParam param(dataFolder());
        TransferParams t;
        t.enteTrans = QStringLiteral("9999");
        t.camRecExtra = QStringLiteral(" 4121 ");
        t.camDepExtra = QStringLiteral("2199");
        t.licitacao = QStringLiteral("0");
        ASSERT_TRUE(param.writeTransfer(t));
        loadBase();
    }

    // An installation's exercise folder: the database and MIRAXPARAM.ini side by side.
    QString home() const { return dbDir.path() + QLatin1Char('/'); }
    QString dataFolder() const { return home() + QStringLiteral("ARQ2008/"); }
    QString outFolder() const { return out.path() + QLatin1Char('/'); }

    // The project's schema (every db/*.sql file), built once for all cases.
    static TempDatabase &schemaDatabase()
    {
        // A function-local static, built on the first call and shared by every case in the
        // process. It loads each embedded SQL file in turn and closes its connection, and cases
        // then only copy its file.
        static std::unique_ptr<TempDatabase> schema = [] {
            auto db = std::make_unique<TempDatabase>(
                TempDatabase::Schema::Empty, QStringLiteral("SCHEMA.FDB"));
            for (const auto &entry : db::embeddedSql())
                db->loadSqlFile(entry.first);
            db->closeConnection();
            return db;
        }();
        return *schema;
    }

    void exec(const QString &sql)
    {
        // One transaction per statement, committed at once, so later reads in the case see the
        // row.
        db::Transaction tx = conn.begin();
        tx.execute(sql);
        tx.commit();
    }
    void execAll(const QStringList &sqls)
    {
        // All statements share one transaction, so one commit makes them visible together.
        db::Transaction tx = conn.begin();
        for (const QString &s : sqls)
            tx.execute(s);
        tx.commit();
    }

    // Entity 1 and unit 201 match the prefix that path() expects, and month 3 is March 2008.
    // skipInitial false lets the files that carry an initial-files skip rule be written as well.
    sagres::RunInput input(int month = 3) const
    {
        sagres::RunInput in;
        in.month = month;
        in.exercise = QStringLiteral("2008");
        in.nome = QStringLiteral("José da Silva");
        in.cpf = QStringLiteral("123.456.789-01");
        in.ato = QStringLiteral("2 - Decreto");
        in.caminho = out.path(); // no final separator: the run appends it
        in.empresa = QStringLiteral("1");
        in.unidade = QStringLiteral("201");
        in.skipInitial = false;
        in.consolidated = true;
        in.fullChart = false;
        in.dataFolder = dataFolder();
        return in;
    }

    sagres::RunResult run(const sagres::RunInput &in, sagres::RunObserver *observer = nullptr)
    {
        // Cleared first so lastText and messages hold only this run's messages. The log is copied
        // out of the SagresRun before it goes out of scope.
        messenger.messages.clear();
        sagres::SagresRun r(conn, messenger, observer, filesOneToThirteen());
        sagres::RunResult result = r.run(in);
        log = r.log();
        return result;
    }

    // The files these tests are about; the later files have tests of their own.
    static sagres::FileTable filesOneToThirteen()
    {
        // Copies the standard entries numbered 13 or below, so a run writes none of the later
        // files.
        sagres::FileTable table;
        const sagres::FileTable all = sagres::standardFileTable();
        for (const sagres::FileEntry &entry : all.files()) {
            if (entry.number <= 13)
                table.add(entry);
        }
        return table;
    }

    QString path(const QString &name, const QString &mm = QStringLiteral("03")) const
    {
        // The file name is unit 201, the two-digit month, exercise 2008 and the given name:
        // path(N) in March is the output folder followed by 201032008N.
        return outFolder() + QStringLiteral("201") + mm + QStringLiteral("2008") + name;
    }
    bool exists(const QString &name, const QString &mm = QStringLiteral("03")) const
    {
        return QFile::exists(path(name, mm));
    }
    QByteArray file(const QString &name, const QString &mm = QStringLiteral("03")) const
    {
        // A file that cannot be opened reads as <missing>, so an expectation fails on a visible
        // value rather than on an empty array.
        QFile fl(path(name, mm));
        if (!fl.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return fl.readAll();
    }

    // The base rows every test starts from.
    void loadBase()
    {
        // All base rows go in one transaction. There are two entities, the first with CODAUDESP
        // 201 and the second with none, and a single journal line dated 2008-03-31. Dates are
        // mostly January, with some in February and March, so the registered-in-month rules have
        // rows on both sides.
        execAll({
            "INSERT INTO CADCLI (CLNT1, MEXER, ENDERE, CGC, SECN) VALUES ('PREFEITURA MUNICIPAL "
            "DE TESTE', '2008', 'PRACA DA MATRIZ, 1', '06.553.000/0001-00', 'MARIA')",
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201)",
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (2, 'FUNDO DE SAUDE', NULL)",
            "INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, EMPRESA) VALUES (1, '311101', "
            "'2008-03-31', 1)",
            // file 1
            "INSERT INTO PPA_CADASTRO (ID, MODULO, TIPO_LANC, LEI, DTAPROV) VALUES (1, 'PPA', "
            "'NV', '123', '2005-12-20')",
            "INSERT INTO PPA_CADASTRO (ID, MODULO, TIPO_LANC, LEI, DTAPROV) VALUES (2, 'LDO', "
            "'NV', '45', '2007-06-30')",
            "INSERT INTO PPA_CADASTRO (ID, MODULO, TIPO_LANC, LEI, DTAPROV) VALUES (3, 'PPA', "
            "'AL', '999', '2006-01-01')",
            // file 2
            "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('102001', 'Secretaria de "
            "Saúde', '2008-01-10')",
            "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('102002', NULL, "
            "'2008-01-11')",
            "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('103001', 'Secretaria de "
            "Obras', '2008-03-02')",
            // file 3
            "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0001', 'Gestão "
            "Administrativa', '2008-01-05')",
            "INSERT INTO PPATABPROGRAMAS (PROGRAMA, OBJETIVOS) VALUES ('0001', 'Manter a "
            "máquina')",
            "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0002', '"
                + QString(100, QLatin1Char('N')) + "', '2008-01-06')",
            // file 4
            "INSERT INTO TABPROJATIV (PROJATIV, NOME, DT_INSERIR) VALUES ('2001', 'Manutenção "
            "da Secretaria', '2008-01-07')",
            "INSERT INTO TABPROJATIV (PROJATIV, NOME, DT_INSERIR) VALUES ('0001', '', "
            "'2008-01-07')",
            "INSERT INTO TABPROJATIV (PROJATIV, NOME, DT_INSERIR) VALUES ('1001', 'Construção de "
            "Posto', '2008-03-07')",
            // file 5 (and 12)
            "INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, "
            "GRUPO, MODALIDADE, ELEMENTO, DOTAC, EXTRA, EMPRESA, DT_INSERIR) VALUES (1, '102001', "
            "'10', '301', '0001', '2001', '3', '3', '90', '39', 1500.50, 'N', 1, '2008-01-02')",
            "INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, "
            "GRUPO, MODALIDADE, ELEMENTO, DOTAC, EXTRA, EMPRESA, DT_INSERIR) VALUES (2, '102001', "
            "'10', '301', '0001', '2001', '3', '3', '90', '39', 500.00, 'N', 1, '2008-01-02')",
            "INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, "
            "GRUPO, MODALIDADE, ELEMENTO, DOTAC, EXTRA, EMPRESA, DT_INSERIR) VALUES (3, '102001', "
            "'10', '301', '0001', '2001', '3', '3', '90', '30', -10.00, 'N', 1, '2008-01-02')",
            "INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, "
            "GRUPO, MODALIDADE, ELEMENTO, DOTAC, EXTRA, EMPRESA, CREDITO, DT_INSERIR) VALUES (4, "
            "'102001', '10', '302', '0001', '1001', '4', '4', '90', '52', 0, 'N', 2, 'ES', "
            "'2008-03-01')",
            // file 6
            "INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES (1, "
            "'311101', 'Banco do Brasil S/A', 'D', '2008-01-03')",
            "INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES (1, "
            "'241000', 'Abc', 'C', '2008-01-03')",
            "INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES (2, "
            "'911000', 'Conta de Compensação', 'X', '2008-01-04')",
            "INSERT INTO CONPLA_FUNCAO (BALCO, FUNCAO, FUNCIONAMENTO) VALUES ('311101', "
            "'Registra o banco', NULL)",
            // file 7
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
            "('000012345', '001', '1234', 'Conta Movimento', '111201', 1, '2008-03-10')",
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
            "('000099999', '104', '', 'CX', '111202', 2, '2008-03-11')",
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
            "('000077777', '001', '1', 'Caixa Geral', '311101', 1, '2008-03-05')",
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
            "('000055555', '001', '2', 'Conta Antiga', '111203', 1, '2008-02-01')",
            // files 8 and 11
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00.00', 'IPTU')",
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1113.05.00.00', 'ISS')",
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO_TCE, EXP_TCE, TOTOR) VALUES "
            "(10, '1112.02.00.00', 'N', 1, '11120200', 'S', 50000.00)",
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO_TCE, EXP_TCE, TOTOR) VALUES "
            "(11, '1113.05.00.00', 'N', 2, NULL, 'N', 1000.00)",
            // file 9
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2001', 'Consignações')",
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2002', 'Transferência da Câmara')",
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) VALUES "
            "(20, '2001', 'S', 1, '211201', '1234567', 'S')",
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) VALUES "
            "(21, '2002', 'S', 1, '412101', NULL, 'S')",
            // file 10
            "INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) VALUES "
            "(30, '102001', 'S', 1, '211801', '7654321', 'S')",
            "INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) VALUES "
            "(31, '102001', 'S', 1, '219901', NULL, 'S')",
            "INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) VALUES "
            "(32, '102001', 'S', 2, '211802', NULL, 'N')",
            // files 12 and 13
            "INSERT INTO CADDECRETO (DECRETO, LEI, DTLAN) VALUES (15, 120, '2008-03-15')",
            "INSERT INTO CADDECRETO (DECRETO, LEI, DTLAN) VALUES (16, NULL, '2008-03-20')",
            "INSERT INTO CADDECRETO (DECRETO, LEI, DTLAN) VALUES (17, 130, '2008-02-10')",
            "INSERT INTO DESALD (ID, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (1, 1, 15, 1, "
            "300.00, '2008-03-15')",
            "INSERT INTO DESALD (ID, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (2, 3, 15, 4, "
            "-100.00, '2008-03-16')",
            "INSERT INTO DESALD (ID, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (3, 4, 16, 1, "
            "-50.00, '2008-03-20')",
            "INSERT INTO DESALD (ID, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (4, 4, 16, 9, "
            "20.00, '2008-03-20')",
            "INSERT INTO DESALD (ID, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (5, 1, 17, 2, "
            "70.00, '2008-02-10')",
        });
    }

    // Holds the installation: ARQ2008 with the copied database and its parameter file.
    QTemporaryDir dbDir;
    // The connection settings of this case's copy; they differ from the schema database's only in
    // the path.
    db::ConnectParams params;
    db::Connection conn;
    // The output folder passed to the run as caminho, without a final separator.
    QTemporaryDir out;
    MessageRecorder messenger;
    // The log of the last run(), copied from the SagresRun before it is destroyed.
    QStringList log;
};

} // namespace mirax::test
