// Anexo XIII: the commitments still to be paid at the month's end, under both answers to its
// question, with their sub-totals and total, and its pages.

#include "annex_fixture.h"
#include "pdf_page_size.h"

#include "annexes/anexo_xiii.h"
#include "report/formats.h"

#include <QDir>
#include <QFile>

using namespace mirax;
using namespace mirax::annexes;

namespace {

// Fixture whose books are written once for the whole suite and shared by the tests through conn().
// The tests read them; the command-line test also closes the shared connection and copies the
// database file.
class AnexoXIII : public ::testing::Test
{
protected:
    // All rows go in one transaction committed at the end, so no test sees a half-filled book. The
    // commitments are picked so that each one passes or fails one listing condition, as the
    // comments beside them say.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        // A project-schema database in a temporary location; it lives until TearDownTestSuite
        // resets s_db.
        s_db = std::make_unique<test::TempDatabase>(test::TempDatabase::Schema::Project);
        db::Transaction tx = s_db->connection().begin();
        tx.execute(QStringLiteral(
            "INSERT INTO CADCLI (CLNT1, MEXER, AUTORIZN, AUTORIZC, CONN, CON) VALUES "
            "('PREFEITURA MUNICIPAL DE VILA NOVA', '2008', 'João da Silva', 'Prefeito', "
            "'Maria Souza', 'CRC-PI 1234')"));
        tx.execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')"));
        tx.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CÂMARA')"));
        tx.execute(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'ALFA LTDA')"));
        tx.execute(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES (2, 'BETA S.A.')"));
        using P = std::vector<db::Param>;
        // FICHA, EXTRA, BALCO, EMPRESA, VINGRUPO and VINCODIGO are bound and the rest is fixed.
        // The appropriations therefore differ only in being extra-budget, in their balance
        // account, in their entity and in their fund link.
        const QString dis = QStringLiteral(
            "INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, PROJATIV, CATEC, EXTRA, BALCO, EMPRESA, "
            "VINGRUPO, VINCODIGO) VALUES (?, '02001', '04', '2001', '3390300000000', ?, ?, ?, ?, "
            "?)");
        // Binds SQL NULL: the BALCO of budget lines, and the missing group and code of ficha 5.
        const db::Null null;
        // 1 budgetary, 2 budgetary of entity 2, 3 carried over (3211), 4 other extra-budget,
        // 5 budgetary without a fund-link group.
        tx.execute(dis, P {1, QString("N"), null, 1, QString("001"), QString("001")});
        tx.execute(dis, P {2, QString("N"), null, 2, QString("002"), QString("010")});
        tx.execute(dis, P {3, QString("S"), QString("321101"), 1, QString("001"), QString("001")});
        tx.execute(dis, P {4, QString("S"), QString("211101"), 1, QString("001"), QString("001")});
        // Ficha 5 has no group and no code, so commitment 19 on it is left out under both answers.
        tx.execute(dis, P {5, QString("N"), null, 1, null, null});
        const QString emp = QStringLiteral(
            "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, CODIF, DATAE, VADEM, VAPAG, DTPAG, "
            "SUBEM, CATEC, VINGRUPO, VINCODIGO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "'3390300000000', ?, ?)");
        // Binds the twelve placeholders in order. PKEMPA names the commitment that an annulment
        // reduces. SUBEM is 1 only for pk 12, whose parcel is inserted into DESSUB below.
        const auto add = [&](int pk, db::Param pka, int nempg, int ficha, db::Param codif,
                             QDate datae, double vadem, double vapag, db::Param dtpag, int subem,
                             db::Param grupo, db::Param codigo) {
            tx.execute(emp,
                P {pk, pka, nempg, ficha, codif, datae, vadem, vapag, dtpag, subem, grupo, codigo});
        };
        const QString g1 = QStringLiteral("001"), c1 = QStringLiteral("001");
        // Paid in April: still to be paid at the end of March.
        add(4, null, 13, 1, 2, QDate(2008, 3, 1), 300, 300, QDate(2008, 4, 2), 0, g1, c1);
        // Parcels: 50 of 200 paid in March.
        add(12, null, 20, 1, 1, QDate(2008, 3, 3), 200, 0, null, 1, g1, c1);
        // Without a creditor.
        add(2, null, 11, 1, null, QDate(2008, 3, 5), 500, 0, null, 0, g1, c1);
        add(1, null, 10, 1, 1, QDate(2008, 3, 10), 1234.56, 0, null, 0, g1, c1);
        // Same day, higher number; the commitment's own code differs from the appropriation's.
        add(13, null, 21, 1, 2, QDate(2008, 3, 10), 400, 0, null, 0, g1, QString("002"));
        // Partly annulled in March (100) and in April (50).
        add(5, null, 14, 1, 1, QDate(2008, 3, 20), 600, 0, null, 0, g1, c1);
        // The annulment points at pk 5 through PKEMPA and carries a negative value. The April
        // annulment is left out by its date, so number 14 lists 600 − 100 = 500 in both columns.
        add(6, 5, 15, 1, 1, QDate(2008, 3, 25), -100, 0, null, 0, g1, c1);
        add(15, 5, 23, 1, 1, QDate(2008, 4, 25), -50, 0, null, 0, g1, c1);
        // Paid in full in March: nothing left.
        add(3, null, 12, 1, 2, QDate(2008, 2, 1), 800, 800, QDate(2008, 3, 15), 0, g1, c1);
        // Entity 2.
        add(7, null, 16, 2, 1, QDate(2008, 3, 12), 250, 0, null, 0, QString("002"), QString("010"));
        // Carried over from 2007.
        add(8, null, 17, 3, 2, QDate(2007, 12, 20), 400, 0, null, 0, g1, c1);
        // Other extra-budget, appropriation without a group, commitment without a group,
        // committed in April: never listed.
        add(9, null, 18, 4, 1, QDate(2008, 3, 2), 90, 0, null, 0, g1, c1);
        add(10, null, 19, 5, 1, QDate(2008, 3, 2), 70, 0, null, 0, g1, c1);
        add(14, null, 22, 1, 1, QDate(2008, 3, 2), 60, 0, null, 0, null, null);
        // Dated 3 April, after the end of March, so the period leaves it out although it is
        // unpaid.
        add(11, null, 24, 1, 1, QDate(2008, 4, 3), 80, 0, null, 0, g1, c1);
        // The single parcel of pk 12 pays 50 on 10 March. Number 20 therefore lists 200 committed
        // and 200 − 50 = 150 to pay.
        tx.execute(QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) VALUES "
                                  "(12, 1, 200, 50, '2008-03-10')"));
        tx.commit();
    }
    // Skips each test as well, so no test body reaches conn() when the suite's database was not
    // created.
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_db.reset(); }
    static db::Connection &conn() { return s_db->connection(); }

    // March 2008 with the annex titles of its year. Entity, group and code stay unset, and the
    // page test reads this as "Entidade: Consolidado" with no fund-link filter.
    static AnnexSelection march()
    {
        AnnexSelection s;
        s.period = periodOf(3, 2008);
        s.tituloAnexos = tituloAnexos(s.year());
        return s;
    }

    static std::unique_ptr<test::TempDatabase> s_db;
    // Records each message it is shown and answers questions from what queueAnswer stored. A new
    // one is made for each test.
    test::RecordingMessenger messenger;
};

std::unique_ptr<test::TempDatabase> AnexoXIII::s_db;

// Digits follow the expectations: dot for thousands and comma for decimals, so 1234.56 prints as
// "1.234,56".
QString money(const QVariant &v)
{
    return report::formatValue(v, QStringLiteral("#,0.00;-#,0.00"));
}

// Rows as "group/code nempg dd/mm/yyyy creditor vadem apagar".
QStringList rows(const AnexoXIIIData &d)
{
    QStringList out;
    for (int r = 0; r < d.rows->rowCount(); ++r) {
        const auto v = [&](const char *c) { return d.rows->value(r, QString::fromLatin1(c)); };
        // An empty creditor prints as "-", so the row of number 11 keeps its six fields.
        out << QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
                   .arg(v("VINGRUPO").toString(), v("VINCODIGO").toString(), v("NEMPG").toString(),
                       v("DATAE").toDate().toString("dd/MM/yyyy"),
                       v("NOME").toString().isEmpty() ? QStringLiteral("-") : v("NOME").toString(),
                       money(v("VADEM")), money(v("APAGAR")));
    }
    return out;
}

// One line per row of a sub-total or total set, with its cells in column order joined by spaces.
// Only Money cells go through money(), so group and code print as stored, as in "001 001 3.134,56
// 3.084,56".
QStringList sums(const std::shared_ptr<report::DataSet> &d)
{
    QStringList out;
    for (int r = 0; r < d->rowCount(); ++r) {
        QStringList cells;
        for (const QString &c : d->columns()) {
            const QVariant v = d->value(r, c);
            cells << (v.metaType() == QMetaType::fromType<Money>() ? money(v) : v.toString());
        }
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

// Rows are ordered by group and code, then by date, then by number (10 before 21 on 10 March). The
// 001/001 committed sub-total is 300 + 200 + 500 + 1234.56 + 400 + 500 = 3134.56. The amount to
// pay is 50 less, 3084.56, because of the parcel. The total adds entity 2's 250.
TEST_F(AnexoXIII, AnswerNoListsTheBudgetaryCommitmentsStillToBePaid)
{
    // false is the answer "Não": only commitments of the year are listed. The paid-in-full,
    // extra-budget, ungrouped and April commitments are left out.
    const AnexoXIIIData d = computeAnexoXIII(test::Snapshot(conn()), march(), false);
    EXPECT_EQ(rows(d),
        (QStringList {
            "001/001 13 01/03/2008 BETA S.A. 300,00 300,00",
            "001/001 20 03/03/2008 ALFA LTDA 200,00 150,00",
            "001/001 11 05/03/2008 - 500,00 500,00",
            "001/001 10 10/03/2008 ALFA LTDA 1.234,56 1.234,56",
            "001/001 21 10/03/2008 BETA S.A. 400,00 400,00",
            "001/001 14 20/03/2008 ALFA LTDA 500,00 500,00",
            "002/010 16 12/03/2008 ALFA LTDA 250,00 250,00",
        }));
    EXPECT_EQ(
        sums(d.subtotals), (QStringList {"001 001 3.134,56 3.084,56", "002 010 250,00 250,00"}));
    EXPECT_EQ(sums(d.total), (QStringList {"3.384,56 3.334,56"}));
}

// With "Sim" the 2007 commitment 17 joins the list. Its date puts it first, and it adds 400 to the
// 001/001 sub-total and to the total in both columns.
TEST_F(AnexoXIII, AnswerYesAddsTheCommitmentsCarriedOver)
{
    const AnexoXIIIData d = computeAnexoXIII(test::Snapshot(conn()), march(), true);
    // The seven rows of the year plus the carried-over one.
    ASSERT_EQ(d.rows->rowCount(), 8);
    EXPECT_EQ(rows(d).first(), QStringLiteral("001/001 17 20/12/2007 BETA S.A. 400,00 400,00"));
    EXPECT_EQ(
        sums(d.subtotals), (QStringList {"001 001 3.534,56 3.484,56", "002 010 250,00 250,00"}));
    EXPECT_EQ(sums(d.total), (QStringList {"3.784,56 3.734,56"}));
}

// Each restriction runs alone on a fresh March selection, except the quoted group, which replaces
// the group 002 set just before it.
TEST_F(AnexoXIII, EntityGroupAndCodeConditions)
{
    AnnexSelection s = march();
    s.entity = Entity {2, QStringLiteral("CÂMARA")};
    EXPECT_EQ(rows(computeAnexoXIII(test::Snapshot(conn()), s, true)),
        (QStringList {"002/010 16 12/03/2008 ALFA LTDA 250,00 250,00"}));

    // The code is tested on the commitment; the appropriation's code is what prints.
    s = march();
    // Only commitment 21 carries code 002 itself. Its appropriation, ficha 1, has code 001, and
    // that is what the row shows.
    s.code = QStringLiteral("002");
    EXPECT_EQ(rows(computeAnexoXIII(test::Snapshot(conn()), s, false)),
        (QStringList {"001/001 21 10/03/2008 BETA S.A. 400,00 400,00"}));
    // The group on the appropriation.
    s = march();
    s.group = QStringLiteral("002");
    EXPECT_EQ(computeAnexoXIII(test::Snapshot(conn()), s, true).rows->rowCount(), 1);
    // A typed quote is a value.
    s.group = QStringLiteral("0'1");
    EXPECT_EQ(computeAnexoXIII(test::Snapshot(conn()), s, true).rows->rowCount(), 0);
}

// buildAnnex asks its one question before it reads the rows, and the queued answer picks the set.
// true gives the eight rows that include 2007's commitment; false gives the seven of the year.
TEST_F(AnexoXIII, TheQuestionComesFirstAndItsAnswerChoosesTheRows)
{
    messenger.queueAnswer(true);
    const AnnexOutput yes = buildAnnex(anexoXIIIDeclaration(), conn(), march(), {}, messenger);
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_TRUE(messenger.messages[0].question);
    EXPECT_EQ(messenger.messages[0].title, QStringLiteral(" Aviso"));
    EXPECT_EQ(messenger.messages[0].text,
        QStringLiteral("Deseja Relacionar Todos os Empenhos Independente do Exercício ?"));
    EXPECT_EQ(yes.sheet.at(0).data->rowCount(), 8);

    messenger.queueAnswer(false);
    const AnnexOutput no = buildAnnex(anexoXIIIDeclaration(), conn(), march(), {}, messenger);
    EXPECT_EQ(no.sheet.at(0).data->rowCount(), 7);

    // The command line answers from --all-years.
    const AnnexEntry *e = findAnnex(QStringLiteral("xiii"));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->option(QStringLiteral("all-years")), nullptr);
    EXPECT_EQ(e->option(QStringLiteral("all-years"))->question, anexoXIIIQuestion());
    EXPECT_EQ(catalogueIcon(12), 0);
    EXPECT_TRUE(catalogueRowBuilt(12));
}

// Group 001 with answer "Sim" makes 3534,56 and 3484,56 appear both as sub-total and as total. It
// also keeps entity 2's 250,00 off the page.
TEST_F(AnexoXIII, PagesCarryTheFrameTheTotalsAndA4Landscape)
{
    messenger.queueAnswer(true);
    AnnexSelection s = march();
    s.group = QStringLiteral("001"); // no fund-link line in this annex's header
    const AnnexOutput out = buildAnnex(anexoXIIIDeclaration(), conn(), s, {}, messenger);
    const report::RenderedReport pages = report::render(out.report);
    const QString text = test::pdfText(pages);
    EXPECT_TRUE(text.contains("ANEXO XIII")) << text.toStdString();
    EXPECT_TRUE(text.contains("RELAÇÃO DE RESTOS A PAGAR"));
    EXPECT_TRUE(text.contains("Exercício : 2008"));
    EXPECT_TRUE(text.contains("Entidade: Consolidado"));
    EXPECT_TRUE(text.contains("Anexos - Resolução nº 1.605/2007"));
    EXPECT_TRUE(text.contains("Nome do Credor"));
    EXPECT_TRUE(text.contains("Valor a Pagar"));
    EXPECT_TRUE(text.contains("Sub Total Geral"));
    EXPECT_TRUE(text.contains("Total Geral"));
    EXPECT_TRUE(text.contains("3.534,56")); // committed in 001/001, sub-total and total
    EXPECT_TRUE(text.contains("3.484,56")); // to be paid
    EXPECT_FALSE(text.contains("250,00")); // group 002 left out
    EXPECT_TRUE(text.contains("JOÃO DA SILVA")); // signatures upper-cased
    EXPECT_FALSE(text.contains("VINGRUPO ="));
    // 842 by 595 points is A4 with its longer side across the page.
    EXPECT_EQ(test::pdfPageSize(pages).toStdString(), "842 x 595 pts (A4)"); // landscape
}

// Group 777 matches no appropriation. The output has no rows and renders a single page carrying
// the report's noDataText.
TEST_F(AnexoXIII, NoRowsGiveTheNoDataPage)
{
    AnnexSelection s = march();
    s.group = QStringLiteral("777");
    const AnnexOutput out = buildAnnex(anexoXIIIDeclaration(), conn(), s, {}, messenger);
    EXPECT_FALSE(out.hasRows());
    const report::RenderedReport pages = report::render(out.report);
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.text(0).contains(out.report.noDataText));
}

// No answer is queued here, and the totals expected, 3384,56 and 3334,56, are those of answer
// "Não". The spreadsheet CSV separates cells with semicolons and writes amounts with no thousands
// separator.
TEST_F(AnexoXIII, SheetCarriesRowsSubTotalsAndTotal)
{
    const AnnexOutput out = buildAnnex(anexoXIIIDeclaration(), conn(), march(), {}, messenger);
    const QString csv = QString::fromUtf8(report::spreadsheetCsv(out.sheet));
    EXPECT_TRUE(csv.contains("Sub Total Geral")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("001;001;3134,56;3084,56"));
    EXPECT_TRUE(csv.contains("3384,56;3334,56"));
}

} // namespace

namespace {

// The command line answers the question from --all-years ("Sim") and prints "Não" without it.
TEST_F(AnexoXIII, CommandLineAnswersTheQuestionFromAllYears)
{
    // Runs the command-line program as a separate process. It uses a copy of the suite's database
    // placed in a temporary home: an ini that names year 2008 and the base folder, with the file
    // ARQ2008/ORBE2008.FDB under that folder.
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir home;
    const QString base = home.path() + QLatin1Char('/');
    QDir().mkpath(base + QStringLiteral("ARQ2008"));
    QFile ini(base + QStringLiteral("Orbe.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + base.toLocal8Bit() + "\r\n");
    ini.close();
    s_db->closeConnection(); // the program opens the file itself
    ASSERT_TRUE(QFile::copy(s_db->path(), base + QStringLiteral("ARQ2008/ORBE2008.FDB")));

    // Removes the CSV first, so a run that writes nothing returns an empty string rather than the
    // last run's file. The process gets MIRAX_HOME set to the temporary home and up to 60 seconds
    // to finish.
    const auto csvOf = [&](const QStringList &extra) {
        const QString csv = base + QStringLiteral("xiii.csv");
        QFile::remove(csv);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH),
            QStringList {"annex", "XIII", "--month", "03", "--csv", csv} + extra);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile f(csv);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // With --all-years the totals are those of "Sim": 3384,56 + 400 = 3784,56 committed and
    // 3334,56 + 400 = 3734,56 to pay.
    const QString yes = csvOf({"--all-years"});
    EXPECT_TRUE(yes.contains("3784,56;3734,56")) << yes.toStdString(); // Total Geral with "Sim"
    const QString no = csvOf({});
    EXPECT_TRUE(no.contains("3384,56;3334,56")) << no.toStdString(); // and with "Não"
    // The code restricts; the group of the appropriation prints.
    EXPECT_TRUE(csvOf({"--link-code", "002"}).contains("001;001;400,00;400,00"));
}

} // namespace
