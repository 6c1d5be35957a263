// CALCULA_APAGAR sums the commitments, their reversals and their parcels in one reading each,
// no longer looking up every commitment's reversals and parcels: it runs side by side with the
// form it had before, created under another name in the same fresh database (so neither keeps
// a plan from an earlier attachment), and both return the same rows, values and order at many
// dates, on small books built to tell them apart and on the demo's books.

#include <gtest/gtest.h>

#include "base/db/database.h"
#include "db/demo.h"
#include "support/test_database.h"

#include <QTemporaryDir>

using namespace mirax;
using namespace mirax::db;

namespace {

using P = std::vector<Param>;
const Param null = Null {};

// The procedure as it read before: two lookups per commitment, whose date conditions left the
// date indexes open to the engine.
const char *const kPriorProcedure = R"(
CREATE PROCEDURE CALCULA_APAGAR_PRIOR (DTFIM DATE)
RETURNS (
    PKEMP INTEGER,
    FICHA INTEGER,
    NEMPG INTEGER,
    CATEC VARCHAR(13),
    VADEM NUMERIC(15,2),
    APAGAR NUMERIC(15,2))
AS
DECLARE VARIABLE ANULADO NUMERIC(15,2);
DECLARE VARIABLE PAGO NUMERIC(15,2);
DECLARE VARIABLE PAGOSUB NUMERIC(15,2);
BEGIN
    FOR SELECT D.PKEMP, D.FICHA, D.NEMPG, D.CATEC, D.VADEM,
               CASE WHEN D.SUBEM = 0 AND D.DTPAG <= :DTFIM THEN COALESCE(D.VAPAG, 0) ELSE 0 END
          FROM DESPES D
         WHERE D.PKEMPA IS NULL AND D.VADEM > 0 AND D.DATAE <= :DTFIM
         ORDER BY D.NEMPG, D.PKEMP
          INTO :PKEMP, :FICHA, :NEMPG, :CATEC, :VADEM, :PAGO
    DO BEGIN
        SELECT COALESCE(SUM(A.VADEM), 0) FROM DESPES A
         WHERE A.PKEMPA = :PKEMP AND A.DATAE <= :DTFIM
          INTO :ANULADO;
        SELECT COALESCE(SUM(S.VAPAG), 0) FROM DESSUB S
         WHERE S.PKEMP = :PKEMP AND S.DTPAG <= :DTFIM
          INTO :PAGOSUB;
        VADEM = VADEM + ANULADO;
        APAGAR = VADEM - PAGO - PAGOSUB;
        IF (APAGAR <> 0) THEN SUSPEND;
    END
END
)";

void addPriorProcedure(Connection &conn)
{
    Transaction tx = conn.begin();
    tx.execute(QString::fromLatin1(kPriorProcedure));
    tx.commit();
}

// Every row of a procedure's result as text, NULLs marked, in the order returned.
std::vector<QStringList> rowsOf(Connection &conn, const QString &procedure, const QDate &date)
{
    std::vector<QStringList> out;
    Transaction tx = conn.begin(TxOptions::snapshotReadOnly());
    Cursor c
        = tx.query(QStringLiteral("SELECT PKEMP, FICHA, NEMPG, CATEC, VADEM, APAGAR FROM %1(?)")
                       .arg(procedure),
            {date});
    while (c.next()) {
        QStringList row;
        for (int i = 0; i < c.columnCount(); ++i)
            row << (c.isNull(i) ? QStringLiteral("<null>") : c.text(i));
        out.push_back(row);
    }
    tx.commit();
    return out;
}

// Both forms at each date: the same rows in the same order. Returns how many rows were seen,
// so that a caller can tell the books gave something to compare.
size_t expectSameRows(Connection &conn, const std::vector<QDate> &dates)
{
    size_t seen = 0;
    for (const QDate &d : dates) {
        const auto prior = rowsOf(conn, QStringLiteral("CALCULA_APAGAR_PRIOR"), d);
        const auto now = rowsOf(conn, QStringLiteral("CALCULA_APAGAR"), d);
        EXPECT_EQ(now.size(), prior.size()) << d.toString(Qt::ISODate).toStdString();
        for (size_t i = 0; i < std::min(now.size(), prior.size()); ++i)
            EXPECT_EQ(now[i], prior[i]) << d.toString(Qt::ISODate).toStdString() << " row " << i;
        seen += now.size();
    }
    return seen;
}

std::vector<QDate> monthEnds(int year)
{
    std::vector<QDate> out;
    for (int m = 1; m <= 12; ++m)
        out.push_back(QDate(year, m, 1).addMonths(1).addDays(-1));
    return out;
}

} // namespace

TEST(UnpaidCommitments, SameRowsAsBeforeOnBooksBuiltToBreakThem)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    test::TempDatabase database(test::TempDatabase::Schema::Project);
    Connection &conn = database.connection();
    addPriorProcedure(conn);
    {
        Transaction tx = conn.begin();
        // Two entities' appropriations.
        const QString dis = QStringLiteral(
            "INSERT INTO DESDIS (FICHA, EXTRA, EMPRESA, VINGRUPO, VINCODIGO) VALUES (?, 'N', ?, "
            "'001', '001')");
        tx.execute(dis, P {1, 1});
        tx.execute(dis, P {2, 2});
        const QString emp = QStringLiteral(
            "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, DATAE, VADEM, VAPAG, DTPAG, SUBEM, "
            "CATEC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const auto add = [&](int pk, Param pka, int nempg, int ficha, Param datae, Param vadem,
                             Param vapag, Param dtpag, Param subem, Param catec) {
            tx.execute(emp, P {pk, pka, nempg, ficha, datae, vadem, vapag, dtpag, subem, catec});
        };
        const QString el = QStringLiteral("3.3.90.30.00");
        // 1: paid on the last day of March; reversed on that day, on 1 April, and without a
        // date; a reversal of the reversal.
        add(1, null, 5, 1, QDate(2008, 3, 10), 1000.0, 300.0, QDate(2008, 3, 31), 0, el);
        add(2, 1, 6, 1, QDate(2008, 3, 31), -100.0, 0.0, null, 0, el);
        add(3, 1, 7, 1, QDate(2008, 4, 1), -50.0, 0.0, null, 0, el);
        add(20, 1, 8, 1, null, -25.0, 0.0, null, 0, el);
        add(21, 2, 9, 1, QDate(2008, 3, 31), 10.0, 0.0, null, 0, el);
        // 4: the same number as 1 (order by key); parcels paid on 1 March, without a date and
        // in May; its own VAPAG is not counted since it has parcels; a parcel without a value.
        add(4, null, 5, 2, QDate(2008, 1, 1), 500.0, 999.0, QDate(2008, 3, 1), 3, null);
        const QString sub = QStringLiteral(
            "INSERT INTO DESSUB (PKEMP, NUMSUB, VAPAG, DTPAG) VALUES (?, ?, ?, ?)");
        tx.execute(sub, P {4, 1, 100.0, QDate(2008, 3, 1)});
        tx.execute(sub, P {4, 2, 100.0, null});
        tx.execute(sub, P {4, 3, 150.0, QDate(2008, 5, 1)});
        tx.execute(sub, P {4, 4, null, QDate(2008, 2, 1)});
        // 5: paid as a whole and in a parcel too; 6: no value; 7: a negative value without a
        // reversed commitment; 8: no date.
        add(5, null, 2, 1, QDate(2008, 2, 29), 800.0, 200.0, QDate(2008, 2, 29), 0, el);
        tx.execute(sub, P {5, 1, 50.0, QDate(2008, 12, 31)});
        add(6, null, 3, 1, QDate(2008, 1, 2), 0.0, 0.0, null, 0, el);
        add(7, null, 4, 2, QDate(2008, 1, 2), -70.0, 0.0, null, 0, el);
        add(8, null, 10, 2, null, 90.0, 0.0, null, 0, el);
        // 9: paid in full in June (gone from then on); 10: paid more than committed; 11: a paid
        // value without a date, and one with a NULL value; 12: SUBEM unknown.
        add(9, null, 11, 1, QDate(2008, 6, 1), 400.0, 400.0, QDate(2008, 6, 30), 0, el);
        add(10, null, 12, 2, QDate(2008, 7, 1), 100.0, 150.0, QDate(2008, 7, 1), 0, el);
        add(11, null, 13, 1, QDate(2008, 8, 1), 60.0, 60.0, null, 0, el);
        add(13, null, 14, 1, QDate(2008, 8, 1), 60.0, null, QDate(2008, 8, 2), 0, el);
        add(12, null, 15, 2, QDate(2008, 9, 1), 70.0, 70.0, QDate(2008, 9, 2), null, el);
        // 14: committed on the last day of the year, reversed whole the same day; 15: a
        // reversal dated before its commitment; 16: committed in the next year.
        add(14, null, 16, 1, QDate(2008, 12, 31), 30.0, 0.0, null, 0, el);
        add(22, 14, 17, 1, QDate(2008, 12, 31), -30.0, 0.0, null, 0, el);
        add(15, null, 18, 1, QDate(2008, 5, 10), 45.0, 0.0, null, 0, el);
        add(23, 15, 19, 1, QDate(2008, 5, 1), -5.0, 0.0, null, 0, el);
        add(16, null, 20, 1, QDate(2009, 1, 1), 45.0, 0.0, null, 0, el);
        add(24, 16, 21, 1, QDate(2008, 12, 1), -5.0, 0.0, null, 0, el);
        // 17: an element with a trailing blank, reversed without a value; parcels of a
        // reversal and of a commitment that does not exist; a reversal of the negative 7 and a
        // parcel of the empty 6.
        add(17, null, 22, 2, QDate(2008, 2, 1), 80.0, 0.0, null, 0, QStringLiteral("3.3.90.39 "));
        add(25, 17, 23, 2, QDate(2008, 2, 2), null, 0.0, null, 0, el);
        tx.execute(sub, P {2, 1, 40.0, QDate(2008, 3, 1)});
        tx.execute(sub, P {999, 1, 40.0, QDate(2008, 3, 1)});
        add(26, 7, 24, 2, QDate(2008, 1, 3), 30.0, 0.0, null, 0, el);
        tx.execute(sub, P {6, 1, 10.0, QDate(2008, 1, 5)});
        tx.commit();
    }
    std::vector<QDate> dates = monthEnds(2008);
    for (const QDate &d : {QDate(2007, 12, 31), QDate(2008, 1, 1), QDate(2008, 3, 1),
             QDate(2008, 3, 30), QDate(2008, 4, 1), QDate(2008, 5, 5), QDate(2009, 1, 1)})
        dates.push_back(d);
    EXPECT_GT(expectSameRows(conn, dates), 50u);

    // What the March end holds, read by hand: the reversals up to the day and the payments up
    // to the day count, the rest does not.
    const auto march = rowsOf(conn, QStringLiteral("CALCULA_APAGAR"), QDate(2008, 3, 31));
    ASSERT_EQ(march.size(), 4u);
    EXPECT_EQ(march[0], (QStringList {"5", "1", "2", "3.3.90.30.00", "800.00", "600.00"}));
    EXPECT_EQ(march[1], (QStringList {"1", "1", "5", "3.3.90.30.00", "900.00", "600.00"}));
    EXPECT_EQ(march[2], (QStringList {"4", "2", "5", "<null>", "500.00", "400.00"}));
    EXPECT_EQ(march[3], (QStringList {"17", "2", "22", "3.3.90.39 ", "80.00", "80.00"}));
}

TEST(UnpaidCommitments, SameRowsAsBeforeOnTheDemoBooks)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    DemoOptions options;
    const QString database
        = createDemoInstallation(dir.filePath(QStringLiteral("orbe")), options).database;
    ConnectParams p;
    p.database = database;
    p.user = test::TempDatabase::user();
    p.password = test::TempDatabase::password();
    Connection conn = Connection::open(p);
    addPriorProcedure(conn);
    std::vector<QDate> dates = monthEnds(2008);
    dates.push_back(QDate(2008, 1, 1));
    dates.push_back(QDate(2008, 6, 15));
    EXPECT_GT(expectSameRows(conn, dates), 1000u);
}
