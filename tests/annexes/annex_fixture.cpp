/*
 * Builds the shared database for the annex tests and provides helpers for them. SetUpTestSuite
 * creates a TempDatabase with the project schema and fills it in one transaction. It adds the
 * client record, three entities, bank accounts and their movements, store units, cost centres,
 * items, requisitions and their lines, and fund link groups and codes, and then commits. The other
 * helpers render a report to a temporary PDF and read its text, open a new demo installation's
 * database, and build a one-month annex selection.
 */
#include "annex_fixture.h"

#include "db/demo.h"
#include "support/pdf_tools.h"

namespace mirax::test {

// Shared by the suites derived from AnnexDatabase. AnnexCommand closes its connection and copies
// its file.
std::unique_ptr<TempDatabase> AnnexDatabase::s_db;

namespace {

// Runs one statement in tx with positional parameters. The SQL text is read as UTF-8 so accented
// names are stored intact.
void run(db::Transaction &tx, const char *sql, const std::vector<db::Param> &params = {})
{
    tx.execute(QString::fromUtf8(sql), params);
}

} // namespace

void AnnexDatabase::SetUpTestSuite()
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    s_db = std::make_unique<TempDatabase>(TempDatabase::Schema::Project);
    // Every insert goes into this one transaction, and none is committed until the end.
    db::Transaction tx = s_db->connection().begin();
    // The only CADCLI row; the trace test expects one row per read of it.
    run(tx,
        "INSERT INTO CADCLI (CLNT1, MEXER, AUTORIZN, AUTORIZC, CONN, CON, TESN, TES) VALUES "
        "('PREFEITURA MUNICIPAL DE VILA NOVA', '2008', 'João da Silva', 'Prefeito Municipal', "
        "'Maria Souza', 'CRC-PI 1234', 'José Lima', 'Tesoureiro')");
    run(tx,
        "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL DE VILA NOVA')");
    run(tx, "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CÂMARA MUNICIPAL DE VILA NOVA')");
    run(tx, "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (10, 'FUNDO MUNICIPAL DE SAÚDE')");

    // Bank accounts: two of entity 1, one of entity 2, one without a fund link (never listed),
    // one cash account (the reconciliation leaves it out).
    run(tx, "INSERT INTO BANCOS (BANCO, NOME) VALUES ('001', 'BANCO DO BRASIL S.A.')");
    // The placeholders are, in order: account, bank, fund name, BALCO, entity, TIPO, link group
    // and link code.
    const char *acc = "INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO, EMPRESA, TIPO, VINGRUPO, "
                      "VINCODIGO) VALUES (?,?,?,?,?,?,?,?)";
    using P = std::vector<db::Param>;
    run(tx, acc,
        P {QString("1001-1"), QString("001"), QString("FPM"), QString("311201"), 1, QString("01"),
            QString("001"), QString("001")});
    run(tx, acc,
        P {QString("1002-2"), QString("001"), QString("FUNDEB"), QString("311201"), 1,
            QString("02"), QString("002"), QString("010")});
    // 2001-1 has a null TIPO.
    run(tx, acc,
        P {QString("2001-1"), QString("001"), QString("CAMARA"), QString("311201"), 2, db::Null {},
            QString("001"), QString("002")});
    // 1003-3 has no link group or code.
    run(tx, acc,
        P {QString("1003-3"), QString("001"), QString("SAUDE"), QString("311201"), 10,
            QString("01"), db::Null {}, db::Null {}});
    // 0000-0 is the cash account; it differs from the others in BALCO, 311101 against 311201.
    run(tx, acc,
        P {QString("0000-0"), QString("001"), QString("CAIXA"), QString("311101"), 1, QString("01"),
            QString("001"), QString("001")});
    // The columns are order, account, date, cheque, credit, debit and reconciliation date. For
    // 1001-1, the February credit of 10000 is reconciled, and March moves the balance by -1500,
    // -250.5 and +1234.56, to 9484.06.
    const char *mov = "INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CHEQN, CREDI, DEBIT, DTCONC) "
                      "VALUES (?,?,?,?,?,?,?)";
    run(tx, mov,
        P {1, QString("1001-1"), QDate(2008, 2, 10), db::Null {}, 10000.0, 0.0,
            QDate(2008, 2, 11)});
    run(tx, mov,
        P {2, QString("1001-1"), QDate(2008, 3, 5), QString("850001"), 0.0, 1500.0, db::Null {}});
    run(tx, mov,
        P {3, QString("1001-1"), QDate(2008, 3, 20), QString("850002"), 0.0, 250.5,
            QDate(2008, 4, 2)});
    run(tx, mov,
        P {4, QString("1001-1"), QDate(2008, 3, 30), db::Null {}, 1234.56, 0.0, db::Null {}});
    // This April cheque falls after March and only counts for later months.
    run(tx, mov,
        P {5, QString("1001-1"), QDate(2008, 4, 5), QString("850003"), 0.0, 99.0, db::Null {}});
    run(tx, mov,
        P {6, QString("1002-2"), QDate(2008, 3, 1), db::Null {}, 500.0, 0.0, QDate(2008, 3, 2)});
    run(tx, mov,
        P {7, QString("2001-1"), QDate(2008, 1, 15), db::Null {}, 2000.0, 0.0, db::Null {}});
    run(tx, mov,
        P {8, QString("1003-3"), QDate(2008, 1, 15), db::Null {}, 700.0, 0.0, db::Null {}});

    // Stores: two units/sectors of two entities, three cost centres, four items (two of them
    // with the same description).
    run(tx,
        "INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000011', "
        "'SECRETARIA DE ADMINISTRAÇÃO', 'ANA', 1)");
    run(tx,
        "INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000012', "
        "'SECRETARIA DE SAÚDE', 'RUI', 2)");
    run(tx,
        "INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (1, 'ADM - SEDE', "
        "'000000011')");
    run(tx,
        "INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (2, 'ADM - POSTO', "
        "'000000011')");
    run(tx,
        "INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (3, 'SAÚDE - SEDE', "
        "'000000012')");
    run(tx,
        "INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('00000000001', 'PAPEL A4', 'RESMA')");
    run(tx, "INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('00000000002', 'LÁPIS', 'UND')");
    run(tx, "INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('00000000003', 'LÁPIS', 'UND')");
    run(tx, "INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('00000000004', 'CANETA', 'UND')");
    // Entries have ENTR S, SAID N and a DTPAG date. Exits have the opposite flags and a null
    // DTPAG.
    const char *req = "INSERT INTO REQUI (REQUI, DATAE, DTPAG, ENTR, SAID) VALUES (?,?,?,?,?)";
    run(tx, req, P {1, QDate(2008, 1, 1), QDate(2008, 1, 1), QString("S"), QString("N")});
    run(tx, req, P {2, QDate(2008, 2, 10), QDate(2008, 2, 10), QString("S"), QString("N")});
    run(tx, req, P {3, QDate(2008, 3, 5), QDate(2008, 3, 5), QString("S"), QString("N")});
    run(tx, req, P {4, QDate(2008, 3, 10), db::Null {}, QString("N"), QString("S")});
    run(tx, req, P {5, QDate(2008, 3, 15), db::Null {}, QString("N"), QString("S")});
    run(tx, req, P {6, QDate(2008, 12, 20), QDate(2008, 12, 20), QString("S"), QString("N")});
    // Entry lines fill QUAN1 and VATO1. Exit lines fill only QUAN2, with a value of 0.
    const char *item = "INSERT INTO ICADREQ (REQUI, ITEM, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) "
                       "VALUES (?,?,?,?,?,?,?)";
    run(tx, item, P {1, 1, QString("00000000001"), 1, 10.0, 0.0, 100.0});
    run(tx, item, P {2, 1, QString("00000000001"), 1, 20.0, 0.0, 220.0});
    run(tx, item, P {2, 2, QString("00000000002"), 1, 50.0, 0.0, 25.0});
    // The February entry of item 00000000003, whose March row WritesPdfAndSheet checks.
    run(tx, item, P {2, 3, QString("00000000003"), 3, 30.0, 0.0, 30.0});
    run(tx, item, P {2, 4, QString("00000000004"), 1, 5.0, 0.0, 10.0});
    run(tx, item, P {3, 1, QString("00000000001"), 1, 12.0, 0.0, 1500.0});
    run(tx, item, P {3, 2, QString("00000000003"), 3, 6.0, 0.0, 48.0});
    run(tx, item, P {4, 1, QString("00000000001"), 1, 0.0, 8.0, 0.0});
    // The same item leaves through cost centre 2, the unit's second centre.
    run(tx, item, P {4, 2, QString("00000000001"), 2, 0.0, 4.0, 0.0});
    run(tx, item, P {4, 3, QString("00000000002"), 1, 0.0, 7.0, 0.0});
    run(tx, item, P {4, 4, QString("00000000003"), 3, 0.0, 5.0, 0.0});
    // The only requisition line with cost centre 2 besides the one above.
    run(tx, item, P {5, 1, QString("00000000002"), 2, 0.0, 3.0, 0.0});
    run(tx, item, P {6, 1, QString("00000000004"), 1, 2.0, 0.0, 4.0}); // the year's last month

    // Fund links.
    run(tx, "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'RECURSOS ORDINÁRIOS')");
    run(tx, "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('002', 'EDUCAÇÃO')");
    run(tx,
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('001', '001', "
        "'LIVRES')");
    run(tx,
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('001', '002', "
        "'LEGISLATIVO')");
    run(tx,
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('002', '010', "
        "'FUNDEB 60%')");
    run(tx,
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('002', '020', "
        "'FUNDEB 40%')");
    // Group 009 has no VINGRUPO row, so this code's group has no name.
    run(tx,
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('009', '001', "
        "'SEM GRUPO')");
    tx.commit();
}

// Writes the pages to a.pdf in a temporary folder and returns its laid-out text. If writing fails,
// it records a failure that does not stop the test, with the writer's message, and returns an
// empty string. The folder goes when dir leaves scope, after the text has been read.
QString pdfText(const report::RenderedReport &pages)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
    QString error;
    if (!report::writePdf(pages, pdf, &error)) {
        ADD_FAILURE() << error.toStdString();
        return QString();
    }
    return QString::fromUtf8(pdfLayoutText(pdf));
}

// Creates a demo installation under dir/orbe and connects to its database with fixed credentials.
// The installation lasts only as long as dir.
db::Connection openDemoBooks(const QTemporaryDir &dir)
{
    db::ConnectParams p;
    p.database = db::createDemoInstallation(dir.filePath(QStringLiteral("orbe")), {}).database;
    p.user = QStringLiteral("ADMORBE8");
    p.password = QStringLiteral("tavu");
    return db::Connection::open(p);
}

// The period and the annex titles come from month and year. An empty entity string leaves the
// entity unset, and "1" gives Entity {1}. group and code are copied as given, even when empty.
annexes::AnnexSelection monthSelection(
    int month, const char *entity, const char *group, const char *code, const char *year)
{
    annexes::AnnexSelection s;
    s.period = periodFor(month, QString::fromLatin1(year));
    s.tituloAnexos = annexes::tituloAnexos(QString::fromLatin1(year));
    if (*entity)
        s.entity = Entity {QString::fromLatin1(entity).toInt()};
    s.group = QString::fromLatin1(group);
    s.code = QString::fromLatin1(code);
    return s;
}

} // namespace mirax::test
