/*
 * Checks the SQL text used to bind a LIKE pattern: likeParameter wraps the placeholder in a
 * VARCHAR cast, and prefixPattern turns a prefix into a pattern. Against a live database, a bound
 * prefix matches as data, while % and _ keep their wildcard meaning.
 */
#include <gtest/gtest.h>

#include "base/db/sql_like.h"
#include "support/test_database.h"

using namespace mirax;
using namespace mirax::db;
using mirax::test::TempDatabase;

TEST(SqlLike, TheCastIsAsWideAsThePatternAndTheColumn)
{
    // The width is the larger of the pattern's length and the least width, and never below 1: an
    // empty pattern gives 1, "12%" gives 3, "12%" with 20 gives 20, and 25 nines with 20 give 25.
    EXPECT_EQ(likeParameter(QString()), QStringLiteral("CAST(? AS VARCHAR(1))"));
    EXPECT_EQ(likeParameter(QStringLiteral("12%")), QStringLiteral("CAST(? AS VARCHAR(3))"));
    EXPECT_EQ(likeParameter(QStringLiteral("12%"), 20), QStringLiteral("CAST(? AS VARCHAR(20))"));
    EXPECT_EQ(
        likeParameter(QString(25, QLatin1Char('9')), 20), QStringLiteral("CAST(? AS VARCHAR(25))"));
    EXPECT_EQ(prefixPattern(QStringLiteral("3211")), QStringLiteral("3211%"));
}

// The prefix is data: a quote matches a quote. "%" and "_" keep their LIKE meaning, as they
// had when the prefix was part of the statement's text.
TEST(SqlLike, APrefixMatchesAsBoundData)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    TempDatabase db;
    db.connection().executeScript(
        QStringLiteral("CREATE TABLE T (C VARCHAR(10));"
                       "INSERT INTO T VALUES ('41''21');INSERT INTO T VALUES ('4121');"
                       "INSERT INTO T VALUES ('41X21');INSERT INTO T VALUES ('41_21');"
                       "INSERT INTO T VALUES ('41%21');INSERT INTO T VALUES ('5');"));
    struct Case
    {
        const char *prefix;
        QStringList rows;
    };
    // The quote in "41' OR ''='" cannot close the string because the value is bound, so that case
    // finds no row. "41_2" misses "4121" because its fourth character is 1, not 2.
    const Case cases[] = {
        {"41'", {"41'21"}},
        {"41' OR ''='", {}},
        {"41_2", {"41%21", "41'21", "41X21", "41_21"}},
        {"41%1", {"41%21", "41'21", "4121", "41X21", "41_21"}},
        {"", {"41%21", "41'21", "4121", "41X21", "41_21", "5"}},
        // Longer than the column and than the cast's least width: no "string right truncation".
        {"4121212121212121212121", {}},
    };
    for (const Case &c : cases) {
        const QString pattern = prefixPattern(QString::fromUtf8(c.prefix));
        db::Transaction tx = db.connection().begin();
        QStringList rows;
        // The least width passed is 6, so the 22-character prefix plus % widens the cast to 23 and
        // the engine does not truncate it.
        for (const db::Row &row :
            tx.queryAll(QStringLiteral("SELECT C FROM T WHERE C LIKE %1 ORDER BY C")
                            .arg(likeParameter(pattern, 6)),
                {pattern}))
            rows << row.text(0);
        // Each case runs in its own transaction, committed before the next case begins.
        tx.commit();
        EXPECT_EQ(rows, c.rows) << c.prefix;
    }
}
