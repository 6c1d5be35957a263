// Anexo XI: the month's contracts (part A) and payments under contracts (part B), their
// filters and orders, and their pages.

#include "annex_fixture.h"
#include "pdf_page_size.h"

#include "annexes/anexo_xi.h"
#include "report/formats.h"

using namespace mirax;
using namespace mirax::annexes;

namespace {

// The suite shares one temporary project database. SetUpTestSuite seeds it once and
// TearDownTestSuite releases it, so every test reads the same rows. The tests only compute and
// render, so a test that inserted rows would change the expected lists of the others.
class AnexoXI : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        // The Project schema supplies the CADCLI, DESFOR, DESDIS, CONTRATOS, DESPES and DESSUB
        // tables that the inserts below fill.
        s_db = std::make_unique<test::TempDatabase>(test::TempDatabase::Schema::Project);
        db::Transaction tx = s_db->connection().begin();
        // The header and signature blocks read this single CADCLI row. The page tests look for its
        // name, address, CGC and the signers' names and roles in the rendered text.
        tx.execute(QStringLiteral(
            "INSERT INTO CADCLI (CLNT1, MEXER, ENDERE, CGC, PREN, PRE, CONN, CON, TESN, TES) "
            "VALUES ('PREFEITURA MUNICIPAL DE VILA NOVA', '2008', 'Praça da Matriz, 1', "
            "'06.553.000/0001-00', 'Antônio Prefeito', 'Prefeito Municipal', 'Maria Souza', "
            "'CRC-PI 1234', 'José Lima', 'Tesoureiro')"));
        // Creditor codes 1 and 2 are what the CODIF columns of contracts and commitments point to;
        // their names fill the NOME column of both parts.
        tx.execute(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'ALFA LTDA')"));
        tx.execute(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME) VALUES (2, 'BETA S.A.')"));
        using P = std::vector<db::Param>;
        const db::Null null;
        const QString dis = QStringLiteral("INSERT INTO DESDIS (FICHA, EXTRA, EMPRESA, VINGRUPO, "
                                           "VINCODIGO) VALUES (?, ?, ?, ?, ?)");
        // 1 and 4 entity 1 (4 without a fund link), 2 entity 2, 3 extra-budget.
        tx.execute(dis, P {1, QString("N"), 1, QString("001"), QString("001")});
        // Appropriation 2 is linked to 002/010, but commitment 8 below carries 002/011. The code
        // filter on 010 therefore selects it through the appropriation while part B prints the
        // commitment's own link.
        tx.execute(dis, P {2, QString("N"), 2, QString("002"), QString("010")});
        tx.execute(dis, P {3, QString("S"), 1, QString("001"), QString("001")});
        // With a null group and code, rows on appropriation 4 drop out as soon as a group is
        // chosen. Without a filter they print as "-/-".
        tx.execute(dis, P {4, QString("N"), 1, null, null});
        // Every contract gets the same end of validity, so only the signing date and the
        // commitments tell them apart.
        const QString con = QStringLiteral("INSERT INTO CONTRATOS (CODIGO, NPROLI, DTASSI, "
                                           "OBJETO, VALCON, CODIF, VIGENF) VALUES (?, ?, ?, ?, ?, "
                                           "?, '2008-12-31')");
        tx.execute(con,
            P {QString("001/08"), QString("TP 1/2008"), QDate(2008, 3, 5),
                QString("LIMPEZA URBANA"), 12000.0, 1});
        tx.execute(con,
            P {QString("002/08"), QString("CC 2/2008"), QDate(2008, 3, 10),
                QString("MERENDA ESCOLAR"), 5000.5, 1});
        tx.execute(con,
            P {QString("003/08"), QString("DP 3/2008"), QDate(2008, 2, 20),
                QString("LOCAÇÃO DE IMÓVEL"), 700.0, 2});
        // 004/08 is signed in March, but its only commitment sits on the extra-budget
        // appropriation 3. It therefore appears in neither part.
        tx.execute(con,
            P {QString("004/08"), QString("DP 4/2008"), QDate(2008, 3, 12), QString("CONSIGNAÇÕES"),
                100.0, 2});
        // A null creditor makes the NOME cell null, which cell() prints as "-".
        tx.execute(con,
            P {QString("005/08"), QString("IN 5/2008"), QDate(2008, 3, 15),
                QString("SHOW DE ANIVERSÁRIO DA CIDADE"), 200.0, null});
        // 006/08 is the only contract whose commitment is on entity 2's appropriation, so the
        // entity filter keeps just this one.
        tx.execute(con,
            P {QString("006/08"), QString("CV 6/2008"), QDate(2008, 3, 18),
                QString("MATERIAL DE EXPEDIENTE DA CÂMARA"), 900.0, 2});
        const QString emp = QStringLiteral(
            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, VAPAG, DTPAG, SUBEM, "
            "CONTRATO, VINGRUPO, VINCODIGO) VALUES (?, ?, ?, ?, '2008-03-01', ?, ?, ?, ?, ?, ?, "
            "?)");
        // Every commitment from this helper is dated 2008-03-01 with 5000 committed. NEMPG is 100
        // + pk, so pk 3 appears as commitment 103 in the expected lists.
        const auto add = [&](int pk, int ficha, db::Param codif, double vapag, db::Param dtpag,
                             int subem, db::Param contrato, QString g, QString c) {
            tx.execute(
                emp, P {pk, 100 + pk, ficha, codif, 5000.0, vapag, dtpag, subem, contrato, g, c});
        };
        // Two commitments of one creditor under 001/08, one paid in March and one in April.
        add(1, 1, 1, 1000, QDate(2008, 3, 20), 0, QString("001/08"), "001", "001");
        add(2, 1, 1, 400, QDate(2008, 4, 2), 0, QString("001/08"), "001", "001");
        // Two creditors under 002/08; paid in parcels, one of them cancelled.
        add(3, 1, 1, 0, null, 1, QString("002/08"), "001", "001");
        add(4, 1, 2, 0, null, 0, QString("002/08"), "001", "001");
        // Signed in February, paid in March.
        add(5, 1, 2, 700, QDate(2008, 3, 8), 0, QString("003/08"), "001", "001");
        // Extra-budget: never listed.
        add(6, 3, 2, 100, QDate(2008, 3, 9), 0, QString("004/08"), "001", "001");
        // Without a creditor, on an appropriation without a fund link.
        add(7, 4, null, 200, QDate(2008, 3, 22), 0, QString("005/08"), "", "");
        // Entity 2; the payment carries the commitment's own link.
        add(8, 2, 2, 450, QDate(2008, 3, 28), 0, QString("006/08"), "002", "011");
        // Paid without a contract.
        add(9, 1, 1, 999, QDate(2008, 3, 28), 0, null, "001", "001");
        // A new mayor's contract, signed and paid on 1 January.
        tx.execute(con,
            P {QString("007/08"), QString("DP 7/2008"), QDate(2008, 1, 1),
                QString("ASSESSORIA DE TRANSIÇÃO"), 3000.0, 2});
        // Commitment 10 is inserted by hand because it is dated 2008-01-01, not the helper's fixed
        // March date.
        tx.execute(
            QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, VAPAG, "
                           "DTPAG, SUBEM, CONTRATO, VINGRUPO, VINCODIGO) VALUES (10, 110, 1, 2, "
                           "'2008-01-01', 3000, 3000, '2008-01-01', 0, '007/08', '001', '001')"));
        // Both parcels belong to commitment 3, whose SUBEM is 1. Part B lists these parcels
        // instead of the commitment's own zero payment.
        const QString sub = QStringLiteral(
            "INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) VALUES (3, ?, ?, ?, ?)");
        tx.execute(sub, P {1, 300.0, 300.0, QDate(2008, 3, 15)});
        // The second parcel commits 0 and pays -50, so it shows in part B as a negative payment on
        // 25/03.
        tx.execute(sub, P {2, 0.0, -50.0, QDate(2008, 3, 25)});
        tx.commit();
    }
    // Each test checks again, so that without a database it is skipped instead of reaching conn()
    // with a null s_db.
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_db.reset(); }
    static db::Connection &conn() { return s_db->connection(); }

    // The selection covers month m of 2008 with no group, code or entity set, which is the
    // consolidated report the expected lists assume.
    static AnnexSelection month(int m)
    {
        AnnexSelection s;
        s.period = periodOf(m, 2008);
        s.tituloAnexos = tituloAnexos(s.year());
        return s;
    }

    static std::unique_ptr<test::TempDatabase> s_db;
    // The messenger collects what buildAnnex reports; no test asserts on it.
    test::RecordingMessenger messenger;
};

std::unique_ptr<test::TempDatabase> AnexoXI::s_db;

// Cells are rendered as text so that whole rows compare as strings. Money goes through the
// report's money format, so 12000.0 becomes "12.000,00". Dates become dd/MM. An empty or null
// value becomes "-", which is how a missing creditor or link reads.
QString cell(const report::DataSet &d, int r, const QString &c)
{
    const QVariant v = d.value(r, c);
    if (v.metaType() == QMetaType::fromType<Money>())
        return report::formatValue(v, report::moneyFormat());
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM"));
    return v.toString().isEmpty() ? QStringLiteral("-") : v.toString();
}

// Part A as "contract date creditor value".
QStringList partA(const AnexoXIData &d)
{
    QStringList out;
    for (int r = 0; r < d.contracts->rowCount(); ++r)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(cell(*d.contracts, r, "CODIGO"), cell(*d.contracts, r, "DTASSI"),
                       cell(*d.contracts, r, "NOME"), cell(*d.contracts, r, "VALCON"));
    return out;
}

// Part B as "contract commitment date value creditor group/code".
QStringList partB(const AnexoXIData &d)
{
    QStringList out;
    for (int r = 0; r < d.payments->rowCount(); ++r)
        out << QStringLiteral("%1 %2 %3 %4 %5 %6/%7")
                   .arg(cell(*d.payments, r, "CONTRATO"), cell(*d.payments, r, "NEMPG"),
                       cell(*d.payments, r, "DTPAG"), cell(*d.payments, r, "VAPAG"),
                       cell(*d.payments, r, "NOME"), cell(*d.payments, r, "VINGRUPO"),
                       cell(*d.payments, r, "VINCODIGO"));
    return out;
}

// Part A follows the signing date: 05/03, 10/03, 15/03, 18/03. Part B follows the payment date
// from 08/03 to 28/03. Commitment 3 shows twice, as its parcels of 300,00 and -50,00. Commitment 9
// has no contract and is left out, as is commitment 2, paid on 02/04. Commitment 4 was never paid,
// so BETA has a 002/08 row in part A but none in part B.
TEST_F(AnexoXI, ConsolidatedMarchListsContractsAndPaymentsInTheirOrders)
{
    const AnexoXIData d = computeAnexoXI(test::Snapshot(conn()), month(3));
    // 001/08 once for its two commitments; 002/08 once per creditor; 003/08 signed in
    // February and the extra-budget 004/08 absent; 005/08 kept without a creditor.
    EXPECT_EQ(partA(d),
        (QStringList {"001/08 05/03 ALFA LTDA 12.000,00", "002/08 10/03 ALFA LTDA 5.000,50",
            "002/08 10/03 BETA S.A. 5.000,50", "005/08 15/03 - 200,00",
            "006/08 18/03 BETA S.A. 900,00"}));
    EXPECT_EQ(partB(d),
        (QStringList {"003/08 105 08/03 700,00 BETA S.A. 001/001",
            "002/08 103 15/03 300,00 ALFA LTDA 001/001",
            "001/08 101 20/03 1.000,00 ALFA LTDA 001/001", "005/08 107 22/03 200,00 - -/-",
            "002/08 103 25/03 -50,00 ALFA LTDA 001/001",
            "006/08 108 28/03 450,00 BETA S.A. 002/011"}));
}

TEST_F(AnexoXI, FiltersOnTheAppropriation)
{
    // A code without a group restricts both parts; the payment prints its own code.
    AnnexSelection s = month(3);
    // A blank group acts as no group, so only code 010 restricts the rows.
    s.group = QStringLiteral("  ");
    s.code = QStringLiteral("010");
    AnexoXIData d = computeAnexoXI(test::Snapshot(conn()), s);
    EXPECT_EQ(partA(d), (QStringList {"006/08 18/03 BETA S.A. 900,00"}));
    EXPECT_EQ(partB(d), (QStringList {"006/08 108 28/03 450,00 BETA S.A. 002/011"}));

    // A group: rows without a link drop out.
    s = month(3);
    s.group = QStringLiteral("001");
    d = computeAnexoXI(test::Snapshot(conn()), s);
    // Group 001 keeps 001/08 and both creditor rows of 002/08, which makes 3. 005/08 has no link
    // and 006/08 is in group 002. The payments are 105, the two 103 parcels and 101, which makes
    // 4.
    EXPECT_EQ(d.contracts->rowCount(), 3);
    EXPECT_EQ(d.payments->rowCount(), 4);

    // An entity.
    s = month(3);
    s.entity = Entity {2, QStringLiteral("CÂMARA")};
    d = computeAnexoXI(test::Snapshot(conn()), s);
    EXPECT_EQ(partA(d), (QStringList {"006/08 18/03 BETA S.A. 900,00"}));
    EXPECT_EQ(d.payments->rowCount(), 1);

    // Typed text is a value.
    s = month(3);
    // The typed group is bound as one parameter and never placed into the SQL text. Its quote
    // characters therefore match no row instead of widening the filter.
    s.group = QStringLiteral("%' OR '1'='1");
    EXPECT_EQ(computeAnexoXI(test::Snapshot(conn()), s).contracts->rowCount(), 0);
    const db::Sql f = anexoXIFilter(s, QStringLiteral("D"));
    EXPECT_FALSE(f.text().contains("'1'"));
    EXPECT_EQ(f.params().size(), 1u);
}

TEST_F(AnexoXI, PartBStartsAPageAndTheSignaturesCloseIt)
{
    // buildAnnex runs the same computation as computeAnexoXI and lays the result out as a report.
    // render then splits it into pages whose text the checks search.
    const AnnexOutput out = buildAnnex(anexoXIDeclaration(), conn(), month(3), {}, messenger);
    const report::RenderedReport pages = report::render(out.report);
    // Two pages: part A alone on the first, and part B with the signatures on the second, which
    // also carries the page count.
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_TRUE(pages.text(0).contains("PARTE A - Contratação"));
    EXPECT_FALSE(pages.text(0).contains("PARTE B"));
    EXPECT_FALSE(pages.text(0).contains("Antônio Prefeito"));
    EXPECT_TRUE(pages.text(1).contains("PARTE B - Pagamentos realizados"));
    EXPECT_TRUE(pages.text(1).contains("Antônio Prefeito")); // as stored, not upper-cased
    EXPECT_TRUE(pages.text(1).contains("Tesoureiro"));
    EXPECT_TRUE(pages.text(1).contains("Página 2 de 2"));
}

// In May there are no contracts and no payments. The report is then one page with no items, and
// hasRows is false.
TEST_F(AnexoXI, EmptyPartsGiveOneBlankPageOrPartAsHeaderPage)
{
    // May: nothing at all.
    AnnexOutput out = buildAnnex(anexoXIDeclaration(), conn(), month(5), {}, messenger);
    report::RenderedReport pages = report::render(out.report);
    ASSERT_EQ(pages.pageCount(), 1);
    EXPECT_TRUE(pages.pages.at(0).items.empty());
    EXPECT_FALSE(out.hasRows());

    // April: a payment under a contract of March, no new contract.
    out = buildAnnex(anexoXIDeclaration(), conn(), month(4), {}, messenger);
    pages = report::render(out.report);
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_TRUE(pages.text(0).contains("PARTE A - Contratação"));
    EXPECT_TRUE(pages.text(1).contains("001/08"));
    EXPECT_TRUE(pages.text(1).contains("400,00"));
}

TEST_F(AnexoXI, PdfCarriesOwnHeaderPeriodColumnsAndA4)
{
    const AnnexOutput out = buildAnnex(anexoXIDeclaration(), conn(), month(3), {}, messenger);
    const report::RenderedReport pages = report::render(out.report);
    const QString text = test::pdfText(pages);
    EXPECT_TRUE(text.contains("ANEXO XI")) << text.toStdString();
    EXPECT_TRUE(text.contains("RELAÇÃO DOS CONTRATOS E ATOS JURÍDICOS ANÁLOGOS"));
    EXPECT_TRUE(text.contains("PERIODO: 01/03/2008 até 31/03/2008")); // pdftotext joins blanks
    // The rendered page keeps the doubled blanks around "até" that pdftotext collapses in the line
    // above.
    EXPECT_TRUE(pages.text(1).contains("PERIODO: 01/03/2008  até  31/03/2008"));
    EXPECT_TRUE(text.contains("PREFEITURA MUNICIPAL DE VILA NOVA"));
    EXPECT_TRUE(text.contains("Praça da Matriz, 1"));
    EXPECT_TRUE(text.contains("06.553.000/0001-00"));
    EXPECT_TRUE(text.contains("EXERCÍCIO: 2008"));
    EXPECT_TRUE(text.contains("Entidade: Consolidado"));
    EXPECT_TRUE(text.contains("Nome do Contratado"));
    EXPECT_TRUE(pages.text(1).contains("Nº do  Emepnho"));
    EXPECT_TRUE(text.contains("Fonte de recurso"));
    EXPECT_TRUE(text.contains("12.000,00"));
    EXPECT_TRUE(text.contains("-50,00"));
    // 842 x 595 points is A4 in landscape.
    EXPECT_EQ(test::pdfPageSize(pages).toStdString(), "842 x 595 pts (A4)");

    EXPECT_EQ(catalogueIcon(10), 0);
}

// January starts on the 1st here, as the submission counts contracts and payments: those of
// 1 January show in January, in both parts and under the period line, and not in February.
TEST_F(AnexoXI, AContractAndAPaymentOfTheFirstOfJanuaryShowInJanuary)
{
    // Contract 007/08 and commitment 10 are both dated 2008-01-01. January's period has to include
    // its first day for them to appear in either part.
    const AnexoXIData january = computeAnexoXI(test::Snapshot(conn()), month(1));
    EXPECT_EQ(partA(january), QStringList {"007/08 01/01 BETA S.A. 3.000,00"});
    EXPECT_EQ(partB(january), QStringList {"007/08 110 01/01 3.000,00 BETA S.A. 001/001"});
    const report::RenderedReport pages
        = report::render(buildAnnex(anexoXIDeclaration(), conn(), month(1), {}, messenger).report);
    ASSERT_EQ(pages.pageCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(pages.text(i).contains("PERIODO: 01/01/2008  até  31/01/2008"));

    // February's period starts after 1 January, so neither part repeats 007/08.
    const AnexoXIData february = computeAnexoXI(test::Snapshot(conn()), month(2));
    EXPECT_FALSE(partA(february).join(' ').contains("007/08"));
    EXPECT_FALSE(partB(february).join(' ').contains("007/08"));
}

} // namespace
