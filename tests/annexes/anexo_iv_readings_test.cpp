// Anexo IV's readings grouped by month give, month by month, what one reading per month gives:
// each runs side by side with the reading it replaces, on small books built to tell them apart
// (payments of the commitment's own month, of earlier and later months, parcels, reversals, a
// commitment without a date, two entities, a NULL fund link, the first and last day of a
// month) and on the demo's books.

#include "annex_fixture.h"

#include "annexes/anexo_iv.h"
#include "db/demo.h"
#include "report/formats.h"

#include <QTemporaryDir>

using namespace mirax;
using namespace mirax::annexes;

namespace {

using P = std::vector<db::Param>;
const db::Param null = db::Null {};

AnnexSelection selection(int m, int variant)
{
    AnnexSelection s;
    s.monthNumber = m;
    s.year = QStringLiteral("2008");
    s.tituloAnexos = tituloAnexos(s.year);
    if (variant == 1)
        s.codEmp = QStringLiteral("01");
    if (variant == 2) {
        s.group = QStringLiteral("001");
        s.code = QStringLiteral("001");
    }
    return s;
}

// The row's month and year values of the expenditure side, in cents.
std::pair<qint64, qint64> row(const report::DataSet &rows, const QString &balco)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, QStringLiteral("balco")).toString() == balco)
            return {report::toCents(rows.value(r, QStringLiteral("Valor2")).toDouble()),
                report::toCents(rows.value(r, QStringLiteral("Valor3")).toDouble())};
    ADD_FAILURE() << balco.toStdString();
    return {0, 0};
}

// Commitments of other months paid in month i, read as one statement per month.
qint64 otherMonthsPaidIn(db::Connection &conn, int i, int variant)
{
    const QString m = QString::number(i);
    const QString e4 = variant == 1 ? QStringLiteral(" AND F.EMPRESA = '01'") : QString();
    const QString vx = variant == 2
        ? QStringLiteral(" AND (X.VINGRUPO LIKE '001%' AND X.VINCODIGO LIKE '001%')")
        : QStringLiteral(" AND (X.VINGRUPO LIKE '%' AND X.VINCODIGO LIKE '%')");
    db::Transaction tx = conn.begin();
    qint64 sum = 0;
    db::Cursor c = tx.query(
        "SELECT SUM(X.VAPAG)VAPAG FROM VIEWVAPAG X INNER JOIN DESPES ON DESPES.PKEMP=X.PKEMP "
        "INNER JOIN DESDIS F ON F.FICHA=X.FICHA WHERE  EXTRACT(MONTH FROM X.DTPAG)="
        + m + " AND F.EXTRA='N'AND X.VAPAG>0 AND (EXTRACT(MONTH FROM DESPES.DATAE)<" + m
        + "  OR EXTRACT(MONTH FROM DESPES.DATAE)>" + m + ") " + e4 + " " + vx);
    while (c.next())
        sum += c.cents(0);
    return sum;
}

// For every month M in months, the statement's "2331" row against the month-by-month sums.
void expectOtherMonthsPaid(db::Connection &conn, const std::vector<int> &months)
{
    for (int variant = 0; variant < 3; ++variant) {
        std::vector<qint64> w(13, 0);
        for (int i = 1; i <= 12; ++i)
            w[size_t(i)] = otherMonthsPaidIn(conn, i, variant);
        for (int m : months) {
            qint64 year = 0;
            for (int i = 1; i <= m; ++i)
                year += w[size_t(i)];
            const AnexoIVData d = computeAnexoIV(conn, selection(m, variant));
            EXPECT_EQ(row(*d.despesa, QStringLiteral("2331")), std::pair(w[size_t(m)], year))
                << "month " << m << " variant " << variant;
        }
    }
}

} // namespace

TEST(AnexoIVReadings, OtherMonthsPaidOnBooksBuiltToBreakTheGrouping)
{
    test::TempDatabase db(test::TempDatabase::Schema::Project);
    {
        db::Transaction tx = db.connection().begin();
        const auto run = [&](const char *sql, const P &params = {}) {
            tx.execute(QString::fromUtf8(sql), params);
        };
        const auto s = [](const char *t) { return db::Param(QString::fromUtf8(t)); };
        run("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA MUNICIPAL DE VILA NOVA', "
            "'2008')");
        run("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
        run("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA')");
        const char *desdis = "INSERT INTO DESDIS (FICHA, CFPRO, EXTRA, EMPRESA, BALCO, VINGRUPO, "
                             "VINCODIGO) VALUES (?,?,?,?,?,?,?)";
        run(desdis, {1, s("04.122.0002.2003"), s("N"), 1, s("331100"), s("001"), s("001")});
        run(desdis, {2, s("10.301.0005.2010"), s("N"), 2, s("331100"), s("001"), s("001")});
        run(desdis, {3, null, s("S"), 1, s("323101"), s("001"), s("001")});
        const char *despes
            = "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, DATAE, VADEM, VAPAG, DTPAG, "
              "SUBEM, VINGRUPO, VINCODIGO) VALUES (?,?,?,?,?,?,?,?,?,?,?)";
        const auto commitment
            = [&](int pk, int ficha, db::Param datae, double vapag, db::Param dtpag, int subem,
                  db::Param g = QStringLiteral("001"), db::Param c = QStringLiteral("001")) {
                  run(despes, {pk, null, pk, ficha, datae, 1000.0, vapag, dtpag, subem, g, c});
              };
        // Paid in the commitment's own month: never counted.
        commitment(1, 1, QDate(2008, 3, 5), 100.10, QDate(2008, 3, 31), 0);
        // Earlier and later months, on the first and last day of a month.
        commitment(2, 1, QDate(2008, 1, 31), 200.20, QDate(2008, 2, 1), 0);
        commitment(3, 1, QDate(2008, 12, 1), 300.30, QDate(2008, 1, 1), 0);
        commitment(4, 2, QDate(2007, 11, 30), 400.40, QDate(2008, 12, 31), 0);
        commitment(5, 1, QDate(2008, 6, 15), 50.05, QDate(2008, 12, 31), 0);
        // Two identical payments of the same month both count.
        commitment(6, 2, QDate(2008, 4, 1), 11.11, QDate(2008, 5, 2), 0);
        commitment(7, 2, QDate(2008, 4, 1), 11.11, QDate(2008, 5, 2), 0);
        // Without a commitment date: never counted.
        commitment(8, 1, null, 77.77, QDate(2008, 5, 3), 0);
        // Reversed payment: left out (only positive payments count).
        commitment(9, 1, QDate(2008, 1, 5), -20.00, QDate(2008, 5, 4), 0);
        // NULL fund link; extra-budget line.
        commitment(10, 1, QDate(2008, 1, 5), 33.33, QDate(2008, 5, 5), 0, null, null);
        commitment(11, 3, QDate(2008, 1, 5), 44.44, QDate(2008, 5, 6), 0);
        // By parcels: one in the commitment's month, two in later months, one reversed.
        commitment(12, 1, QDate(2008, 2, 10), 0.0, null, 1);
        commitment(13, 2, QDate(2008, 7, 10), 0.0, null, 1, s("002"), s("001"));
        const char *dessub
            = "INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) VALUES (?,?,?,?,?)";
        run(dessub, {12, 1, 100.0, 10.01, QDate(2008, 2, 28)});
        run(dessub, {12, 2, 100.0, 20.02, QDate(2008, 3, 1)});
        run(dessub, {12, 3, 100.0, 30.03, QDate(2008, 12, 31)});
        run(dessub, {12, 4, 100.0, -5.00, QDate(2008, 3, 2)});
        run(dessub, {13, 1, 100.0, 60.06, QDate(2008, 8, 1)});
        run(dessub, {13, 2, 100.0, 70.07, QDate(2008, 6, 30)});
        tx.commit();
    }
    expectOtherMonthsPaid(db.connection(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // The books do tell the readings apart: months with and without such payments.
    EXPECT_NE(otherMonthsPaidIn(db.connection(), 5, 0), 0);
    EXPECT_EQ(otherMonthsPaidIn(db.connection(), 4, 0), 0);
}

TEST(AnexoIVReadings, OtherMonthsPaidOnTheDemoBooks)
{
    QTemporaryDir dir;
    const QString database
        = db::createDemoInstallation(dir.filePath(QStringLiteral("orbe")), {}).database;
    db::ConnectParams p;
    p.database = database;
    p.user = QStringLiteral("ADMORBE8");
    p.password = QStringLiteral("tavu");
    db::Connection conn = db::Connection::open(p);
    expectOtherMonthsPaid(conn, {1, 3, 12});
}
