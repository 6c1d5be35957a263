#include <gtest/gtest.h>

#include "base/db/sql.h"
#include "support/test_database.h"

using namespace mirax;
using mirax::test::TempDatabase;

namespace {

QStringList values(const db::Sql &sql)
{
    QStringList out;
    for (const db::Param &p : sql.params()) {
        if (const auto *s = std::get_if<QString>(&p))
            out << *s;
        else if (const auto *i = std::get_if<qint64>(&p))
            out << QString::number(*i);
        else if (const auto *n = std::get_if<int>(&p))
            out << QString::number(*n);
        else
            out << QStringLiteral("?");
    }
    return out;
}

} // namespace

// Every way of appending keeps each "?" next to its value, in the order of the text.
TEST(Sql, PiecesKeepTheirValuesInTextOrder)
{
    db::Sql where;
    where.bind(QStringLiteral(" AND E = "), qint64(5));
    where.like(QStringLiteral(" AND B LIKE "), QStringLiteral("41'%"), 6, QStringLiteral(" "));

    db::Sql q(QStringLiteral("SELECT X FROM T WHERE A = ? AND C = ?"),
        {QStringLiteral("a"), QStringLiteral("c")});
    q.add(where).add(QStringLiteral(" AND D IN (?, ?)"), {1, 2});
    q << " AND F = " << QStringLiteral("G");
    q.value(QStringLiteral("f"));
    EXPECT_EQ(q.text(),
        QStringLiteral("SELECT X FROM T WHERE A = ? AND C = ? AND E = ? AND B LIKE "
                       "CAST(? AS VARCHAR(6))  AND D IN (?, ?) AND F = G?"));
    EXPECT_EQ(values(q), (QStringList {"a", "c", "5", "41'%", "1", "2", "f"}));

    // An empty piece adds nothing; a pattern longer than the least width widens the cast.
    db::Sql wide;
    wide.add(db::Sql()).like(QStringLiteral("B LIKE "), QStringLiteral("12345678%"), 6);
    EXPECT_EQ(wide.text(), QStringLiteral("B LIKE CAST(? AS VARCHAR(9))"));
    EXPECT_TRUE(db::Sql().isEmpty());
}

// A template's slot takes a piece's text and its values where the slot stands among the
// template's own values, whatever order the slots are filled in.
TEST(Sql, ArgPutsThePieceWhereItsSlotStands)
{
    struct Case
    {
        const char *name;
        db::Sql statement;
        QString text;
        QStringList values;
    };
    const db::Sql one(QStringLiteral("B = ?"), {QStringLiteral("b")});
    const db::Sql two(QStringLiteral("D = ?"), {QStringLiteral("d")});
    const Case cases[] = {
        {"slot between values",
            db::Sql(QStringLiteral("A = ? AND %1 AND C = ?"),
                {QStringLiteral("a"), QStringLiteral("c")})
                .arg(one),
            QStringLiteral("A = ? AND B = ? AND C = ?"), {"a", "b", "c"}},
        {"lowest marker first, though later in the text",
            db::Sql(QStringLiteral("? %2 ? %1 ?"),
                {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")})
                .arg(one)
                .arg(two),
            QStringLiteral("? D = ? ? B = ? ?"), {"x", "d", "y", "b", "z"}},
        {"a marker twice takes the piece twice", db::Sql(QStringLiteral("%1 OR %1")).arg(one),
            QStringLiteral("B = ? OR B = ?"), {"b", "b"}},
        {"no marker: unchanged",
            db::Sql(QStringLiteral("A = ? 100%"), {QStringLiteral("a")}).arg(one),
            QStringLiteral("A = ? 100%"), {"a"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.statement.text(), c.text) << c.name;
        EXPECT_EQ(values(c.statement), c.values) << c.name;
    }
}

// The engine receives the values in the order of their "?": only that order finds the row.
TEST(Sql, TheEngineGetsTheValuesInOrder)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    TempDatabase db;
    db::Sql q(QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE CAST(? AS INTEGER) = 1 AND %1 AND "
                             "CAST(? AS INTEGER) = 3"),
        {1, 3});
    q.arg(db::Sql(QStringLiteral("CAST(? AS INTEGER) = 2"), {2}));
    db::Transaction tx = db.connection().begin();
    EXPECT_TRUE(tx.queryOne(q).has_value());
    EXPECT_EQ(tx.queryAll(q).size(), 1u);
}
