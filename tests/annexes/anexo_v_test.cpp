// Anexo V: the levels of the revenue classification and their totals for every selection,
// the January period, the pages, the spreadsheet and the command line.

#include "annex_fixture.h"

#include "annexes/anexo_v.h"
#include "report/formats.h"
#include "report/spreadsheet.h"
#include "support/pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::AnnexDatabase;

namespace {

// Five revenue items of two entities and two links; 1325.00.00.00 is held by two items, 1112.04
// is a short code (no level 6 or 7), and one item has no link group. An extra-budget item never
// shows.
void addRevenue(db::Connection &c)
{
    // All rows go in one transaction, committed only at the end of the function.
    db::Transaction tx = c.begin();
    using P = std::vector<db::Param>;
    // Names for the classification codes. The report takes level names from these rows.
    for (const auto &[code, name] :
        std::vector<std::pair<const char *, const char *>> {{"1000.00.00.00", "RECEITAS CORRENTES"},
            {"1100.00.00.00", "RECEITA TRIBUTÁRIA"}, {"1112.02.00.00", "IPTU"},
            {"1112.04.00.00", "IMPOSTO DE RENDA"}, {"1325.00.00.00", "REMUNERAÇÃO DE DEPÓSITOS"}})
        tx.execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?)"),
            P {QString::fromUtf8(code), QString::fromUtf8(name)});
    const QString item = QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, TOTOR, "
                                        "VINGRUPO, VINCODIGO) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // A null pointer becomes SQL NULL, so item 505 has neither group nor code.
    const auto link
        = [](const char *v) { return v ? db::Param(QString(v)) : db::Param(db::Null {}); };
    const auto add = [&](int ficha, const char *code, const char *extra, int emp, double totor,
                         const char *g, const char *k) {
        tx.execute(item, P {ficha, QString(code), QString(extra), emp, totor, link(g), link(k)});
    };
    // Item 501: entity 1, forecast 1000,00.
    add(501, "1112.02.00.00", "N", 1, 1000.0, "001", "001");
    // Items 502 and 503 share 1325.00.00.00 but differ in entity, group and code, so the choice
    // tests can tell them apart.
    add(502, "1325.00.00.00", "N", 1, 500.0, "001", "002");
    add(503, "1325.00.00.00", "N", 2, 300.0, "002", "001");
    // Item 504 has the short code, in entity 2.
    add(504, "1112.04", "N", 2, 200.0, "001", "002");
    // Item 505 has no forecast and no link. Its 5,00 collected in March is the only excess over
    // forecast.
    add(505, "1112.02.00.00", "N", 1, 0.0, nullptr, nullptr);
    // Item 506 is marked extra ("S"); its 999,00 must never appear in any sum.
    add(506, "1112.02.00.00", "S", 1, 0.0, "001", "001");
    const QString rec
        = QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?)");
    int id = 0;
    // For March, the month for 1112.02.00.00 is 200 + 5 = 205 and the year so far is 100 + 50 +
    // 200 + 5 = 355. For 1325 the month is 30 + 20 = 50 and the year so far 30 + 10 + 20 = 60. The
    // April receipt of 77 lies past every period tested.
    for (const auto &[ficha, date, value] : std::vector<std::tuple<int, QDate, double>> {
             {501, QDate(2008, 1, 1), 100.0}, {501, QDate(2008, 1, 15), 50.0},
             {501, QDate(2008, 3, 10), 200.0}, {502, QDate(2008, 3, 5), 30.0},
             {503, QDate(2008, 2, 10), 10.0}, {503, QDate(2008, 3, 6), 20.0},
             {504, QDate(2008, 3, 7), 40.0}, {505, QDate(2008, 3, 1), 5.0},
             {506, QDate(2008, 3, 1), 999.0}, {501, QDate(2008, 4, 1), 77.0}})
        tx.execute(rec, P {++id, ficha, date, value});
    tx.commit();
}

// "NIVEL NAME? prev/mes/atual/mais/menos" per row, in print order.
QStringList levels(const AnexoVData &d)
{
    QStringList out;
    for (int r = 0; r < d.rows->rowCount(); ++r) {
        QStringList v;
        for (const char *c : {"PREVISTO", "MES", "ATUAL", "DIF_MAIS", "DIF_MENOS"})
            v << report::formatFloat(QStringLiteral("0.00"), d.rows->value(r, c).toDouble());
        out << d.rows->value(r, "NIVEL").toString() + QLatin1Char(' ') + v.join('/');
    }
    return out;
}

QString totals(const AnexoVData &d)
{
    // An empty totals set becomes "none", so a selection that matches nothing can be told apart
    // from one that sums to zero.
    if (d.totals->isEmpty())
        return QStringLiteral("none");
    QStringList v;
    for (const char *c : {"PREVISTO", "MES", "ATUAL", "DIF_MAIS", "DIF_MENOS"})
        v << report::formatFloat(QStringLiteral("0.00"), d.totals->value(0, c).toDouble());
    return d.totals->value(0, "LINHA").toString() + QLatin1Char(' ') + v.join('/');
}

class AnexoV : public AnnexDatabase
{
protected:
    // The skip runs before the base setup so no database work is tried without one. The revenue is
    // added once for the whole suite. SetUp repeats the skip so each test is skipped too.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        AnnexDatabase::SetUpTestSuite();
        addRevenue(conn());
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
};

TEST_F(AnexoV, ConsolidatedLevelsInCodeOrderWithoutBlankRows)
{
    // Level 1 worked: forecast 1000 + 500 + 300 + 200 + 0 = 2000; month 200 + 30 + 20 + 40 + 5 =
    // 295; to date 350 + 30 + 30 + 40 + 5 = 455. Shortfall is 650 + 470 + 270 + 160 = 1550, and
    // the excess is 505's 5.
    const AnexoVData d = computeAnexoV(test::Snapshot(conn()), march());
    // Sums added by hand from the items: 1 = 501+502+503+504+505; the short code 1112.04 stops
    // at level 5, so levels 6 and 7 hold only the long codes and no row lacks a code.
    EXPECT_EQ(levels(d),
        (QStringList {"1 2000,00/295,00/455,00/5,00/1550,00",
            "11 1200,00/245,00/395,00/5,00/810,00", "111 1200,00/245,00/395,00/5,00/810,00",
            "1112 1200,00/245,00/395,00/5,00/810,00", "1112.02 1000,00/205,00/355,00/5,00/650,00",
            "1112.02.00 1000,00/205,00/355,00/5,00/650,00",
            "1112.02.00.00 1000,00/205,00/355,00/5,00/650,00",
            "1112.04 200,00/40,00/40,00/0,00/160,00", "13 800,00/50,00/60,00/0,00/740,00",
            "132 800,00/50,00/60,00/0,00/740,00", "1325 800,00/50,00/60,00/0,00/740,00",
            "1325.00 800,00/50,00/60,00/0,00/740,00", "1325.00.00 800,00/50,00/60,00/0,00/740,00",
            "1325.00.00.00 800,00/50,00/60,00/0,00/740,00"}));
    // The totals line repeats level 1, since every item falls under it.
    EXPECT_EQ(totals(d), QStringLiteral("Totais 2000,00/295,00/455,00/5,00/1550,00"));
    // Names come from RECTAB through the procedure; one name may print at several levels.
    EXPECT_EQ(d.rows->value(0, "NOME").toString(), QStringLiteral("RECEITAS CORRENTES"));
    // Rows 4 and 6 are 1112.02 and 1112.02.00.00, both named after the one RECTAB entry of their
    // item.
    EXPECT_EQ(d.rows->value(4, "NOME").toString(), QStringLiteral("IPTU"));
    EXPECT_EQ(d.rows->value(6, "NOME").toString(), QStringLiteral("IPTU"));
}

// Without a fund link the levels statement as first written differs from ours only by the
// rows without a code: levels 6 and 7 of the short code 1112.04 (item 504) come out as a blank
// row (one, as the union removes the copy), which our null test on every level leaves out.
TEST_F(AnexoV, OnlyTheBlankRowOfTheShortCodeTellsTheNullTestApart)
{
    // The level procedure is called with the first and last day of March, the same period the
    // annex uses.
    const QString from = QStringLiteral("FROM RECEITA_NIVEL('01.03.2008','31.03.2008') INNER "
                                        "JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA \n");
    const QString sums
        = QStringLiteral(", SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL),sum(dif_mais),sum(dif_menos) ");
    QStringList levels;
    levels << QStringLiteral("SELECT N1 NIVEL, NOME1 NOME, SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) "
                             "MES, SUM(ATUAL) ATUAL,sum(dif_mais) DIF_MAIS,sum(dif_menos) "
                             "DIF_MENOS ")
            + from + QStringLiteral(" GROUP BY N1,NOME1\n");
    // Only levels 3 to 5 test for a null code. Levels 6 and 7 of the short code therefore yield a
    // null NIVEL, and level 2 is left untested.
    for (int n = 2; n <= 7; ++n) {
        const bool tested = n >= 3 && n <= 5;
        levels << QStringLiteral("SELECT N%1,NOME%1").arg(n) + sums + from
                + (tested ? QStringLiteral("WHERE NOT N%1 IS NULL\n").arg(n) : QString())
                + QStringLiteral(" GROUP BY N%1,NOME%1").arg(n)
                + (n < 7 ? QStringLiteral("\n") : QString());
    }
    QStringList old;
    db::Transaction tx = conn().begin(db::TxOptions::snapshotReadOnly());
    // UNION merges the identical null rows from levels 6 and 7 into one.
    for (const db::Row &r : tx.queryAll(levels.join(QStringLiteral("UNION\n")))) {
        QStringList v;
        // Columns 2 to 6 hold the five sums, in the same order the helper prints them.
        for (int i = 2; i < 7; ++i)
            v << report::formatFloat(QStringLiteral("0.00"), r.amount(i));
        old << (r.isNull(0) ? QStringLiteral("<null>") : r.text(0)) + QLatin1Char(' ')
                + v.join('/');
    }
    // Both lists are sorted, since the union's row order is not the print order.
    std::sort(old.begin(), old.end());
    QStringList ours = ::levels(computeAnexoV(test::Snapshot(conn()), march()));
    // The one blank row the old statement keeps, carrying item 504's amounts: 200 forecast, 40
    // collected, 160 short.
    ours << QStringLiteral("<null> 200,00/40,00/40,00/0,00/160,00");
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(old, ours);
}

// The fund-link and entity choices and the items each one selects, seen in level 1 and the
// totals (1: 501+502+503+504+505). V compares the group by equality and ignores a code without
// a group; every level takes the link and entity of its own item, so no level counts another
// item holding the same code (1325.00.00.00 with group 001 code 002 is 502 alone: 500,00).
TEST_F(AnexoV, FundLinkAndEntityChoicesSelectTheItems)
{
    struct Case
    {
        const char *name;
        QString group, code;
        int entity;
        QString level1; // "" when nothing is selected
        QString code1325;
    };
    // Worked: group 001 takes 501, 502 and 504, giving 1700. Group 001 with code 002 takes 502 and
    // 504, giving 700. Entity 1 is 501, 502 and 505, giving 1500. Entity 2 is 503 and 504, giving
    // 500, and with group 001 only 504 is left, so no 1325 row. Group "00" matches no item, as the
    // group is compared whole.
    const std::vector<Case> cases {
        {"blank group with a code: ignored", "", "002", 0, "2000,00/295,00/455,00/5,00/1550,00",
            "800,00/50,00/60,00/0,00/740,00"},
        {"group only", "001", "", 0, "1700,00/270,00/420,00/0,00/1280,00",
            "500,00/30,00/30,00/0,00/470,00"},
        {"group and code", "001", "002", 0, "700,00/70,00/70,00/0,00/630,00",
            "500,00/30,00/30,00/0,00/470,00"},
        {"prefix group 00 matches nothing", "00", "", 0, "", ""},
        {"entity 1", "", "", 1, "1500,00/235,00/385,00/5,00/1120,00",
            "500,00/30,00/30,00/0,00/470,00"},
        {"entity 2", "", "", 2, "500,00/60,00/70,00/0,00/430,00", "300,00/20,00/30,00/0,00/270,00"},
        {"entity 2 and group 001", "001", "", 2, "200,00/40,00/40,00/0,00/160,00", ""},
    };
    for (const Case &c : cases) {
        // Entity 0 in a case stands for the consolidated selection.
        AnnexSelection s = c.entity ? entity(march(), c.entity) : march();
        s.group = c.group;
        s.code = c.code;
        const AnexoVData d = computeAnexoV(test::Snapshot(conn()), s);
        QString one, x1325;
        for (const QString &l : levels(d)) {
            if (l.startsWith("1 "))
                one = l.mid(2);
            // "1325.00.00.00 " is 14 characters, so mid(14) leaves only the five sums, as mid(2)
            // does after "1 ".
            if (l.startsWith("1325.00.00.00 "))
                x1325 = l.mid(14);
        }
        EXPECT_EQ(one, c.level1) << c.name;
        EXPECT_EQ(x1325, c.code1325) << c.name;
        // The totals must equal level 1, or be "none" when level 1 is absent.
        EXPECT_EQ(totals(d), c.level1.isEmpty() ? QStringLiteral("none") : "Totais " + c.level1)
            << c.name;
        // A row starting with a space would be one with an empty level code.
        for (const QString &l : levels(d))
            EXPECT_FALSE(l.startsWith(' ')) << c.name;
    }
}

TEST_F(AnexoV, JanuaryStartsOnTheSecondForTheMonthOnly)
{
    AnnexSelection s = march();
    // Only the month changes; entity and links stay consolidated.
    s.period.month = 1;
    const AnexoVData d = computeAnexoV(test::Snapshot(conn()), s);
    // 501 collected 100,00 on 1 January and 50,00 on the 15th: the month shows 50,00, up to
    // the month 150,00.
    QString iptu;
    for (const QString &l : levels(d))
        if (l.startsWith("1112.02.00.00 "))
            iptu = l;
    // The 100,00 of 1 January stays out of the month column but counts in the year so far. The
    // shortfall is 1000 − 150 = 850.
    EXPECT_EQ(iptu, QStringLiteral("1112.02.00.00 1000,00/50,00/150,00/0,00/850,00"));
    // Only 501 collected in January, so the totals show 50 for the month and 150 to date. The
    // shortfall, 2000 − 150 = 1850, covers every forecast.
    EXPECT_EQ(totals(d), QStringLiteral("Totais 2000,00/50,00/150,00/0,00/1850,00"));
}

TEST_F(AnexoV, PagesCarryTheFrameTheLevelsTheTotalsAndTheSignatures)
{
    AnnexSelection s = entity(march(), 1);
    const AnnexOutput out = buildAnnex(anexoVDeclaration(), conn(), s, {}, messenger);
    ASSERT_TRUE(out.hasRows());
    EXPECT_EQ(out.report.page.orientation, QPageLayout::Portrait);
    EXPECT_EQ(out.report.page.zoom, report::PreviewZoom::Percent100);
    const QString text = test::pdfText(report::render(out.report));
    for (const char *t : {"ANEXO V", "DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA",
             "Referência : MARÇO DE 2008", "Entidade: PREFEITURA MUNICIPAL DE VILA NOVA",
             "Anexos - Resolução nº 1.605/2007", "Classificação Orçamentária", "Arrecadação",
             "Totais", "JOÃO DA SILVA", "PREFEITO MUNICIPAL", "MARIA SOUZA", "CRC-PI 1234",
             "Página 1 de 1", "REMUNERAÇÃO DE DEPÓSITOS"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // Entity 1 by hand: forecast 1.000 + 500 + 0, difference below 650 + 470.
    const QRegularExpression totalLine(
        QStringLiteral("Totais\\s+1\\.500,00\\s+235,00\\s+385,00\\s+5,00\\s+1\\.120,00"));
    EXPECT_TRUE(totalLine.match(text).hasMatch()) << text.toStdString();
    // The fund-link caption prints only when a group is chosen.
    EXPECT_FALSE(text.contains("VINGRUPO"));

    s.group = QStringLiteral("001");
    // With group 001 and no code, the caption prints with an empty code after "VINCODIGO =".
    EXPECT_TRUE(test::pdfText(
        report::render(buildAnnex(anexoVDeclaration(), conn(), s, {}, messenger).report))
                    .contains("VINGRUPO = 001 VINCODIGO ="));
}

TEST_F(AnexoV, NothingChosenGivesTheNoDataPage)
{
    AnnexSelection s = march();
    // No item carries group 777.
    s.group = QStringLiteral("777");
    const AnnexOutput out = buildAnnex(anexoVDeclaration(), conn(), s, {}, messenger);
    EXPECT_FALSE(out.hasRows());
    const report::RenderedReport pages = report::render(out.report);
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.text(0).contains(out.report.noDataText));
}

TEST_F(AnexoV, SheetHoldsTheLevelsInPrintOrderAndTheTotals)
{
    const AnnexOutput out = buildAnnex(anexoVDeclaration(), conn(), march(), {}, messenger);
    const QString csv = QString::fromUtf8(report::spreadsheetCsv(out.sheet));
    // The sheet uses semicolons and CRLF line ends, with the level rows in the same order as the
    // printout.
    EXPECT_TRUE(csv.contains("NIVEL;NOME;PREVISTO;MES;ATUAL;DIF_MAIS;DIF_MENOS\r\n"
                             "1;RECEITAS CORRENTES;2000,00;295,00;455,00;5,00;1550,00\r\n"
                             "11;RECEITA TRIBUTÁRIA;1200,00;"))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains("1325.00.00.00;REMUNERAÇÃO DE DEPÓSITOS;800,00;50,00;60,00;0,00;"
                             "740,00\r\n"));
    // The totals follow as a separate block under a TOTAIS heading, with their own header row.
    EXPECT_TRUE(csv.contains("TOTAIS\r\nLINHA;PREVISTO;MES;ATUAL;DIF_MAIS;DIF_MENOS\r\n"
                             "Totais;2000,00;295,00;455,00;5,00;1550,00"));
}

// The command line over an installation holding this suite's database.
class AnexoVCommand : public AnexoV
{
protected:
    // Builds a temporary installation: an Orbe.ini naming the year and the base path, and the
    // suite's database copied as that year's file. The connection is closed first, so the copy is
    // taken from a file no longer held open.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        AnexoV::SetUpTestSuite();
        s_home = std::make_unique<QTemporaryDir>();
        const QString home = s_home->path() + QLatin1Char('/');
        QDir().mkpath(home + QStringLiteral("ARQ2008"));
        QFile ini(home + QStringLiteral("Orbe.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + home.toLocal8Bit() + "\r\n");
        ini.close();
        s_db->closeConnection();
        ASSERT_TRUE(QFile::copy(s_db->path(), home + QStringLiteral("ARQ2008/ORBE2008.FDB")));
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    // The temporary home is released before the base suite tears down.
    static void TearDownTestSuite()
    {
        s_home.reset();
        AnexoV::TearDownTestSuite();
    }
    // Runs the command with MIRAX_HOME pointing at the temporary home. Returns -1 with no text if
    // it does not finish within 60 seconds; otherwise returns the exit code and standard error.
    static std::pair<int, QString> cli(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_home->path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH), QStringList {QStringLiteral("annex")} + args);
        if (!p.waitForFinished(60000))
            return {-1, {}};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
    // The home is shared by the whole suite, while each test gets its own output directory.
    static std::unique_ptr<QTemporaryDir> s_home;
    QTemporaryDir m_out;
};

std::unique_ptr<QTemporaryDir> AnexoVCommand::s_home;

TEST_F(AnexoVCommand, WritesPdfAndSheetForTheSelection)
{
    const QString pdf = m_out.filePath("v.pdf"), csv = m_out.filePath("v.csv");
    // Entity 2 with group 001 leaves item 504 alone. So 1112.04 prints, no 1325 row does, and the
    // sheet's totals are 200/40/40/0/160.
    auto [code, err] = cli(
        {"v", "--month", "03", "--entity", "2", "--link-group", "001", "--pdf", pdf, "--csv", csv});
    ASSERT_EQ(code, 0) << err.toStdString();
    const QString text = QString::fromUtf8(test::pdfLayoutText(pdf));
    EXPECT_TRUE(text.contains("Entidade: CÂMARA MUNICIPAL DE VILA NOVA")) << text.toStdString();
    EXPECT_TRUE(text.contains("VINGRUPO = 001 VINCODIGO ="));
    EXPECT_TRUE(text.contains("1112.04"));
    EXPECT_FALSE(text.contains("1325"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Totais;200,00;40,00;40,00;0,00;160,00"));

    // No option of its own; nothing chosen gives the no-data page and exit 0.
    std::tie(code, err) = cli({"V", "--month", "03", "--account", "1"});
    // Exit code 2 is expected for an option this annex does not take.
    EXPECT_EQ(code, 2);
    // The upper-case annex name is also accepted, as this run's exit code 0 shows.
    std::tie(code, err) = cli({"V", "--month", "03", "--link-group", "777", "--pdf", pdf});
    EXPECT_EQ(code, 0) << err.toStdString();
}

} // namespace
