// The fund-link and entity choices of Anexos VII, VIII and IX and the rows each selects: the
// fund link on the account (VII) or the commitment (VIII, IX), matched by prefix; the entity on
// the account (VII) or the appropriation (VIII, IX).

#include "movement_fixture.h"

#include "annexes/anexo_ix.h"
#include "annexes/anexo_vii.h"
#include "annexes/anexo_viii.h"

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::MovementDatabase;

namespace {

QString column(const report::DataSet &d, const QString &name)
{
    QStringList out;
    for (int r = 0; r < d.rowCount(); ++r)
        out << d.value(r, name).toString();
    return out.join(QLatin1Char(' '));
}

class MovementFilters : public MovementDatabase
{
};

TEST_F(MovementFilters, FundLinkAndEntityChoices)
{
    struct Case
    {
        const char *name;
        QString group, code;
        int entity; // 0: consolidated
        const char *viiOrders; // ORDCAI.ORDCRE of Anexo VII's rows
        const char *viiiNumbers; // NEMPG of Anexo VIII's rows
        const char *ixNumbers; // NEMPG of Anexo IX's rows, both kinds
    };
    const std::vector<Case> cases {
        {"no choice", "", "", 0, "6 4 5 7 8", "10 11 12 15", "10 10 10 10 20 21"},
        {"blank group with a code", "", "010", 0, "6 5", "11", "20"},
        {"group only", "001", "", 0, "4 7 8", "10 12 15", "10 10 10 10 21"},
        {"group and code", "001", "002", 0, "8", "15", ""},
        {"prefix group 00", "00", "", 0, "6 4 5 7 8", "10 11 12 15", "10 10 10 10 20 21"},
        {"entity 1", "", "", 1, "6 4 5 7", "10 11 12", "10 10 10 10 20 21"},
        {"entity 2", "", "", 2, "8", "15", ""},
        {"group none has", "777", "", 0, "", "", ""},
    };
    for (const Case &c : cases) {
        AnnexSelection s = c.entity ? entity(march(), c.entity) : march();
        s.group = c.group;
        s.code = c.code;
        EXPECT_EQ(column(*computeAnexoVII(test::Snapshot(conn()), s, false).rows, "ORDEM"),
            QString::fromLatin1(c.viiOrders))
            << c.name;
        EXPECT_EQ(column(*computeAnexoVIII(test::Snapshot(conn()), s, false).rows, "NEMPG"),
            QString::fromLatin1(c.viiiNumbers))
            << c.name;
        EXPECT_EQ(
            column(*computeAnexoIX(test::Snapshot(conn()), s, PaymentKind::Both).rows, "NEMPG"),
            QString::fromLatin1(c.ixNumbers))
            << c.name;
    }
}

TEST_F(MovementFilters, ATypedQuoteIsAValue)
{
    AnnexSelection s = march();
    s.group = QStringLiteral("' or '1'='1");
    EXPECT_TRUE(computeAnexoVII(test::Snapshot(conn()), s, false).rows->isEmpty());
    EXPECT_TRUE(computeAnexoVIII(test::Snapshot(conn()), s, false).rows->isEmpty());
    EXPECT_TRUE(computeAnexoIX(test::Snapshot(conn()), s, PaymentKind::Both).rows->isEmpty());
}

TEST_F(MovementFilters, ABlankGroupHidesTheFundLinkLineWhileItsCodeRestricts)
{
    const QString text = test::pdfText(
        report::render(anexoIX(conn(), link(QStringLiteral("  "), QStringLiteral("010")),
            {{QStringLiteral("kind"), QStringLiteral("extra")}}, messenger)
                           .report));
    EXPECT_FALSE(text.contains("VINGRUPO")) << text.toStdString();
    EXPECT_TRUE(text.contains("120,00"));
}

} // namespace
