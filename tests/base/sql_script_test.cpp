/*
 * Checks splitSqlScript. It cuts a script into trimmed statements at the terminator and drops
 * empty ones. A terminator inside single quotes, double-quoted names or comments does not split.
 * SET TERM lines change the terminator and are not returned themselves.
 */
#include <gtest/gtest.h>

#include "base/db/sql_script.h"

using namespace mirax::db;

TEST(SqlScript, SplitsAtTheTerminatorOutsideQuotesAndComments)
{
    struct Case
    {
        const char *name;
        const char *script;
        QStringList statements;
    };
    const Case cases[] = {
        {"plain", "CREATE TABLE A (X INT);\n  INSERT INTO A VALUES (1) ;\n",
            {"CREATE TABLE A (X INT)", "INSERT INTO A VALUES (1)"}},
        {"no terminator after the last", "SELECT 1 FROM RDB$DATABASE",
            {"SELECT 1 FROM RDB$DATABASE"}},
        {"empty statements", ";;  ;\n", {}},
        {"quotes", "INSERT INTO A VALUES ('a;b', 'it''s; ok');SELECT \"X;Y\" FROM A;",
            {"INSERT INTO A VALUES ('a;b', 'it''s; ok')", "SELECT \"X;Y\" FROM A"}},
        {"line comment", "-- a; comment\nSELECT 1; -- after;\n", {"SELECT 1"}},
        {"block comment", "SELECT /* a; b */ 1;", {"SELECT   1"}},
        {"comment marks inside quotes", "SELECT '--x', '/*y*/' FROM A;",
            {"SELECT '--x', '/*y*/' FROM A"}},
        {"SET TERM for a procedure body",
            "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nSET TERM ; ^\nSELECT 2;",
            {"CREATE PROCEDURE P AS BEGIN EXIT; END", "SELECT 2"}},
        {"set term in lower case, with more blanks",
            "set  term  !! ;\nEXECUTE BLOCK AS BEGIN EXIT; END!!\nset term ;!!\nSELECT 3;",
            {"EXECUTE BLOCK AS BEGIN EXIT; END", "SELECT 3"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(splitSqlScript(QString::fromUtf8(c.script)), c.statements) << c.name;
}
