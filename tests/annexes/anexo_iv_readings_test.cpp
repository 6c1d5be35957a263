// Anexo IV's readings grouped by month give, month by month, what one reading per month gives;
// the cash balances read once per ledger account, the revenue and function rows read once per
// revenue or programme code and the carried-over payments read with the other payments give
// what one reading per row gives: each runs side by side with the statements it replaces, on
// small books built to tell them apart (payments of the commitment's own month, of earlier and
// later months, of the next year, parcels, reversals, annulments of a later, undated or missing
// commitment, commitments of a line missing from DESDIS, a commitment without a date or value,
// two entities, a NULL fund link, the first and last day of a month, revenue and programme codes of
// one, two or no characters, receipts before and after the year, cash movements with a NULL side, a
// NULL or unselected ledger account) and on the demo's books.

#include "annex_fixture.h"

#include "annexes/anexo_iv.h"
#include "db/demo.h"
#include "report/formats.h"

#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <optional>

using namespace mirax;
using namespace mirax::annexes;

namespace {

using P = std::vector<db::Param>;
const db::Param null = db::Null {};

// 0 consolidated, 1 one entity, 2 a fund-link group and code.
AnnexSelection selection(int m, int variant)
{
    static const char *const v[][3] = {{"", "", ""}, {"01", "", ""}, {"", "001", "001"}};
    return test::monthSelection(m, v[variant][0], v[variant][1], v[variant][2]);
}

// The row's month and year values of the expenditure side, in cents.
std::pair<qint64, qint64> row(const report::DataSet &rows, const QString &balco, int nth = 0)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, QStringLiteral("balco")).toString() == balco && nth-- == 0)
            return {report::toCents(rows.value(r, QStringLiteral("Valor2")).toDouble()),
                report::toCents(rows.value(r, QStringLiteral("Valor3")).toDouble())};
    ADD_FAILURE() << balco.toStdString();
    return {0, 0};
}

qint64 sumOf(db::Connection &conn, const QString &sql)
{
    db::Transaction tx = conn.begin();
    qint64 sum = 0;
    db::Cursor c = tx.query(sql);
    while (c.next())
        sum += c.cents(0);
    return sum;
}

// The value of month i of a month-by-month row, read as one statement per month.
qint64 monthAsWritten(db::Connection &conn, const QString &code, int i, int variant)
{
    const QString m = QString::number(i);
    const bool one = variant == 1;
    const QString g = variant == 2 ? QStringLiteral("001") : QString();
    const QString vx
        = QStringLiteral(" AND (X.VINGRUPO LIKE '%1%' AND X.VINCODIGO LIKE '%1%')").arg(g);
    const QString vd
        = QStringLiteral(" (DESPES.VINGRUPO LIKE '%1%' AND DESPES.VINCODIGO LIKE '%1%')").arg(g);
    QString vdp = QStringLiteral("AND ") + vd;
    vdp.replace(QStringLiteral("DESPES"), QStringLiteral("DP"));
    const QString e2 = one ? QStringLiteral(" AND DESDIS.EMPRESA = 01 ") : QString();
    const QString e3 = one ? QStringLiteral(" AND DESDIS.EMPRESA = '01'") : QString();
    const QString e4 = one ? QStringLiteral(" AND F.EMPRESA = '01'") : QString();
    const QString e5 = one ? QStringLiteral(" AND F.EMPRESA = 01 ") : QString();
    if (code == u"2331")
        return sumOf(conn,
            "SELECT SUM(X.VAPAG)VAPAG FROM VIEWVAPAG X INNER JOIN DESPES ON DESPES.PKEMP=X.PKEMP "
            "INNER JOIN DESDIS F ON F.FICHA=X.FICHA WHERE  EXTRACT(MONTH FROM X.DTPAG)="
                + m + " AND F.EXTRA='N'AND X.VAPAG>0 AND (EXTRACT(MONTH FROM DESPES.DATAE)<" + m
                + "  OR EXTRACT(MONTH FROM DESPES.DATAE)>" + m + ") " + e4 + " " + vx);
    if (code == u"2332")
        return sumOf(conn,
            "SELECT SUM(X.VAPAG) VAPAG FROM VIEWVAPAG X INNER JOIN DESPES DP ON DP.PKEMP = "
            "X.PKEMP INNER JOIN DESDIS F  ON F.FICHA  = X.FICHA WHERE     EXTRACT(MONTH FROM "
            "X.DTPAG) = "
                + m
                + " AND F.EXTRA = 'N'  AND X.VAPAG < 0 AND (EXISTS(SELECT 1 FROM DESPES P WHERE "
                  "(extract(month from P.DATAE)<>"
                + m
                + ") AND P.PKEMP=DP.PKEMP)  OR  EXISTS(SELECT 1 FROM DESPES P WHERE (extract(month "
                  "from P.DATAE)<>"
                + m + ") AND P.PKEMP=DP.PKEMPA)) " + e5 + " " + vx);
    if (code.startsWith(u"233") || code == u"2340") {
        // Extra-budget payments: "2330" stands for its deposit filter, "2333" for its transfer
        // filter (the second "2330" row), "2340" for the other operations.
        const QString f = code == u"2330"
            ? QStringLiteral(" and (balco like '323%') and (balco not like '3237%') ")
            : code == u"2333"
            ? QStringLiteral(" and (balco like '3237%') ")
            : QStringLiteral(" and (balco not like '323%') and (balco not like '3211%')");
        return sumOf(conn,
                   "SELECT SUM(CAST(DESPES.VAPAG AS NUMERIC(14,2))) AS NOMES FROM DESPES INNER "
                   "JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA  WHERE "
                       + vd + " " + f + " " + e3
                       + " AND DESPES.SUBEM=0 AND  (DESDIS.EXTRA='S') AND  EXTRACT(MONTH FROM "
                         "DESPES.DTPAG)="
                       + m)
            + sumOf(conn,
                "SELECT SUM(CAST(DESSUB.VAPAG AS NUMERIC(14,2))) AS NOMES FROM DESSUB  LEFT JOIN "
                "DESPES ON DESPES.PKEMP=DESSUB.PKEMP  LEFT JOIN DESDIS ON "
                "DESDIS.FICHA=DESPES.FICHA  WHERE  "
                    + vd + " " + f + " " + e3
                    + " AND  DESDIS.EXTRA='S' AND  EXTRACT(MONTH FROM DESSUB.DTPAG)=" + m);
    }
    if (code == u"2421")
        return sumOf(conn,
            "SELECT SUM(CAST(DESPES.VADEM AS NUMERIC(14,2))) AS NOMES FROM DESPES INNER JOIN "
            "DESDIS ON DESDIS.FICHA=DESPES.FICHA  WHERE  "
                + vd + " " + e3
                + " AND (DESPES.VADEM<0 AND DESPES.PKEMPA IN (SELECT PKEMP FROM DESPES WHERE "
                  "EXTRACT(MONTH FROM DESPES.DATAE)<"
                + m + ")) AND DESDIS.EXTRA='N' AND  EXTRACT(MONTH FROM DESPES.DATAE)=" + m);
    // 2420: A - B - C.
    const qint64 a = sumOf(conn,
        "SELECT SUM(CAST(DP.VADEM AS NUMERIC(14,2))) AS NOMES FROM DESPES DP INNER JOIN DESDIS ON "
        "DESDIS.FICHA=DP.FICHA  WHERE  (DP.VADEM>0 OR (DP.VADEM<0 AND DP.PKEMPA IN (SELECT PKEMP "
        "FROM DESPES WHERE EXTRACT(MONTH FROM DESPES.DATAE)="
            + m + "))) AND DESDIS.EXTRA='N' " + vdp + " " + e2
            + " AND EXTRACT(MONTH FROM DP.DATAE)=" + m);
    const qint64 b = sumOf(conn,
        "SELECT SUM(CAST(DP.VAPAG AS NUMERIC(14,2))) AS NOMES FROM DESPES DP LEFT JOIN DESDIS ON "
        "DESDIS.FICHA=DP.FICHA  WHERE (DP.VAPAG>0 OR (DP.VAPAG<0 AND DP.PKEMPA IN (SELECT PKEMP "
        "FROM DESPES WHERE EXTRACT(MONTH FROM DESPES.DATAE)="
            + m + "))) AND DP.SUBEM=0 AND        (DESDIS.EXTRA ='N') " + vdp + " " + e2
            + " AND EXTRACT(MONTH FROM DP.DTPAG)=" + m + " AND  EXTRACT(MONTH FROM DP.DATAE)=" + m);
    const qint64 c = sumOf(conn,
        "SELECT SUM(CAST(DESSUB.VAPAG AS NUMERIC(14,2))) AS NOMES FROM DESSUB  INNER JOIN DESPES "
        "DP ON DP.PKEMP=DESSUB.PKEMP  INNER JOIN DESDIS ON DESDIS.FICHA=DP.FICHA  WHERE     "
        "(DESSUB.VAPAG>0  AND  DESDIS.EXTRA='N' AND  EXTRACT(MONTH FROM DESSUB.DTPAG)="
            + m + " " + vdp + " " + e2 + " AND EXTRACT(MONTH FROM DP.DATAE)=" + m
            + ")  OR (DESSUB.VAPAG<0 AND DESDIS.EXTRA='N'   AND ( EXISTS (SELECT 1 FROM DESPES P "
              "WHERE EXTRACT(MONTH FROM P.DATAE)="
            + m
            + " AND P.PKEMP=DP.PKEMP AND P.VADEM>=0)  OR   EXISTS (SELECT 1 FROM DESPES P WHERE "
              "(EXTRACT(MONTH FROM P.DATAE)="
            + m + ") AND P.PKEMP=DP.PKEMPA AND EXTRACT(MONTH FROM DP.DATAE)=" + m
            + ") )  AND EXTRACT(MONTH FROM DESSUB.DTPAG)=" + m + " " + vdp + " " + e2 + ")");
    return a - b - c;
}

// The balance rows, in the order of each side: code and filter.
const std::pair<const char *, const char *> kBalances[] = {{"25", "311%' or X.BALCO like '312%"},
    {"2510", "311%' or X.BALCO like '312%"}, {"251101", "3111%"},
    {"251102", "3112%' or X.BALCO like '3113%' or X.BALCO like '3114%' or X.BALCO like '3115%"},
    {"251105", "312%"}};

// The month value of a balance row read with one statement per row: before the period on the
// revenue side, up to its end on the expenditure side.
qint64 balanceAsWritten(db::Connection &conn, const char *filtro, bool upToEnd, int m, int variant)
{
    const Period period = selection(m, variant).period;
    const QDate start = movementStart(period), end = period.last();
    const QString g = variant == 2 ? QStringLiteral("001") : QString();
    const QString vx
        = QStringLiteral(" AND (X.VINGRUPO LIKE '%1%' AND X.VINCODIGO LIKE '%1%')").arg(g);
    const QString e1 = variant == 1 ? QStringLiteral(" AND X.EMPRESA = '01'") : QString();
    return sumOf(conn,
        QStringLiteral("SELECT SUM(COALESCE(CAST(O.CREDI AS NUMERIC(14,2)), 0) - "
                       "COALESCE(CAST(O.DEBIT AS NUMERIC(14,2)), 0)) AS VALOR FROM ORDCAI O LEFT "
                       "JOIN DESCON X ON X.CONTA=O.CONTA WHERE O.DTLAN")
            + (upToEnd ? QStringLiteral("<='") + end.toString(QStringLiteral("MM/dd/yyyy"))
                       : QStringLiteral("<'") + start.toString(QStringLiteral("MM/dd/yyyy")))
            + "' AND (X.BALCO LIKE '" + QString::fromLatin1(filtro) + "') " + vx + " " + e1);
}

// Every balance row of both sides against its statement, for the months given.
void expectBalances(db::Connection &conn, const std::vector<int> &months)
{
    for (int variant = 0; variant < 3; ++variant)
        for (int m : months) {
            const AnexoIVData d = computeAnexoIV(test::Snapshot(conn), selection(m, variant));
            for (const bool upToEnd : {false, true}) {
                const report::DataSet &side = upToEnd ? *d.despesa : *d.receita;
                for (const auto &[code, filtro] : kBalances) {
                    const qint64 v = balanceAsWritten(conn, filtro, upToEnd, m, variant);
                    EXPECT_EQ(row(side, QString::fromLatin1(code)).first, v)
                        << code << " month " << m << " variant " << variant << " "
                        << (upToEnd ? "carried" : "brought");
                }
            }
        }
}

// A row's month and year values when the side prints it.
std::optional<std::pair<qint64, qint64>> printed(const report::DataSet &rows, const QString &balco)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, QStringLiteral("balco")).toString() == balco)
            return std::pair {report::toCents(rows.value(r, QStringLiteral("Valor2")).toDouble()),
                report::toCents(rows.value(r, QStringLiteral("Valor3")).toDouble())};
    return std::nullopt;
}

// The conditions of the fund link (VX, VDA) and of the entity (E6, E3) as the statements are
// written, for a variant of selection().
struct Written
{
    QString vx, vda, e6, e3;
    explicit Written(int variant)
    {
        const QString g = variant == 2 ? QStringLiteral("001") : QString();
        vx = QStringLiteral(" AND (X.VINGRUPO LIKE '%1%' AND X.VINCODIGO LIKE '%1%')").arg(g);
        vda = QStringLiteral(" AND (DESPES.VINGRUPO LIKE '%1%' AND DESPES.VINCODIGO LIKE '%1%')")
                  .arg(g);
        e6 = variant == 1 ? QStringLiteral(" AND (X.EMPRESA = 01) ") : QString();
        e3 = variant == 1 ? QStringLiteral(" AND DESDIS.EMPRESA = '01'") : QString();
    }
};

QString date(const QDate &d)
{
    return QLatin1Char('\'') + d.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
}

// The month and year values of a budget expenditure row, one statement each.
std::pair<qint64, qint64> functionAsWritten(
    db::Connection &conn, const QString &filtro, int m, int variant)
{
    const Period period = selection(m, variant).period;
    const Written w(variant);
    return {sumOf(conn,
                "SELECT CAST(SUM(VADEM) AS NUMERIC(14,2)) AS VALOR FROM DESPES INNER JOIN DESDIS X "
                "ON X.FICHA = DESPES.FICHA WHERE DESPES.DATAE>="
                    + date(movementStart(period)) + " AND  DESPES.DATAE<=" + date(period.last())
                    + " AND (X.CFPRO LIKE '" + filtro + "')" + w.vda + " " + w.e6),
        sumOf(conn,
            "SELECT CAST(SUM(DESPES.VADEM) AS NUMERIC(14,2)) AS VALOR FROM DESPES INNER JOIN "
            "DESDIS X ON X.FICHA = DESPES.FICHA WHERE (DESPES.VADEM>0 OR (DESPES.VADEM<0 AND "
            "DESPES.PKEMPA IN (SELECT D.PKEMP FROM DESPES D WHERE EXTRACT(MONTH FROM D.DATAE)<="
                + QString::number(m) + "))) AND  DESPES.DATAE<=" + date(period.last())
                + " AND (X.CFPRO LIKE '" + filtro + "')" + w.vda + " " + w.e6)};
}

// The month and year values of a budget revenue row, one statement each.
std::pair<qint64, qint64> revenueAsWritten(
    db::Connection &conn, const QString &filtro, int m, int variant)
{
    const Period period = selection(m, variant).period;
    const Written w(variant);
    const QString head = QStringLiteral("SELECT CAST(SUM(RECEIT.VAREC) AS NUMERIC(14,2)) AS VALOR "
                                        "FROM RECEIT INNER JOIN RECDIS X ON X.FICHA=RECEIT.FICHA "
                                        "WHERE ");
    return {
        sumOf(conn,
            head + "RECEIT.DTLAN>=" + date(movementStart(period)) + " AND RECEIT.DTLAN<="
                + date(period.last()) + " AND (X.CODRE LIKE '" + filtro + "')" + w.vx + " " + w.e6),
        sumOf(conn,
            head + "RECEIT.DTLAN<=" + date(period.last()) + " AND (X.CODRE LIKE '" + filtro + "')"
                + w.vx + " " + w.e6)};
}

// The month and year values of the carried-over commitments paid ("2310"), one statement each.
std::pair<qint64, qint64> carriedOverAsWritten(db::Connection &conn, int m, int variant)
{
    const Period period = selection(m, variant).period;
    const Written w(variant);
    const QString tail = QStringLiteral("   AND DESDIS.EXTRA='S' AND BALCO LIKE '3211%' ");
    return {sumOf(conn,
                "SELECT CAST(SUM(VAPAG) AS NUMERIC(14,2)) AS VALOR  FROM VIEWVAPAG X INNER JOIN "
                "DESDIS ON X.FICHA = DESDIS.FICHA WHERE X.DTPAG>="
                    + date(movementStart(period)) + " AND X.DTPAG<=" + date(period.last()) + " "
                    + tail + w.vx + " " + w.e3),
        sumOf(conn,
            "SELECT CAST(SUM(VAPAG) AS NUMERIC(14,2)) AS VALOR FROM VIEWVAPAG X INNER JOIN DESDIS "
            "ON X.FICHA = DESDIS.FICHA WHERE  X.DTPAG<="
                + date(period.last()) + " " + tail + w.vx + " " + w.e3)};
}

// Every budget revenue row but the intra-budget one, every budget expenditure row
// ("ORÇAMENTÁRIO" and the 28 functions) and the carried-over commitments paid against their
// statements, for the months given: a category or function the statement leaves out has no
// movement by its statements either.
void expectBudgetRowsAndCarriedOver(db::Connection &conn, const std::vector<int> &months)
{
    const std::pair<const char *, const char *> revenue[]
        = {{"10", "1%' or codre like '2%' or codre like '97%' or codre like '95%"}, {"1000", "1%"},
            {"110000", "11%"}, {"120000", "12%"}, {"130000", "13%"}, {"140000", "14%"},
            {"150000", "15%"}, {"160000", "16%"}, {"170000", "17%"}, {"190000", "19%"},
            {"2000", "2%"}, {"9700", "97%' or codre like '95%"}};
    std::vector<std::pair<QString, QString>> functions {
        {QStringLiteral("21"), QStringLiteral("0%' or cfpro like '1%' or cfpro like '2%")}};
    for (int f = 1; f <= 28; ++f) {
        const QString nn = QStringLiteral("%1").arg(f, 2, 10, QLatin1Char('0'));
        functions.push_back({QStringLiteral("2111") + nn, nn + QLatin1Char('%')});
    }
    const std::pair<qint64, qint64> none(0, 0);
    for (int variant = 0; variant < 3; ++variant)
        for (int m : months) {
            const AnexoIVData d = computeAnexoIV(test::Snapshot(conn), selection(m, variant));
            for (const auto &[code, filtro] : revenue) {
                const std::pair<qint64, qint64> v
                    = revenueAsWritten(conn, QString::fromLatin1(filtro), m, variant);
                const std::optional<std::pair<qint64, qint64>> p
                    = printed(*d.receita, QString::fromLatin1(code));
                EXPECT_EQ(p.value_or(none), v) << code << " month " << m << " variant " << variant;
                EXPECT_EQ(p.has_value(), strlen(code) == 2 || v != none)
                    << code << " month " << m << " variant " << variant;
            }
            for (const auto &[code, filtro] : functions) {
                const std::pair<qint64, qint64> v = functionAsWritten(conn, filtro, m, variant);
                const std::optional<std::pair<qint64, qint64>> p = printed(*d.despesa, code);
                EXPECT_EQ(p.value_or(none), v)
                    << code.toStdString() << " month " << m << " variant " << variant;
                // "ORÇAMENTÁRIO" always prints; a function prints when it has a value.
                EXPECT_EQ(p.has_value(), code == u"21" || v != none)
                    << code.toStdString() << " month " << m << " variant " << variant;
            }
            EXPECT_EQ(
                row(*d.despesa, QStringLiteral("2310")), carriedOverAsWritten(conn, m, variant))
                << "2310 month " << m << " variant " << variant;
        }
}

const char *const kMonthByMonth[] = {"2420", "2421", "2331", "2332", "2330", "2333", "2340"};

// For every month M in months, each month-by-month row of the statement against the sums of
// its statements run month by month.
void expectMonthByMonth(db::Connection &conn, const std::vector<int> &months)
{
    for (int variant = 0; variant < 3; ++variant) {
        std::map<QString, std::vector<qint64>> w;
        for (const char *code : kMonthByMonth) {
            w[QString::fromLatin1(code)].assign(13, 0);
            for (int i = 1; i <= 12; ++i)
                w[QString::fromLatin1(code)][size_t(i)]
                    = monthAsWritten(conn, QString::fromLatin1(code), i, variant);
        }
        for (int m : months) {
            const AnexoIVData d = computeAnexoIV(test::Snapshot(conn), selection(m, variant));
            for (const char *code : kMonthByMonth) {
                const QString c = QString::fromLatin1(code);
                qint64 year = 0;
                for (int i = 1; i <= m; ++i)
                    year += w[c][size_t(i)];
                const report::DataSet &side = c.startsWith(u"24") ? *d.receita : *d.despesa;
                const bool transfer = c == u"2333";
                EXPECT_EQ(row(side, transfer ? QStringLiteral("2330") : c, transfer ? 1 : 0),
                    std::pair(w[c][size_t(m)], year))
                    << code << " month " << m << " variant " << variant;
            }
        }
    }
}

} // namespace

TEST(AnexoIVReadings, RowsReadOnceOnBooksBuiltToBreakThem)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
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
        run(desdis, {4, null, s("S"), 2, s("323701"), s("001"), s("001")});
        run(desdis, {5, null, s("S"), 1, s("211000"), s("001"), s("001")});
        run(desdis, {6, null, s("S"), 1, s("321101"), s("001"), s("001")});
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
        // Annulments and reversed payments pointing at their commitment (PKEMPA): in the
        // commitment's month, in a later month, on another entity, on a commitment without a
        // date.
        const auto reversal = [&](int pk, int pka, int ficha, const QDate &datae, double vadem,
                                  double vapag, db::Param dtpag) {
            run(despes, {pk, pka, pk, ficha, datae, vadem, vapag, dtpag, 0, s("001"), s("001")});
        };
        commitment(20, 1, QDate(2008, 2, 3), 500.00, QDate(2008, 2, 20), 0);
        reversal(21, 20, 1, QDate(2008, 2, 25), -50.00, 0.0, null);
        reversal(22, 20, 1, QDate(2008, 4, 1), -30.00, 0.0, null);
        reversal(23, 2, 1, QDate(2008, 1, 31), -20.00, 0.0, null);
        reversal(24, 20, 1, QDate(2008, 2, 26), 0.0, -40.00, QDate(2008, 2, 26));
        reversal(25, 20, 1, QDate(2008, 3, 1), 0.0, -15.00, QDate(2008, 3, 1));
        reversal(26, 6, 2, QDate(2008, 6, 30), -11.11, -11.11, QDate(2008, 12, 31));
        reversal(27, 8, 1, QDate(2008, 5, 3), -7.00, -7.00, QDate(2008, 5, 3));
        reversal(28, 12, 1, QDate(2008, 2, 10), -9.00, 0.0, null);
        // Extra-budget payments: a transfer of another entity, other operations paid whole and
        // by parcels, a carried-over line no extra-budget row takes.
        commitment(30, 4, QDate(2008, 3, 1), 12.12, QDate(2008, 3, 1), 0);
        commitment(31, 5, QDate(2008, 4, 30), 13.13, QDate(2008, 6, 1), 0);
        commitment(32, 6, QDate(2008, 1, 2), 14.14, QDate(2008, 1, 2), 0);
        commitment(33, 5, QDate(2008, 2, 1), 0.0, null, 1);
        const char *dessub
            = "INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) VALUES (?,?,?,?,?)";
        run(dessub, {12, 1, 100.0, 10.01, QDate(2008, 2, 28)});
        run(dessub, {12, 2, 100.0, 20.02, QDate(2008, 3, 1)});
        run(dessub, {12, 3, 100.0, 30.03, QDate(2008, 12, 31)});
        run(dessub, {12, 4, 100.0, -5.00, QDate(2008, 3, 2)});
        run(dessub, {12, 5, 100.0, -2.50, QDate(2008, 2, 15)});
        run(dessub, {33, 1, 100.0, 15.15, QDate(2008, 11, 30)});
        run(dessub, {33, 2, 100.0, -1.50, QDate(2008, 12, 1)});
        run(dessub, {99, 1, 100.0, 9.99, QDate(2008, 5, 1)}); // its commitment is missing
        run(dessub, {13, 1, 100.0, 60.06, QDate(2008, 8, 1)});
        run(dessub, {13, 3, 100.0, 8.08, QDate(2008, 7, 20)});
        run(dessub, {13, 4, 100.0, -1.01, QDate(2008, 9, 20)});
        run(dessub, {13, 2, 100.0, 70.07, QDate(2008, 6, 30)});
        // Cash and bank accounts: every balance filter, another entity, a NULL fund link, a
        // NULL ledger account, a ledger account no filter selects; movements with a NULL side,
        // on the first and last day of a month, of an account missing from DESCON.
        const char *descon = "INSERT INTO DESCON (CONTA, BALCO, EMPRESA, VINGRUPO, VINCODIGO, "
                             "SALDOINICIAL) VALUES (?,?,?,?,?,?)";
        run(descon, {s("C1"), s("311101"), 1, s("001"), s("001"), 0.0});
        run(descon, {s("C2"), s("311201"), 1, s("001"), s("001"), 0.0});
        run(descon, {s("C3"), s("311301"), 2, s("001"), s("002"), 0.0});
        run(descon, {s("C4"), s("311501"), 1, s("001"), s("001"), 0.0});
        run(descon, {s("C5"), s("312101"), 1, s("002"), s("001"), 0.0});
        run(descon, {s("C6"), s("311201"), 1, null, null, 0.0});
        run(descon, {s("C7"), null, 1, s("001"), s("001"), 0.0});
        run(descon, {s("C8"), s("311601"), 1, s("001"), s("001"), 0.0});
        run(descon, {s("C9"), s("3111"), 2, s("001"), s("001"), 0.0});
        const char *ordcai
            = "INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, CREDI, DEBIT) VALUES (?,?,?,?,?)";
        int ord = 1;
        const auto cash = [&](const char *conta, const QDate &d, db::Param credi, db::Param debit) {
            run(ordcai, {ord++, s(conta), d, credi, debit});
        };
        for (const char *conta : {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C0"})
            cash(conta, QDate(2008, 1, 1), 1000.01, 0.0);
        cash("C1", QDate(2008, 1, 31), 0.0, 30.30);
        cash("C2", QDate(2008, 2, 1), 200.02, null);
        cash("C2", QDate(2008, 3, 1), null, 150.15);
        cash("C2", QDate(2008, 3, 1), null, 150.15); // the same movement twice
        cash("C3", QDate(2008, 3, 31), 77.07, 0.0);
        cash("C4", QDate(2008, 3, 15), null, null);
        cash("C4", QDate(2008, 12, 31), 5.55, 1.11);
        cash("C5", QDate(2008, 6, 30), 0.0, 3000.00);
        // Budget lines of every kind of programme code: the last function, a code of one
        // character ("ORÇAMENTÁRIO" takes it, no function does), an empty code, a code no row
        // selects, a code of exactly two characters on the other entity.
        run(desdis, {7, s("28.846.0000.0001"), s("N"), 1, s("331100"), s("001"), s("001")});
        run(desdis, {8, s("2"), s("N"), 1, s("331100"), s("001"), s("001")});
        run(desdis, {9, s(""), s("N"), 1, s("331100"), s("001"), s("001")});
        run(desdis, {10, s("99.999.0000.0001"), s("N"), 1, s("331100"), s("001"), s("001")});
        run(desdis, {11, s("04"), s("N"), 2, s("331100"), s("001"), s("001")});
        // Another entity's carried-over line, and one whose ledger code is exactly "3211".
        run(desdis, {12, null, s("S"), 2, s("321102"), s("001"), s("001")});
        run(desdis, {13, null, s("S"), 1, s("3211"), s("001"), s("001")});
        const auto commitmentOf = [&](int pk, db::Param pka, int ficha, db::Param datae,
                                      db::Param vadem, db::Param vapag, db::Param dtpag,
                                      int subem = 0, db::Param g = QStringLiteral("001")) {
            run(despes, {pk, pka, pk, ficha, datae, vadem, vapag, dtpag, subem, g, s("001")});
        };
        commitmentOf(40, null, 7, QDate(2008, 1, 1), 123.45, 0.0, null);
        commitmentOf(41, null, 8, QDate(2008, 3, 31), 222.22, 0.0, null);
        commitmentOf(42, null, 9, QDate(2008, 3, 15), 333.33, 0.0, null);
        commitmentOf(43, null, 10, QDate(2008, 3, 15), 444.44, 0.0, null);
        commitmentOf(44, null, 11, QDate(2008, 2, 29), 555.55, 0.0, null);
        commitmentOf(45, null, 7, null, 66.66, 0.0, null); // without a date
        commitmentOf(46, null, 7, QDate(2008, 4, 1), null, 0.0, null); // without a value
        commitmentOf(47, null, 7, QDate(2009, 1, 2), 77.77, 0.0, null); // the next year
        commitmentOf(48, null, 7, QDate(2008, 5, 20), 88.88, 0.0, null);
        // Annulments: of a later month's commitment (it counts from that month on), of a
        // commitment without a date, of a missing commitment, without a commitment, of the
        // next year's commitment, of a commitment on another line.
        commitmentOf(49, 48, 7, QDate(2008, 3, 10), -8.88, 0.0, null);
        commitmentOf(50, 45, 7, QDate(2008, 3, 11), -6.66, 0.0, null);
        commitmentOf(51, 999, 7, QDate(2008, 3, 12), -1.11, 0.0, null);
        commitmentOf(52, null, 7, QDate(2008, 3, 13), -2.22, 0.0, null);
        commitmentOf(53, 47, 7, QDate(2008, 12, 31), -7.77, 0.0, null);
        commitmentOf(54, 41, 7, QDate(2008, 4, 30), -22.22, 0.0, null);
        // Carried-over commitments paid whole, by parcels, reversed, on the first and last day
        // of a month, before the year, in the next year, on another entity, without a fund
        // link.
        commitmentOf(60, null, 6, QDate(2007, 6, 1), 500.0, 101.01, QDate(2008, 3, 1));
        commitmentOf(61, null, 6, QDate(2007, 6, 1), 500.0, 102.02, QDate(2008, 3, 31));
        commitmentOf(62, null, 6, QDate(2007, 6, 1), 500.0, -3.03, QDate(2008, 4, 1));
        commitmentOf(63, null, 6, QDate(2007, 6, 1), 500.0, 104.04, QDate(2007, 12, 31));
        commitmentOf(64, null, 6, QDate(2007, 6, 1), 500.0, 105.05, QDate(2009, 1, 1));
        commitmentOf(65, null, 12, QDate(2007, 6, 1), 500.0, 106.06, QDate(2008, 3, 2));
        commitmentOf(66, null, 6, QDate(2007, 6, 1), 500.0, 107.07, QDate(2008, 3, 3), 0, null);
        commitmentOf(67, null, 13, QDate(2007, 6, 1), 500.0, 108.08, QDate(2008, 12, 31));
        commitmentOf(68, null, 6, QDate(2007, 6, 1), 500.0, 0.0, null, 1);
        run(dessub, {68, 1, 100.0, 11.11, QDate(2008, 3, 1)});
        run(dessub, {68, 2, 100.0, 11.11, QDate(2008, 3, 1)}); // the same parcel twice
        run(dessub, {68, 3, 100.0, -4.04, QDate(2008, 12, 1)});
        run(dessub, {68, 4, 100.0, 12.12, null});
        // A commitment of the year paid the next January: its month is 1.
        commitmentOf(69, null, 1, QDate(2008, 6, 2), 500.0, 109.09, QDate(2009, 1, 15));
        // A line missing from DESDIS: its commitment, its payment of another month, its
        // parcel and an annulment on it count nowhere; an extra-budget line's commitment paid
        // in another month and annulled in a later one counts in no budget row either.
        commitmentOf(70, null, 77, QDate(2008, 2, 5), 700.0, 70.07, QDate(2008, 4, 6));
        commitmentOf(71, 70, 77, QDate(2008, 3, 5), -70.0, 0.0, null);
        commitmentOf(72, null, 77, QDate(2008, 2, 6), 0.0, 0.0, null, 1);
        run(dessub, {72, 1, 100.0, 7.77, QDate(2008, 5, 7)});
        commitmentOf(73, null, 5, QDate(2008, 2, 7), 300.0, 30.03, QDate(2008, 4, 8));
        commitmentOf(74, 73, 5, QDate(2008, 4, 9), -30.0, -3.00, QDate(2008, 4, 9));
        // Revenue lines of every kind of revenue code: two categories under "1", capital,
        // deductions (97 and 95), intra-budget, a code of one character, an empty code, no code,
        // another entity, a NULL fund link; receipts on the first and last day of a month,
        // before the year and in the next year, two identical ones.
        const char *recdis = "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, VINGRUPO, "
                             "VINCODIGO) VALUES (?,?,?,?,?,?)";
        run(recdis, {1, s("1112.02.00"), s("N"), 1, s("001"), s("001")});
        run(recdis, {2, s("1721.01.02"), s("N"), 2, s("001"), s("001")});
        run(recdis, {3, s("2422.01.00"), s("N"), 1, s("001"), s("001")});
        run(recdis, {4, s("9721.01.00"), s("N"), 1, s("001"), s("001")});
        run(recdis, {5, s("9511.00.00"), s("N"), 1, s("001"), s("001")});
        run(recdis, {6, s("7210.00.00"), s("N"), 1, s("001"), s("001")});
        run(recdis, {7, s("1"), s("N"), 1, s("001"), s("001")});
        run(recdis, {8, s(""), s("N"), 1, s("001"), s("001")});
        run(recdis, {9, null, s("N"), 1, s("001"), s("001")});
        run(recdis, {10, s("1325.00.00"), s("N"), 1, null, null});
        run(recdis, {11, s("9000.00.00"), s("N"), 1, s("001"), s("001")});
        const char *receit = "INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?,?,?,?)";
        int id = 1;
        const auto receipt = [&](int ficha, const QDate &d, double v) {
            run(receit, {id++, ficha, d, v});
        };
        for (int ficha = 1; ficha <= 11; ++ficha)
            receipt(ficha, QDate(2008, 3, 1), 10.0 * ficha + 0.01);
        receipt(1, QDate(2008, 1, 31), 100.10);
        receipt(1, QDate(2008, 1, 31), 100.10);
        receipt(2, QDate(2008, 12, 31), 200.20);
        receipt(3, QDate(2007, 12, 31), 300.30);
        receipt(3, QDate(2009, 1, 1), 400.40);
        receipt(4, QDate(2008, 6, 30), -50.05);
        receipt(5, QDate(2008, 2, 1), -60.06);
        tx.commit();
    }
    expectMonthByMonth(db.connection(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    expectBalances(db.connection(), {1, 2, 3, 4, 6, 7, 12});
    expectBudgetRowsAndCarriedOver(db.connection(), {1, 2, 3, 4, 5, 6, 11, 12});
    // The books do tell the readings apart: every row has months with and without values.
    for (const char *code : kMonthByMonth) {
        int withValue = 0;
        for (int i = 1; i <= 12; ++i)
            withValue += monthAsWritten(db.connection(), QString::fromLatin1(code), i, 0) != 0;
        EXPECT_GT(withValue, 0) << code;
        EXPECT_LT(withValue, 12) << code;
    }
}

TEST(AnexoIVReadings, RowsReadOnceOnTheDemoBooks)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    db::Connection conn = test::openDemoBooks(dir);
    expectMonthByMonth(conn, {1, 3, 12});
    expectBalances(conn, {1, 3, 12});
    expectBudgetRowsAndCarriedOver(conn, {1, 3, 12});
}
