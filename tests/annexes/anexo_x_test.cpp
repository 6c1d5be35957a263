// Anexo X: the decrees of the month with their seven amounts, TOTAIS, the supplemented
// total, the ESPECIAL flags it writes first (and leaves untouched when that fails), its pages
// and its command line.

#include "annex_fixture.h"
#include "pdf_page_size.h"

#include "annexes/anexo_x.h"
#include "annexes/ui/frm_aguarde.h"
#include "cli/annex_arguments.h"
#include "report/formats.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>

using namespace mirax;
using namespace mirax::annexes;

namespace {

using P = std::vector<db::Param>;

// Each test has a database of its own: the annex writes to it.
class AnexoX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        db = std::make_unique<test::TempDatabase>(test::TempDatabase::Schema::Project);
        db::Transaction tx = conn().begin();
        tx.execute(QStringLiteral(
            "INSERT INTO CADCLI (CLNT1, MEXER, ENDERE, CGC, PREN, PRE, CONN, CON, TESN, TES) "
            "VALUES ('PREFEITURA MUNICIPAL DE VILA NOVA', '2008', 'Praça da Matriz, 1', "
            "'06.553.000/0001-00', 'Antônio Prefeito', 'Prefeito Municipal', 'Maria Souza', "
            "'CRC-PI 1234', 'José Lima', 'Tesoureiro')"));
        tx.execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')"));
        tx.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CÂMARA')"));
        tx.execute(QStringLiteral(
            "INSERT INTO PARAMORC (LEI, DTLEI, PERCE) VALUES (512, '2007-12-18', 12.5)"));
        const QString rec
            = QStringLiteral("INSERT INTO RECDIS (FICHA, EXTRA, EMPRESA, TOTOR) VALUES (?,?,?,?)");
        tx.execute(rec, P {1, QString("N"), 1, 1000000.0});
        tx.execute(rec, P {2, QString("S"), 1, -20000.0}); // a deduction reduces the forecast
        tx.execute(rec, P {3, QString("N"), 2, 200000.0});
        const QString dis = QStringLiteral(
            "INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, CREDITO, ESPECIAL) VALUES (?,?,?,?,?)");
        const db::Null null;
        tx.execute(dis, P {1, 1, 500000.0, QString("OR"), QString("N")});
        tx.execute(dis, P {2, 1, 300000.0, QString("OR"), null});
        tx.execute(dis, P {3, 1, 0.0, QString("ES"), QString("S")});
        tx.execute(dis, P {4, 1, 0.0, QString("OR"), QString("")}); // zero budget, flag unset
        tx.execute(dis, P {5, 2, 200000.0, QString("OR"), QString("N")});
        tx.execute(dis, P {6, 2, 0.0, QString("ES"), QString("")});
        const QString dec = QStringLiteral(
            "INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DTLAN) VALUES (?,?,?,?)");
        const QDate law(2007, 12, 18);
        tx.execute(dec, P {101, 512, law, QDate(2008, 3, 5)});
        tx.execute(dec, P {102, 512, law, QDate(2008, 3, 10)});
        tx.execute(dec, P {103, null, null, QDate(2008, 3, 12)});
        tx.execute(dec, P {104, 600, QDate(2008, 2, 1), QDate(2008, 3, 15)});
        tx.execute(dec, P {105, 512, law, QDate(2008, 3, 20)}); // entity 2's changes only
        tx.execute(dec, P {90, 512, law, QDate(2008, 2, 20)});
        int id = 0;
        const auto change = [&](int ficha, db::Param decreto, int ie, double valor, QDate dt) {
            tx.execute(QStringLiteral("INSERT INTO DESALD (ID, FICHA, DECRETO, IE, VALOR, DTLAN) "
                                      "VALUES (?,?,?,?,?,?)"),
                P {++id, ficha, decreto, ie, valor, dt});
        };
        const QDate m(2008, 3, 5);
        change(1, 101, 1, 10000, m); // an annulment pair
        change(2, 101, 1, -10000, m);
        change(3, 101, 1, 2000, m); // special
        change(1, 101, 6, 3000, m); // reallocation pair
        change(2, 101, 6, -3000, m);
        change(1, 102, 2, 5000, m);
        change(4, 102, 3, 1500, m); // zero-budget 'OR': ordinary once its flag is set
        change(3, 102, 4, 700, m);
        change(2, 102, 2, 400, QDate(2008, 4, 2)); // dated in another month
        change(1, 103, 3, 800, m); // decree without a law
        change(2, 104, 2, 250, m); // another law
        change(3, 104, 2, 100, m);
        change(5, 105, 5, 900, m);
        change(6, 105, 1, 300, m);
        change(1, 90, 3, 600, QDate(2008, 3, 8)); // in March under a February decree
        change(1, null, 2, 77, m); // without a decree
        tx.commit();
    }

    db::Connection &conn() { return db->connection(); }

    static AnnexSelection march(int entity = 0)
    {
        AnnexSelection s;
        s.period = periodOf(3, 2008);
        s.tituloAnexos = tituloAnexos(s.year());
        if (entity) {
            s.entity = Entity {entity, QStringLiteral("ENTIDADE %1").arg(entity)};
        }
        return s;
    }

    QStringList flags()
    {
        QStringList out;
        db::Transaction tx = conn().begin();
        for (const db::Row &r :
            tx.queryAll(QStringLiteral("SELECT FICHA, ESPECIAL FROM DESDIS ORDER BY FICHA")))
            out << QStringLiteral("%1:%2")
                       .arg(r.integer(0))
                       .arg(r.isNull(1) ? QStringLiteral("NULL")
                                        : QLatin1Char('\'') + r.text(1) + '\'');
        return out;
    }

    std::unique_ptr<test::TempDatabase> db;
    test::RecordingMessenger messenger;
};

QString money(const QVariant &v)
{
    return report::formatValue(v, QStringLiteral("#,0.00;-#,0.00"));
}

// Decree lines as "lei dtlei decreto dtlan | seven amounts".
QStringList lines(const AnexoXData &d)
{
    QStringList out;
    for (int r = 0; r < d.decrees->rowCount(); ++r) {
        const auto v = [&](const QString &c) { return d.decrees->value(r, c); };
        QStringList amounts;
        for (const QString &c : anexoXAmountColumns())
            amounts << money(v(c));
        out << QStringLiteral("%1 %2 %3 %4 | %5")
                   .arg(v("LEI").isNull() ? QStringLiteral("-") : v("LEI").toString(),
                       v("DTLEI").isNull() ? QStringLiteral("-")
                                           : v("DTLEI").toDate().toString("dd/MM/yyyy"),
                       v("DECRETO").toString(), v("DTLAN").toDate().toString("dd/MM/yyyy"),
                       amounts.join(QLatin1Char(' ')));
    }
    return out;
}

QString totals(const AnexoXData &d)
{
    QStringList out;
    for (const QString &c : anexoXAmountColumns())
        out << money(d.totals->value(0, c));
    return out.join(QLatin1Char(' '));
}

TEST_F(AnexoX, ConsolidatedDecreesWithTheirAmountsAndTotals)
{
    const AnexoXData d = computeAnexoX(conn(), march());
    // The February decree's March change, the change without a decree and the April change
    // print nowhere; the annulment and reallocation pairs count their positive side.
    EXPECT_EQ(lines(d),
        (QStringList {
            "512 18/12/2007 101 05/03/2008 | 10.000,00 0,00 0,00 2.000,00 0,00 0,00 3.000,00",
            "512 18/12/2007 102 10/03/2008 | 0,00 5.000,00 1.500,00 0,00 0,00 700,00 0,00",
            "- - 103 12/03/2008 | 0,00 0,00 800,00 0,00 0,00 0,00 0,00",
            "600 01/02/2008 104 15/03/2008 | 0,00 250,00 0,00 0,00 100,00 0,00 0,00",
            "512 18/12/2007 105 20/03/2008 | 0,00 0,00 900,00 300,00 0,00 0,00 0,00",
        }));
    EXPECT_EQ(totals(d), "10.000,00 5.250,00 3.200,00 2.300,00 100,00 700,00 3.000,00");
    EXPECT_EQ(d.law.revenueText(), "1.180.000,00");
    EXPECT_EQ(d.law.supplementText(), "12,5%   ( 147.500,00 )");
    EXPECT_EQ(d.law.leiText(), "512");
    EXPECT_EQ(d.law.dateText(), "18/12/2007");
    // Read after this print set the flags: the zero-budget 'OR' line of decree 102 (1.500,00)
    // is ordinary already. Decrees 101 (10.000,00), 102 (5.000,00 + 1.500,00) and 105
    // (900,00) are under the law.
    EXPECT_EQ(d.supplemented.line(),
        "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 17.400,00  ( 1,740% )");
    EXPECT_EQ(computeAnexoX(conn(), march()).supplemented.line(), d.supplemented.line());
}

// The supplemented total as the page defines it, worked out here from the rows of the books:
// the ordinary appropriations' changes of kinds 1 to 5 (an annulment by its positive side)
// dated in the period, under a decree of the period that belongs to the budget law.
qint64 supplementedFromTheBooks(db::Connection &c, QDate from, QDate to)
{
    db::Transaction tx = c.begin();
    const auto law = tx.queryOne(QStringLiteral("SELECT LEI FROM PARAMORC"));
    if (!law || law->isNull(0))
        return 0;
    QSet<qint64> decrees;
    for (const db::Row &r :
        tx.queryAll(QStringLiteral("SELECT DECRETO, LEI, DTLAN FROM CADDECRETO")))
        if (!r.isNull(1) && r.integer(1) == law->integer(0) && r.date(2) >= from && r.date(2) <= to)
            decrees.insert(r.integer(0));
    qint64 sum = 0;
    for (const db::Row &r :
        tx.queryAll(QStringLiteral("SELECT A.DECRETO, A.IE, A.VALOR, A.DTLAN, D.DOTAC, D.ESPECIAL "
                                   "FROM DESALD A JOIN DESDIS D ON D.FICHA = A.FICHA"))) {
        const qint64 valor = r.cents(2);
        const bool ordinary = r.cents(4) != 0 || (!r.isNull(5) && r.text(5) == "N");
        const qint64 ie = r.integer(1);
        const bool kind = (ie == 1 && valor > 0) || (ie >= 2 && ie <= 5);
        if (!r.isNull(0) && decrees.contains(r.integer(0)) && ordinary && kind && r.date(3) >= from
            && r.date(3) <= to)
            sum += valor;
    }
    return sum;
}

TEST_F(AnexoX, EveryPrintOfAMonthWhoseFlagsNeedSettingReadsTheSame)
{
    ASSERT_EQ(flags()[3], "4:''"); // decree 102's zero-budget 'OR' line is not yet ordinary
    const auto print = [&] {
        const AnnexOutput out = buildAnnex(anexoXDeclaration(), conn(), march(), {}, messenger);
        return test::pdfText(report::render(out.report));
    };
    const QString first = print();
    EXPECT_EQ(flags()[3], "4:'N'");
    const QString second = print();
    EXPECT_EQ(first, second);
    // The first page's total is the rule's over the books as that print left them: 1.500,00
    // more than the same books gave before the flags were set.
    const qint64 s = supplementedFromTheBooks(conn(), QDate(2008, 3, 1), QDate(2008, 3, 31));
    EXPECT_EQ(s, 1740000);
    EXPECT_TRUE(first.contains("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: "
        + report::formatValue(double(s) / 100, QStringLiteral("#,0.00")) + " ( 1,740% )"))
        << first.toStdString();
}

// January starts on the 1st here, as the submission counts decrees: a new mayor's decree of
// 1 January prints in January (lines, TOTAIS, the supplemented total, the period line), not
// in February.
TEST_F(AnexoX, ADecreeOfTheFirstOfJanuaryPrintsInJanuary)
{
    {
        db::Transaction tx = conn().begin();
        tx.execute(QStringLiteral("INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DTLAN) VALUES "
                                  "(1, 512, '2007-12-18', '2008-01-01')"));
        tx.execute(QStringLiteral("INSERT INTO DESALD (ID, FICHA, DECRETO, IE, VALOR, DTLAN) "
                                  "VALUES (901, 1, 1, 2, 1234, '2008-01-01')"));
        tx.execute(QStringLiteral("INSERT INTO DESALD (ID, FICHA, DECRETO, IE, VALOR, DTLAN) "
                                  "VALUES (902, 1, 1, 3, 66, '2008-01-02')"));
        tx.commit();
    }
    AnnexSelection january = march();
    january.period.month = 1;
    const AnnexOutput out = buildAnnex(anexoXDeclaration(), conn(), january, {}, messenger);
    const AnexoXData d = computeAnexoX(conn(), january);
    EXPECT_EQ(lines(d),
        QStringList {"512 18/12/2007 1 01/01/2008 | 0,00 1.234,00 66,00 0,00 0,00 0,00 0,00"});
    EXPECT_EQ(d.supplemented.amount.cents(), 130000);
    const QString text = test::pdfText(report::render(out.report));
    EXPECT_TRUE(text.contains("PERIODO: 01/01/2008 até 31/01/2008")) << text.toStdString();
    EXPECT_TRUE(text.contains("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 1.300,00"));

    AnnexSelection february = march();
    february.period.month = 2;
    const AnexoXData f = computeAnexoX(conn(), february);
    for (int r = 0; r < f.decrees->rowCount(); ++r)
        EXPECT_NE(f.decrees->value(r, "DECRETO").toInt(), 1);
    EXPECT_EQ(f.supplemented.amount.cents(), 0); // decree 90 has no change in February
}

TEST_F(AnexoX, OneEntityFiltersAmountsRevenueAndSupplementedTotalNotDecrees)
{
    computeAnexoX(conn(), march()); // flags set
    const AnexoXData d = computeAnexoX(conn(), march(1));
    EXPECT_EQ(lines(d),
        (QStringList {
            "512 18/12/2007 101 05/03/2008 | 10.000,00 0,00 0,00 2.000,00 0,00 0,00 3.000,00",
            "512 18/12/2007 102 10/03/2008 | 0,00 5.000,00 1.500,00 0,00 0,00 700,00 0,00",
            "- - 103 12/03/2008 | 0,00 0,00 800,00 0,00 0,00 0,00 0,00",
            "600 01/02/2008 104 15/03/2008 | 0,00 250,00 0,00 0,00 100,00 0,00 0,00",
            "512 18/12/2007 105 20/03/2008 | 0,00 0,00 0,00 0,00 0,00 0,00 0,00",
        }));
    EXPECT_EQ(totals(d), "10.000,00 5.250,00 2.300,00 2.000,00 100,00 700,00 3.000,00");
    EXPECT_EQ(d.law.revenueText(), "980.000,00");
    // 16.500,00 over 800.000,00 of budget: 2,0625% rounded to 2,063%.
    EXPECT_EQ(d.supplemented.line(),
        "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 16.500,00  ( 2,063% )");
    EXPECT_EQ(computeAnexoX(conn(), march(2)).supplemented.line(),
        "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 900,00  ( 0,450% )");
    // The fund link changes nothing.
    AnnexSelection s = march(1);
    s.group = QStringLiteral("999");
    s.code = QStringLiteral("999");
    EXPECT_EQ(lines(computeAnexoX(conn(), s)), lines(d));
}

TEST_F(AnexoX, SupplementedTotalCases)
{
    computeAnexoX(conn(), march());
    {
        // Every decree under the law: S is the first three TOTAIS columns.
        db::Transaction tx = conn().begin();
        tx.execute(QStringLiteral("UPDATE CADDECRETO SET LEI = 512 WHERE DECRETO IN (103, 104)"));
        tx.commit();
    }
    AnexoXData d = computeAnexoX(conn(), march());
    EXPECT_EQ(totals(d).left(27), "10.000,00 5.250,00 3.200,00");
    EXPECT_EQ(d.supplemented.amount.cents(), 1845000);
    {
        // No budget at all: the percentage is 0.
        db::Transaction tx = conn().begin();
        tx.execute(QStringLiteral("UPDATE DESDIS SET DOTAC = 0"));
        tx.commit();
    }
    d = computeAnexoX(conn(), march());
    EXPECT_EQ(d.supplemented.amount.cents(), 1845000); // every line is flagged 'N' by now
    EXPECT_EQ(d.supplemented.percent, mirax::Rate());
    EXPECT_TRUE(d.supplemented.line().endsWith("  ( 0,000% )"));
    {
        // A NULL law in PARAMORC, then no row at all: S is 0.
        db::Transaction tx = conn().begin();
        tx.execute(QStringLiteral("UPDATE PARAMORC SET LEI = NULL"));
        tx.commit();
    }
    EXPECT_EQ(computeAnexoX(conn(), march()).supplemented.amount.cents(), 0);
    {
        db::Transaction tx = conn().begin();
        tx.execute(QStringLiteral("DELETE FROM PARAMORC"));
        tx.commit();
    }
    d = computeAnexoX(conn(), march());
    EXPECT_EQ(
        d.supplemented.line(), "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 0,00  ( 0,000% )");
    EXPECT_EQ(d.law.supplementText(), "0%   ( 0,00 )");
    const auto percent
        = [](qint64 hundredths) { return mirax::Decimal<2>::fromScaled(hundredths); };
    EXPECT_EQ(anexoXPercent(percent(3000)), "30");
    EXPECT_EQ(anexoXPercent(percent(1250)), "12,5");
    EXPECT_EQ(anexoXPercent(percent(725)), "7,25");
    EXPECT_EQ(anexoXPercent(percent(-50)), "-0,5");
    EXPECT_EQ(anexoXPercent(percent(123450)), "1234,5"); // no thousands point
}

TEST_F(AnexoX, NormalisationBringsTheFlagInLineWithTheCreditKind)
{
    struct Case
    {
        const char *credito; // nullptr: NULL
        double dotac;
        const char *before; // nullptr: NULL
        const char *after;
    };
    const Case cases[] = {
        {"OR", 0, "", "'N'"}, // '' -> NULL -> 'N' (IS DISTINCT FROM)
        {"OR", 0, nullptr, "'N'"}, {"OR", 100, "S", "'N'"}, {"OR", 100, "N", "'N'"},
        {"ES", 0, "", "NULL"}, // NULL classifies as 'S' does
        {"ES", 0, "N", "'S'"}, {"ES", 0, "S", "'S'"}, {nullptr, 0, "S", "NULL"},
        {nullptr, 0, "", "NULL"}, {"EX", 0, "N", "'N'"}, // other kinds keep their flag
    };
    {
        db::Transaction tx = conn().begin();
        tx.execute(QStringLiteral("DELETE FROM DESDIS"));
        int ficha = 0;
        for (const Case &c : cases)
            tx.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, CREDITO, "
                                      "ESPECIAL) VALUES (?, 1, ?, ?, ?)"),
                P {++ficha, c.dotac,
                    c.credito ? db::Param(QString::fromLatin1(c.credito)) : db::Param(db::Null {}),
                    c.before ? db::Param(QString::fromLatin1(c.before)) : db::Param(db::Null {})});
        tx.commit();
    }
    normaliseEspecial(conn(), 5);
    const QStringList got = flags();
    ASSERT_EQ(got.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got[int(i)], QStringLiteral("%1:%2").arg(i + 1).arg(cases[i].after))
            << cases[i].credito << " " << cases[i].before;
    // A month without decrees still writes the flags, then prints the no-data page.
    {
        db::Transaction tx = conn().begin();
        tx.execute(QStringLiteral("UPDATE DESDIS SET ESPECIAL = '' WHERE FICHA = 1"));
        tx.commit();
    }
    AnnexSelection may = march();
    may.period.month = 5;
    const AnnexOutput out = buildAnnex(anexoXDeclaration(), conn(), may, {}, messenger);
    EXPECT_FALSE(out.hasRows());
    EXPECT_EQ(flags().first(), "1:'N'");
    const report::RenderedReport pages = report::render(out.report);
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.text(0).contains(out.report.noDataText));
}

TEST_F(AnexoX, ALockedAppropriationStopsThePrintAndNoFlagChanges)
{
    const QStringList before = flags();
    db::Connection other = db->openAnother();
    db::Transaction holder = other.begin();
    // Appropriation 2 ('OR', NULL) is one that the third statement changes.
    holder.execute(QStringLiteral("UPDATE DESDIS SET DOTAC = DOTAC WHERE FICHA = 2"));
    try {
        computeAnexoX(conn(), march(), 1);
        ADD_FAILURE() << "the print went on with a locked appropriation";
    } catch (const db::DbError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    holder.rollback();
    // The first statement ('' -> NULL on 4 and 6) was rolled back too.
    EXPECT_EQ(flags(), before);
    EXPECT_EQ(before, (QStringList {"1:'N'", "2:NULL", "3:'S'", "4:''", "5:'N'", "6:''"}));
}

TEST_F(AnexoX, PdfCarriesOwnHeaderLawLinesTotalsAndA4)
{
    const AnnexOutput out = buildAnnex(anexoXDeclaration(), conn(), march(), {}, messenger);
    const report::RenderedReport pages = report::render(out.report);
    const QString text = test::pdfText(pages);
    EXPECT_TRUE(text.contains("ANEXO X")) << text.toStdString();
    EXPECT_TRUE(text.contains("DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS"));
    EXPECT_TRUE(text.contains("PERIODO: 01/03/2008 até 31/03/2008"));
    EXPECT_TRUE(pages.text(0).contains("PERIODO: 01/03/2008  até  31/03/2008"));
    EXPECT_TRUE(text.contains("PREFEITURA MUNICIPAL DE VILA NOVA"));
    EXPECT_TRUE(text.contains("EXERCÍCIO: 2008"));
    EXPECT_TRUE(text.contains("LEI ORÇAMENTÁRIA Nº 512 DE 18/12/2007"));
    EXPECT_TRUE(text.contains("RECEITA PREVISTA: R$ 1.180.000,00"));
    EXPECT_TRUE(text.contains("SUPLEMENTAÇÃO: 12,5% ( 147.500,00 )"));
    EXPECT_TRUE(text.contains("ESPECIAL / EXTRAORDINARIO"));
    EXPECT_TRUE(text.contains("REMANEJAMENTO"));
    EXPECT_TRUE(text.contains("TOTAIS"));
    EXPECT_TRUE(text.contains("5.250,00")); // 5.000,00 + 250,00
    EXPECT_TRUE(text.contains("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 17.400,00 ( 1,740% )"));
    EXPECT_TRUE(text.contains("Antônio Prefeito")); // as stored
    EXPECT_TRUE(text.contains("Tesoureiro"));
    EXPECT_EQ(test::pdfPageSize(pages).toStdString(), "842 x 595 pts (A4)");

    const QString csv = QString::fromUtf8(report::spreadsheetCsv(out.sheet));
    EXPECT_TRUE(csv.contains("LEI ORÇAMENTÁRIA Nº 512 DE 18/12/2007;1180000,00;12,5%   ( "
                             "147.500,00 );TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: "
                             "17.400,00  ( 1,740% )"))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains("10000,00;5250,00;3200,00;2300,00;100,00;700,00;3000,00"));
    EXPECT_EQ(catalogueIcon(9), 0);
}

// The command line over an installation holding the fixture: a failure of the flag update
// (here a trigger refusing it, with its reason) writes nothing, prints nothing, exits 3.
TEST_F(AnexoX, CommandLineWritesTheReportOrFailsWithExitThree)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir home;
    const QString base = home.path() + QLatin1Char('/');
    QDir().mkpath(base + QStringLiteral("ARQ2008"));
    QFile ini(base + QStringLiteral("Orbe.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + base.toLocal8Bit() + "\r\n");
    ini.close();
    const QString fdb = base + QStringLiteral("ARQ2008/ORBE2008.FDB");
    conn().executeScript(QStringLiteral(
        "CREATE EXCEPTION E_DOTACAO_BLOQUEADA 'Dotação bloqueada';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_DESDIS_BLOQUEIO FOR DESDIS BEFORE UPDATE AS BEGIN "
        "IF (NEW.FICHA = 2 AND EXISTS (SELECT 1 FROM CADCLI WHERE SECN = 'BLOQUEIO')) THEN "
        "EXCEPTION E_DOTACAO_BLOQUEADA; END^\n"
        "SET TERM ; ^\n"));
    {
        db::Transaction tx = conn().begin();
        tx.execute(QStringLiteral("UPDATE CADCLI SET SECN = 'BLOQUEIO'"));
        tx.commit();
    }
    db->closeConnection();
    ASSERT_TRUE(QFile::copy(db->path(), fdb));

    const auto run = [&](const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH), QStringList {QStringLiteral("annex")} + args);
        p.waitForFinished(60000);
        return std::make_pair(
            p.exitCode(), QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput()));
    };
    const QString pdf = base + QStringLiteral("x.pdf");
    auto [code, err] = run({"X", "--month", "03", "--pdf", pdf});
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(err.contains("E_DOTACAO_BLOQUEADA")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    {
        db::ConnectParams params = db->params();
        params.database = fdb;
        db::Connection c = db::Connection::open(params);
        db::Transaction tx = c.begin();
        EXPECT_EQ(
            tx.queryOne(QStringLiteral("SELECT ESPECIAL FROM DESDIS WHERE FICHA = 4"))->text(0),
            QString()); // still '', not NULL
        EXPECT_FALSE(
            tx.queryOne(QStringLiteral("SELECT ESPECIAL FROM DESDIS WHERE FICHA = 4"))->isNull(0));
        tx.execute(QStringLiteral("UPDATE CADCLI SET SECN = NULL"));
        tx.commit();
    }

    // Unlocked: the report is written; the fund link is taken and ignored.
    std::tie(code, err) = run({"x", "--month", "03", "--entity", "1", "--link-group", "001",
        "--pdf", pdf, "--csv", base + QStringLiteral("x.csv")});
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));

    // --help says that the annex writes DESDIS.ESPECIAL.
    std::tie(code, err) = run({"X", "--help"});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(err.contains("DESDIS.ESPECIAL")) << err.toStdString();
}

TEST(AnexoXHelp, SaysItWritesTheFlagAndTheWaitWindowToo)
{
    const AnnexEntry *e = findAnnex(QStringLiteral("X"));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->helpNote.contains("DESDIS.ESPECIAL"));
    EXPECT_TRUE(e->waitNote.contains("DESDIS.ESPECIAL"));
    EXPECT_TRUE(cli::annexUsage(e).contains("writes to the database"));
}

} // namespace

namespace {

TEST(AnexoXWaitWindow, TellsThatTheAnnexWritesTheFlag)
{
    Tfrmaguarde wait;
    auto *note = wait.findChild<QLabel *>(QStringLiteral("lblAviso"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isHidden());
    wait.setNote(findAnnex(QStringLiteral("X"))->waitNote);
    wait.showNow();
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains("DESDIS.ESPECIAL"));
    // The other annexes only read: no note.
    EXPECT_TRUE(findAnnex(QStringLiteral("XI"))->waitNote.isEmpty());
    EXPECT_TRUE(findAnnex(QStringLiteral("XIII"))->waitNote.isEmpty());
}

} // namespace
