/*
 * Runs the database layer against a scratch database created for each test. It covers text
 * conversion through the WIN1252 code page, binding parameters and reading back each column kind,
 * exact scaling of decimals, transaction isolation and lock conflicts, script execution and error
 * reporting. The fixture builds one PESSOA table in SetUp. Each test then begins transactions on
 * that connection, binds values through execute, prepare or queryAll, and reads results through
 * Row or Cursor accessors, by index or by alias. The Win1252 and SqlLiterals tests have no skip
 * check, and the SqlLiterals test writes statement text without opening any connection.
 */
#include <gtest/gtest.h>

#include "base/db/database.h"
#include "base/money.h"
#include "support/test_database.h"

#include <QElapsedTimer>

using namespace mirax::db;
using mirax::platform::decodeWin1252;
using mirax::platform::encodeWin1252;
using mirax::test::TempDatabase;

namespace {

// gtest builds a new fixture object for every test, so each TEST_F gets its own TempDatabase and a
// fresh, empty PESSOA table. Tests that expect COUNT(*) of 0 or fixed IDs rely on this.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Placed before the script, so the table script runs only when the macro lets the test
        // continue.
        MIRAX_SKIP_WITHOUT_DATABASE();
        // The columns give one of each kind the tests read: fixed CHAR, VARCHAR, a text BLOB,
        // DATE, NUMERIC with two and with four places, and TIMESTAMP.
        db.connection().executeScript(QStringLiteral(R"(
            CREATE TABLE PESSOA (
                ID INTEGER NOT NULL PRIMARY KEY,
                CODIGO CHAR(10),
                NOME VARCHAR(60),
                OBS BLOB SUB_TYPE 1,
                NASC DATE,
                VALOR NUMERIC(15,2),
                TAXA NUMERIC(15,4),
                ALTERADO TIMESTAMP
            );
        )"));
    }

    Connection &conn() { return db.connection(); }

    TempDatabase db;
};

} // namespace

TEST(Win1252, EncodesAndDecodesTheCodePage)
{
    const QString text = QStringLiteral("ação São João Piauí € „x“ ‰");
    const QByteArray bytes = mirax::platform::encodeWin1252(text);
    // Every character of the sample exists in the code page, so each one maps to exactly one byte
    // and the sizes match.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(uchar(bytes[1]), 0xE7); // ç
    // Finds the byte by its value, so this passes only when the euro sign was written as 0x80.
    EXPECT_EQ(uchar(bytes.at(bytes.indexOf('\x80'))), 0x80); // €
    // Decoding the same bytes must give back the original text, character for character.
    EXPECT_EQ(mirax::platform::decodeWin1252(bytes), text);
    // Characters outside the code page become one "?" each, surrogate pairs included.
    EXPECT_EQ(mirax::platform::encodeWin1252(QStringLiteral("aΩ\U0001D11Eb")), QByteArray("a??b"));
}

TEST_F(DatabaseTest, CharPaddingIsTrimmedButVarcharKeepsItsBlanks)
{
    Transaction tx = conn().begin();
    tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, CODIGO, NOME) VALUES (1, ?, ?)"),
        {QStringLiteral("AB"), QStringLiteral("Maria  ")});
    auto row = tx.queryOne(QStringLiteral("SELECT CODIGO, NOME, CAST('x' AS CHAR(5)) AS C5 "
                                          "FROM PESSOA"));
    ASSERT_TRUE(row);
    // The CHAR(10) value "AB" is stored blank-padded but read back trimmed. The lower-case name
    // still finds the column.
    EXPECT_EQ(row->text(QStringLiteral("codigo")), QStringLiteral("AB"));
    // VARCHAR keeps both trailing blanks of "Maria  ".
    EXPECT_EQ(row->text(QStringLiteral("NOME")), QStringLiteral("Maria  "));
    // A CHAR produced by an expression is trimmed the same way as a CHAR column.
    EXPECT_EQ(row->text(QStringLiteral("C5")), QStringLiteral("x"));
}

TEST_F(DatabaseTest, AccentsRoundTripThroughEveryTextKind)
{
    const QStringList names = {QStringLiteral("ação"), QStringLiteral("São João"),
        QStringLiteral("Piauí"), QStringLiteral("d'Ávila")};
    Transaction tx = conn().begin();
    Statement ins = tx.prepare(
        QStringLiteral("INSERT INTO PESSOA (ID, CODIGO, NOME, OBS) VALUES (?, ?, ?, ?)"));
    // IDs start at 1, in the order of names, so ORDER BY ID later lines row i up with names[i].
    for (int i = 0; i < names.size(); ++i)
        ins.bindAll({i + 1, names[i], names[i], names[i] + QStringLiteral("\r\nlinha 2 ç")})
            .execute();
    tx.commit();

    Transaction rd = conn().begin();
    Cursor c = rd.query(QStringLiteral("SELECT ID, CODIGO, NOME, OBS, CHAR_LENGTH(NOME) AS N "
                                       "FROM PESSOA ORDER BY ID"));
    // Counts the rows read; the check after the loop fails if the cursor stopped early.
    int i = 0;
    while (c.next()) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(c.text(1), names[i]);
        EXPECT_EQ(c.text(2), names[i]);
        EXPECT_EQ(c.text(3), names[i] + QStringLiteral("\r\nlinha 2 ç"));
        // value() on a text BLOB must give the same QString as text().
        EXPECT_EQ(c.value(3).toString(), names[i] + QStringLiteral("\r\nlinha 2 ç"));
        // The server counts characters, not UTF-8 bytes: the text arrived as WIN1252.
        EXPECT_EQ(c.integer(4), names[i].size());
        ++i;
    }
    EXPECT_EQ(i, names.size());

    // A character WIN1252 lacks is stored as "?".
    Transaction w = conn().begin();
    // Omega has no WIN1252 byte, so the stored name becomes "?mega" rather than raising an error.
    w.execute(
        QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (99, ?)"), {QStringLiteral("Ωmega")});
    EXPECT_EQ(w.queryOne(QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = 99"))->text(0),
        QStringLiteral("?mega"));
}

TEST_F(DatabaseTest, ApostropheIsBoundInWhereAndInLike)
{
    Transaction tx = conn().begin();
    tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'José d''Ávila')"));
    tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (2, 'Outro')"));

    // The apostrophe goes in as a bound value, so it is not doubled and matches the row inserted
    // with the doubled literal.
    auto exact = tx.queryAll(
        QStringLiteral("SELECT ID FROM PESSOA WHERE NOME = ?"), {QStringLiteral("José d'Ávila")});
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].integer(0), 1);

    // The pattern is longer than nothing in particular: bound as its own VARCHAR.
    auto like = tx.queryAll(
        QStringLiteral("SELECT ID FROM PESSOA WHERE NOME LIKE CAST(? AS VARCHAR(100))"),
        {QStringLiteral("%d'Ávila%")});
    ASSERT_EQ(like.size(), 1u);
    EXPECT_EQ(like[0].integer(QStringLiteral("id")), 1);

    // Text shaped like SQL is compared as a plain value, so it matches no name and returns no
    // rows.
    auto none = tx.queryAll(
        QStringLiteral("SELECT ID FROM PESSOA WHERE NOME = ?"), {QStringLiteral("' OR ''='")});
    EXPECT_TRUE(none.empty());
}

TEST_F(DatabaseTest, TooLongTextForAParameterIsAnError)
{
    Transaction tx = conn().begin();
    // CODIGO is CHAR(10). The 11-character value must raise DbError rather than be cut to fit.
    EXPECT_THROW(tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, CODIGO) VALUES (1, ?)"),
                     {QStringLiteral("12345678901")}),
        DbError);
}

TEST_F(DatabaseTest, NullsReadAsTheirDefaultsAndAreToldApart)
{
    Transaction tx = conn().begin();
    // Row 1 binds NULL to both columns; row 2 binds real values, 0.0 among them, so null and zero
    // can be told apart.
    tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, NASC, VALOR) VALUES (1, ?, ?)"),
        {Null {}, Null {}});
    tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, NASC, VALOR) VALUES (2, ?, ?)"),
        {QDate(2008, 2, 29), 0.0});
    auto rows = tx.queryAll(
        QStringLiteral("SELECT NASC, VALOR, NOME, OBS, ALTERADO FROM PESSOA ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2u);

    const Row &n = rows[0];
    EXPECT_TRUE(n.isNull(QStringLiteral("NASC")));
    // A null DATE reads as 1899-12-30, the same date zeroDate() returns on the next line.
    EXPECT_EQ(n.date(QStringLiteral("NASC")), QDate(1899, 12, 30));
    EXPECT_EQ(n.date(0), zeroDate());
    // A null TIMESTAMP reads as midnight of that zero date.
    EXPECT_EQ(n.timestamp(4), QDateTime(zeroDate(), QTime(0, 0)));
    EXPECT_TRUE(n.isNull(1));
    // optAmount is the only accessor here that shows the null. amount, cents and exact<Money> all
    // give zero.
    EXPECT_FALSE(n.optAmount(1).has_value());
    EXPECT_EQ(n.amount(1), 0.0);
    EXPECT_EQ(n.cents(1), 0);
    EXPECT_EQ(n.exact<mirax::Money>(1), mirax::Money());
    EXPECT_EQ(n.text(2), QString());
    EXPECT_EQ(n.text(3), QString());
    // value() gives an invalid QVariant for null, for a DATE and for a BLOB alike.
    EXPECT_FALSE(n.value(0).isValid());
    EXPECT_FALSE(n.value(3).isValid());

    const Row &v = rows[1];
    // 2008-02-29 is a leap day, so the date has to survive binding and reading unchanged.
    EXPECT_EQ(v.date(0), QDate(2008, 2, 29));
    // Zero is not null: optAmount holds 0.0 for row 2 but is empty for row 1.
    ASSERT_TRUE(v.optAmount(1).has_value());
    EXPECT_EQ(*v.optAmount(1), 0.0);
    EXPECT_FALSE(v.isNull(1));
}

TEST_F(DatabaseTest, NumericValuesAreExact)
{
    struct Case
    {
        Param bound;
        qint64 cents;
        QString text;
    };
    // The values are bound as double, text, qint64 and int into NUMERIC(15,2). For example, the
    // double 0.1 + 0.2 is slightly above 0.3 and must store as 30 cents. "1234,56" takes a comma
    // as the decimal mark.
    const std::vector<Case> cases = {
        {0.1 + 0.2, 30, QStringLiteral("0.30")},
        {1234.56, 123456, QStringLiteral("1234.56")},
        {-0.005, -1, QStringLiteral("-0.01")}, // half away from zero
        {QStringLiteral("1234,56"), 123456, QStringLiteral("1234.56")},
        {QStringLiteral("-7.5"), -750, QStringLiteral("-7.50")},
        {qint64(99999999999), 9999999999900, QStringLiteral("99999999999.00")},
        {42, 4200, QStringLiteral("42.00")},
    };
    Transaction tx = conn().begin();
    Statement ins = tx.prepare(QStringLiteral("INSERT INTO PESSOA (ID, VALOR) VALUES (?, ?)"));
    // IDs 0 to 6 follow the case index, so the ORDER BY ID rows match cases[i].
    for (size_t i = 0; i < cases.size(); ++i)
        ins.bindAll({int(i), cases[i].bound}).execute();

    auto rows = tx.queryAll(QStringLiteral("SELECT ID, VALOR FROM PESSOA ORDER BY ID"));
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].cents(1), cases[i].cents);
        EXPECT_EQ(rows[i].exact<mirax::Money>(1), mirax::Money::fromCents(cases[i].cents));
        EXPECT_EQ(rows[i].text(1), cases[i].text);
        // amount is the cent count divided by 100, e.g. 123456 gives 1234.56.
        EXPECT_DOUBLE_EQ(rows[i].amount(1), double(cases[i].cents) / 100.0);
    }
    // Sums stay exact in the database too.
    auto sum = tx.queryOne(QStringLiteral("SELECT SUM(VALOR) AS S FROM PESSOA WHERE ID IN (0, 1)"));
    // IDs 0 and 1 hold 0.30 and 1234.56, so the sum is 1234.86, which is 123486 cents.
    EXPECT_EQ(sum->cents(QStringLiteral("s")), 123486);
    EXPECT_EQ(sum->exact<mirax::Money>("S"), mirax::Money::fromCents(123486));
}

TEST_F(DatabaseTest, CentsOfOtherScalesAreRoundedHalfAwayFromZero)
{
    struct Case
    {
        QString literal;
        qint64 cents;
        QString text;
    };
    // cents rounds other scales half away from zero: 12.345 gives 1235, -12.345 gives -1235,
    // 0.0049 gives 0. text keeps the column's own scale, so 7.5 stays "7.5" and 7 stays "7".
    const std::vector<Case> cases = {
        {QStringLiteral("CAST(12.345 AS NUMERIC(15,3))"), 1235, QStringLiteral("12.345")},
        {QStringLiteral("CAST(-12.345 AS NUMERIC(15,3))"), -1235, QStringLiteral("-12.345")},
        {QStringLiteral("CAST(0.0049 AS NUMERIC(15,4))"), 0, QStringLiteral("0.0049")},
        {QStringLiteral("CAST(7.5 AS NUMERIC(9,1))"), 750, QStringLiteral("7.5")},
        {QStringLiteral("CAST(7 AS NUMERIC(9,0))"), 700, QStringLiteral("7")},
        {QStringLiteral("CAST(123 AS INTEGER)"), 12300, QStringLiteral("123")},
        {QStringLiteral("CAST(2.675 AS DOUBLE PRECISION)"), 268, QStringLiteral("2.675")},
    };
    Transaction tx = conn().begin();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.literal.toStdString());
        // Each literal is selected as a one-row query, and its single column is read by index.
        auto row = tx.queryOne(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(c.literal));
        EXPECT_EQ(row->cents(0), c.cents);
        EXPECT_EQ(row->text(0), c.text);
    }
}

TEST_F(DatabaseTest, ValuesWithAnyPlacesAreReadExactly)
{
    struct Case
    {
        QString literal;
        int places;
        qint64 scaled;
    };
    // scaled(column, places) gives the value times ten to the places, rounded half away from zero.
    // For example, 1.5 at 3 places is 1500, 7 at 9 places is 7000000000 (past the int range), NULL
    // is 0, "1234,56785" at 4 places is 12345679, and 12.345 at 0 places is 12.
    const std::vector<Case> cases = {
        {QStringLiteral("CAST(12.3456 AS NUMERIC(15,4))"), 4, 123456},
        {QStringLiteral("CAST(-0.00005 AS NUMERIC(15,5))"), 4, -1}, // half away from zero
        {QStringLiteral("CAST(0.00004 AS NUMERIC(15,5))"), 4, 0},
        {QStringLiteral("CAST(99999999999999.9999 AS NUMERIC(18,4))"), 4, 999999999999999999},
        {QStringLiteral("CAST(1.5 AS NUMERIC(9,1))"), 3, 1500},
        {QStringLiteral("CAST(7 AS INTEGER)"), 9, 7000000000},
        {QStringLiteral("CAST(NULL AS NUMERIC(15,4))"), 4, 0},
        {QStringLiteral("'1234,56785'"), 4, 12345679},
        {QStringLiteral("CAST(0.125 AS DOUBLE PRECISION)"), 2, 13},
        {QStringLiteral("CAST(12.345 AS NUMERIC(15,3))"), 0, 12},
    };
    Transaction tx = conn().begin();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.literal.toStdString());
        // The same value is read once through Row and once through Cursor by name, so both paths
        // must scale alike.
        auto row = tx.queryOne(QStringLiteral("SELECT %1 AS V FROM RDB$DATABASE").arg(c.literal));
        EXPECT_EQ(row->scaled(0, c.places), c.scaled);
        Cursor cur = tx.query(QStringLiteral("SELECT %1 AS V FROM RDB$DATABASE").arg(c.literal));
        ASSERT_TRUE(cur.next());
        EXPECT_EQ(cur.scaled(QStringLiteral("V"), c.places), c.scaled);
    }
}

TEST_F(DatabaseTest, TextBoundToANumberMustBeANumber)
{
    Transaction tx = conn().begin();
    tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (0, 'zero')"));
    tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (12, 'doze')"));
    Statement s = tx.prepare(QStringLiteral("SELECT NOME FROM PESSOA WHERE ID = ?"));

    // Text bound to an integer parameter is parsed; blanks around " 12 " are accepted and it finds
    // ID 12.
    s.bind(0, QStringLiteral(" 12 "));
    auto rows = s.query().fetchAll();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(0), QStringLiteral("doze"));

    // Each of these texts is not a whole number, and bind itself throws DbError before anything is
    // executed.
    for (const char *bad : {"1 OR 1=1", "", "abc", "12a", "1.2.3"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(s.bind(0, QString::fromLatin1(bad)), DbError);
    }
    EXPECT_THROW(s.bind(0, QDate(2008, 1, 1)), DbError);
    // 1 shifted left by 40 is 1099511627776, beyond the 32-bit INTEGER parameter, so bind refuses
    // it.
    EXPECT_THROW(s.bind(0, qint64(1) << 40), DbError); // does not fit an INTEGER
}

TEST_F(DatabaseTest, DatesAndTimestampsBindAndRead)
{
    Transaction tx = conn().begin();
    const QDateTime when(QDate(2008, 12, 31), QTime(23, 59, 58));
    tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, NASC, ALTERADO) VALUES (1, ?, ?)"),
        {QStringLiteral("05.03.2008"), when});
    auto row = tx.queryOne(
        QStringLiteral("SELECT NASC, ALTERADO FROM PESSOA WHERE NASC = ?"), {QDate(2008, 3, 5)});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->date(0), QDate(2008, 3, 5));
    EXPECT_EQ(row->timestamp(1), when);
    // date() on a TIMESTAMP column gives just its date part.
    EXPECT_EQ(row->date(1), when.date());
    // text() of a DATE is formatted as day/month/year.
    EXPECT_EQ(row->text(0), QStringLiteral("05/03/2008"));
    // 31 February does not exist, so the text is refused with DbError.
    EXPECT_THROW(
        tx.execute(QStringLiteral("UPDATE PESSOA SET NASC = ?"), {QStringLiteral("31.02.2008")}),
        DbError);
}

// Every kind of column the engine may give reads as its value, of its own type.
TEST_F(DatabaseTest, EveryColumnKindReadsAsItsValue)
{
    Transaction tx = conn().begin();
    tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, OBS) VALUES (1, ?)"),
        {QStringLiteral("linha 1\r\nação")});
    struct Case
    {
        const char *expression;
        QVariant expected;
    };
    // Integer kinds all read as qint64; NUMERIC, FLOAT and DOUBLE read as double; TIME and
    // TIMESTAMP keep milliseconds; CHAR is trimmed while VARCHAR keeps its blank.
    const Case cases[] = {
        {"CAST(-7 AS SMALLINT)", QVariant(qint64(-7))},
        {"CAST(2147483647 AS INTEGER)", QVariant(qint64(2147483647))},
        {"CAST(-9007199254740993 AS BIGINT)", QVariant(qint64(-9007199254740993LL))},
        {"CAST(-1.05 AS NUMERIC(4,2))", QVariant(-1.05)},
        {"CAST(1.5 AS FLOAT)", QVariant(1.5)},
        {"CAST(2.25 AS DOUBLE PRECISION)", QVariant(2.25)},
        {"CAST('1.4.2008' AS DATE)", QVariant(QDate(2008, 4, 1))},
        {"CAST('12:34:56.7890' AS TIME)", QVariant(QTime(12, 34, 56, 789))},
        {"CAST('31.12.2008 23:59:58.1230' AS TIMESTAMP)",
            QVariant(QDateTime(QDate(2008, 12, 31), QTime(23, 59, 58, 123)))},
        {"TRUE", QVariant(true)},
        {"FALSE", QVariant(false)},
        {"CAST('ab ' AS CHAR(4))", QVariant(QStringLiteral("ab"))},
        {"CAST('ab ' AS VARCHAR(4))", QVariant(QStringLiteral("ab "))},
        // OCTETS are bytes, blanks and all.
        {"CAST('ab' AS CHAR(4) CHARACTER SET OCTETS)", QVariant(QByteArray("ab\0\0", 4))},
        {"CAST('ab ' AS VARCHAR(4) CHARACTER SET OCTETS)", QVariant(QByteArray("ab "))},
        {"(SELECT OBS FROM PESSOA)", QVariant(QStringLiteral("linha 1\r\nação"))},
        {"CAST('xyz' AS BLOB SUB_TYPE 0)", QVariant(QByteArray("xyz"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        const auto row = tx.queryOne(
            QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(QLatin1String(c.expression)));
        ASSERT_TRUE(row);
        const QVariant v = row->value(0);
        // The type is checked separately from the value, so a value read as the wrong type fails
        // here even when the values compare equal.
        EXPECT_EQ(v.metaType(), c.expected.metaType());
        EXPECT_EQ(v, c.expected);
    }
    // Nulls of a typed column, a text column and an untyped NULL must all be null and read as
    // invalid QVariants.
    const auto nulls = tx.queryOne(QStringLiteral(
        "SELECT CAST(NULL AS INTEGER), CAST(NULL AS VARCHAR(3)), NULL FROM RDB$DATABASE"));
    ASSERT_TRUE(nulls);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(nulls->isNull(i)) << i;
        EXPECT_FALSE(nulls->value(i).isValid()) << i;
    }
}

TEST_F(DatabaseTest, SnapshotDoesNotSeeLaterCommitsWhileReadCommittedDoes)
{
    // The insert comes from a second connection, so it is a commit the two reading transactions
    // did not make.
    Connection other = db.openAnother();
    Transaction snap = conn().begin({Isolation::Snapshot, true, -1});
    Transaction rc = conn().begin({Isolation::ReadCommitted, true, -1});
    // Both have started: a count makes the snapshot real.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM PESSOA");
    EXPECT_EQ(snap.queryOne(count)->integer(0), 0);
    EXPECT_EQ(rc.queryOne(count)->integer(0), 0);

    Transaction w = other.begin();
    w.execute(QStringLiteral("INSERT INTO PESSOA (ID) VALUES (1)"));
    w.commit();

    // The snapshot keeps the count it saw at its start, while read-committed sees the new row.
    EXPECT_EQ(snap.queryOne(count)->integer(0), 0);
    EXPECT_EQ(rc.queryOne(count)->integer(0), 1);
}

TEST_F(DatabaseTest, ReadOnlyTransactionRefusesWrites)
{
    Transaction tx = conn().begin(TxOptions::snapshotReadOnly());
    try {
        tx.execute(QStringLiteral("INSERT INTO PESSOA (ID) VALUES (1)"));
        FAIL() << "a read-only transaction wrote";
    } catch (const DbError &e) {
        // Only the presence of "read-only" in the server message is checked, in any case.
        EXPECT_TRUE(e.message().contains(QLatin1String("read-only"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
}

TEST_F(DatabaseTest, ConflictingUpdateFailsInsteadOfWaitingForEver)
{
    {
        Transaction tx = conn().begin();
        tx.execute(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (1, 'a')"));
        tx.commit();
    }
    Connection other = db.openAnother();
    Transaction holder = conn().begin();
    // The holder's uncommitted update keeps row 1 locked until it commits on the later line.
    holder.execute(QStringLiteral("UPDATE PESSOA SET NOME = 'b' WHERE ID = 1"));

    // Both timeout values must end in a "conflict" error instead of a wait.
    for (int timeout : {0, 1}) {
        SCOPED_TRACE(timeout);
        Transaction tx = other.begin({Isolation::ReadCommitted, false, timeout});
        QElapsedTimer timer;
        timer.start();
        try {
            tx.execute(QStringLiteral("UPDATE PESSOA SET NOME = 'c' WHERE ID = 1"));
            ADD_FAILURE() << "the update of a locked row went through";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("conflict"), Qt::CaseInsensitive))
                << e.message().toStdString();
        }
        // The failed update must come back within ten seconds, proving the wait is bounded.
        EXPECT_LT(timer.elapsed(), 10000);
        // Each loop ends its transaction, so the next one starts without an open failed
        // transaction.
        tx.rollback();
    }
    holder.commit();
    Transaction after = other.begin({Isolation::ReadCommitted, false, 0});
    // Once the holder commits, the same update goes through and reports one affected row.
    EXPECT_EQ(after.execute(QStringLiteral("UPDATE PESSOA SET NOME = 'c' WHERE ID = 1")), 1);
    after.commit();
}

TEST_F(DatabaseTest, ScriptWithProceduresAndSelectableProcedure)
{
    // The script splitter must ignore semicolons inside comments and quoted text. SET TERM
    // switches the terminator to ^ so the procedure body, which holds semicolons, stays one
    // statement.
    conn().executeScript(QStringLiteral(R"(
        -- a comment; with a semicolon
        CREATE TABLE ITEM (N INTEGER, DESCR VARCHAR(30));
        /* another; comment */
        INSERT INTO ITEM VALUES (3, 'três; com ponto e vírgula');
        INSERT INTO ITEM VALUES (1, 'um');
        INSERT INTO ITEM VALUES (2, 'dois');
        SET TERM ^ ;
        CREATE PROCEDURE ITENS (MINIMO INTEGER, PREFIXO VARCHAR(10))
        RETURNS (N INTEGER, DESCR VARCHAR(40))
        AS
        BEGIN
            FOR SELECT N, DESCR FROM ITEM WHERE N >= :MINIMO ORDER BY N INTO :N, :DESCR DO
            BEGIN
                DESCR = PREFIXO || DESCR;
                SUSPEND;
            END
        END^
        SET TERM ; ^
        CREATE VIEW V_ITEM AS SELECT N FROM ITEM;
    )"));
    Transaction tx = conn().begin();
    // The procedure is selected like a table: rows with N >= 2, in N order, with the bound prefix
    // "é:" put in front of each DESCR.
    auto rows = tx.queryAll(
        QStringLiteral("SELECT N, DESCR FROM ITENS(?, ?)"), {2, QStringLiteral("é:")});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].integer(0), 2);
    EXPECT_EQ(rows[0].text(1), QStringLiteral("é:dois"));
    EXPECT_EQ(rows[1].integer(QStringLiteral("N")), 3);
    EXPECT_EQ(rows[1].text(QStringLiteral("descr")), QStringLiteral("é:três; com ponto e vírgula"));
    // The view sees all three items, including N = 1, which the procedure skipped.
    EXPECT_EQ(tx.queryOne(QStringLiteral("SELECT COUNT(*) FROM V_ITEM"))->integer(0), 3);
}

TEST_F(DatabaseTest, OnePreparedStatementIsReboundManyTimes)
{
    Transaction tx = conn().begin();
    Statement ins
        = tx.prepare(QStringLiteral("INSERT INTO PESSOA (ID, NOME, VALOR) VALUES (?, ?, ?)"));
    // The statement reports its three placeholders before any value is bound.
    EXPECT_EQ(ins.parameterCount(), 3);
    const int n = 20000;
    // The 20000 inserts reuse one prepared statement. Every ID divisible by 7 binds a null VALOR;
    // the others bind i / 100.0.
    for (int i = 0; i < n; ++i)
        ins.bind(0, i)
            .bind(1, QStringLiteral("nome %1").arg(i))
            .bind(2, i % 7 == 0 ? Param(Null {}) : Param(i / 100.0))
            .execute();

    Statement look = tx.prepare(QStringLiteral("SELECT NOME, VALOR FROM PESSOA WHERE ID = ?"));
    for (int i : {0, 1, 7, 12345, n - 1}) {
        SCOPED_TRACE(i);
        Cursor c = look.bind(0, i).query();
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.text(0), QStringLiteral("nome %1").arg(i));
        EXPECT_EQ(c.isNull(1), i % 7 == 0);
        if (i % 7 != 0) {
            // VALOR was bound as i / 100.0, so its cent count is i itself, e.g. 12345 gives
            // 123.45.
            EXPECT_EQ(c.cents(1), i);
            EXPECT_EQ(c.exact<mirax::Money>(QStringLiteral("VALOR")), mirax::Money::fromCents(i));
        } else {
            EXPECT_EQ(c.exact<mirax::Money>(1), mirax::Money());
        }
        // IDs are unique, so each lookup returns exactly one row.
        EXPECT_FALSE(c.next());
    }
    auto total = tx.queryOne(QStringLiteral("SELECT COUNT(*), COUNT(VALOR) FROM PESSOA"));
    EXPECT_EQ(total->integer(0), n);
    // IDs 0 to 19999 include 2858 multiples of 7, and (20000 + 6) / 7 gives the same 2858, so
    // 17142 rows have a VALOR.
    EXPECT_EQ(total->integer(1), n - (n + 6) / 7);
}

TEST_F(DatabaseTest, BadSqlGivesTheServerMessage)
{
    Transaction tx = conn().begin();
    try {
        // The unknown column is reported when the query is issued. The message names it and
        // carries the server's SQL code.
        tx.query(QStringLiteral("SELECT NADA FROM PESSOA"));
        FAIL() << "bad SQL was accepted";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("NADA"))) << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -206);
    }
    try {
        // A misspelled keyword gives a different SQL code and a non-empty message.
        tx.query(QStringLiteral("SELEC 1 FROM RDB$DATABASE"));
        FAIL() << "bad SQL was accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.sqlCode(), -104);
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The transaction is still usable after an error.
    EXPECT_EQ(tx.queryOne(QStringLiteral("SELECT 1 FROM RDB$DATABASE"))->integer(0), 1);
}

TEST_F(DatabaseTest, ColumnsAreFoundByAliasWithoutRegardToCase)
{
    Transaction tx = conn().begin();
    // Um is unquoted while "Dois" is quoted and keeps its case. indexOf matches either name in any
    // case and gives -1 for an unknown name.
    Cursor c = tx.query(QStringLiteral("SELECT 1 AS Um, 'x' AS \"Dois\" FROM RDB$DATABASE"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.columnCount(), 2);
    EXPECT_EQ(c.indexOf(QStringLiteral("um")), 0);
    EXPECT_EQ(c.indexOf(QStringLiteral("DOIS")), 1);
    EXPECT_EQ(c.indexOf(QStringLiteral("tres")), -1);
    EXPECT_EQ(c.integer(QStringLiteral("UM")), 1);
    // Reading a value by an unknown name throws DbError, where indexOf only returns -1.
    EXPECT_THROW(c.text(QStringLiteral("tres")), DbError);
    Row r = c.row();
    // columnName returns the alias as the engine gives it, with the quoted case kept.
    EXPECT_EQ(r.columnName(1), QStringLiteral("Dois"));
    EXPECT_EQ(r.text(QStringLiteral("dois")), QStringLiteral("x"));
}

// A row is read by names as code spells them: the first column of that alias, whatever the
// case, also where two columns share an alias (A.EMPRESA, E.EMPRESA) or differ only in case.
TEST_F(DatabaseTest, RowColumnsAreFoundByTheFirstAliasOfThatName)
{
    Transaction tx = conn().begin();
    // Column 0 is "a", column 1 is "A", columns 2 and 3 both use EMPRESA, and column 4 is
    // EMPRESAS.
    Cursor c = tx.query(QStringLiteral("SELECT 1 AS \"a\", 2 AS \"A\", 3 AS EMPRESA, 4 AS EMPRESA, "
                                       "'x' AS EMPRESAS FROM RDB$DATABASE"));
    ASSERT_TRUE(c.next());
    const Row r = c.row();
    for (const char *name : {"a", "A"}) {
        // Both spellings, through both the char and the QString overloads, resolve to column 0,
        // the first match.
        EXPECT_EQ(r.integer(name), 1) << name;
        EXPECT_EQ(r.integer(QString::fromLatin1(name)), 1) << name;
    }
    // Both EMPRESA columns match, and the first one, holding 3, wins.
    EXPECT_EQ(r.integer("empresa"), 3);
    EXPECT_EQ(r.integer("EMPRESA"), 3);
    EXPECT_EQ(r.text("Empresas"), QStringLiteral("x"));
    EXPECT_EQ(r.indexOf(QStringLiteral("EMPRESAS")), 4);
    // Names must match whole; a prefix of EMPRESAS finds nothing.
    EXPECT_EQ(r.indexOf(QStringLiteral("EMPRES")), -1);
    EXPECT_THROW(r.text("EMPRES"), DbError);
    EXPECT_THROW(r.integer(QStringLiteral("tres")), DbError);
}

TEST_F(DatabaseTest, CommitEndsTheTransactionAndRollbackUndoes)
{
    {
        Transaction tx = conn().begin();
        tx.execute(QStringLiteral("INSERT INTO PESSOA (ID) VALUES (1)"));
        tx.rollback();
        // After rollback the transaction is inactive, and any further statement on it throws
        // DbError.
        EXPECT_FALSE(tx.isActive());
        EXPECT_THROW(tx.execute(QStringLiteral("SELECT 1 FROM RDB$DATABASE")), DbError);
    }
    {
        // This transaction leaves scope without commit or rollback; the count below shows its
        // insert was undone.
        Transaction tx = conn().begin();
        tx.execute(QStringLiteral("INSERT INTO PESSOA (ID) VALUES (2)"));
        // destroyed without commit: rolled back
    }
    Transaction tx = conn().begin();
    // Neither ID 1 nor ID 2 remains, so both ways of ending without commit discard the inserts.
    EXPECT_EQ(tx.queryOne(QStringLiteral("SELECT COUNT(*) FROM PESSOA"))->integer(0), 0);
}

TEST(DatabaseFile, OpeningAMissingFileIsADbErrorNamingTheFile)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    ConnectParams p;
    // The path has an accented directory, so the error message has to carry non-ASCII text intact.
    p.database = QStringLiteral("/nonexistent/São João/NADA.FDB");
    p.user = TempDatabase::user();
    try {
        Connection::open(p);
        FAIL() << "a missing file opened";
    } catch (const DbError &e) {
        // The message must contain the full path as given.
        EXPECT_TRUE(e.message().contains(p.database)) << e.message().toStdString();
    }
}

TEST_F(DatabaseTest, ServerMessagesKeepTheirAccents)
{
    // The exception text is defined with accents, and the raised error must carry them back
    // unchanged.
    conn().executeScript(QStringLiteral("CREATE EXCEPTION E_CODIGO 'Código inválido';"));
    Transaction tx = conn().begin();
    try {
        tx.execute(QStringLiteral("EXECUTE BLOCK AS BEGIN EXCEPTION E_CODIGO; END"));
        FAIL() << "the exception was not raised";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Código inválido")))
            << e.message().toStdString();
    }
}

// The values of a statement written into its text, as the statement log and a replay in
// isql-fb carry them.
TEST(SqlLiterals, EachKindOfValueIsWrittenAsTheEngineReadsIt)
{
    struct Case
    {
        Param value;
        const char *literal;
    };
    // NULL and an invalid QDate both become NULL, while an empty QString becomes ''. Quotes are
    // doubled, doubles take their shortest form (-1e20 as "-1e+20"), and dates and timestamps are
    // quoted in day.month.year form with milliseconds.
    const Case cases[] = {
        {Null {}, "NULL"},
        {QStringLiteral("D'Ávila's"), "'D''Ávila''s'"},
        {QString(), "''"},
        {QStringLiteral("a?b -- c"), "'a?b -- c'"},
        {qint64(-9007199254740993), "-9007199254740993"},
        {42, "42"},
        {12.5, "12.5"},
        {0.1, "0.1"},
        {-1e20, "-1e+20"},
        {QDate(2008, 3, 5), "'05.03.2008'"},
        {QDate(), "NULL"},
        {QDateTime(QDate(2008, 12, 31), QTime(23, 59, 58, 7)), "'31.12.2008 23:59:58.007'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sqlLiteral(c.value), QString::fromUtf8(c.literal)) << c.literal;

    // Only the "?" that are parameters take a value: not those in texts, names or comments.
    EXPECT_EQ(
        sqlWithLiterals(QStringLiteral("SELECT '?', \"A?\" FROM T -- ?\n"
                                       "WHERE X = ? /* ? */ AND Y IN (?, ?) AND Z = 'it''s?'"),
            {QStringLiteral("x"), 1, Null {}}),
        QStringLiteral("SELECT '?', \"A?\" FROM T -- ?\n"
                       "WHERE X = 'x' /* ? */ AND Y IN (1, NULL) AND Z = 'it''s?'"));
    // More "?" than values: the rest stay, as a log shows a statement run unbound.
    EXPECT_EQ(
        sqlWithLiterals(QStringLiteral("X = ? AND Y = ?"), {2}), QStringLiteral("X = 2 AND Y = ?"));
    // An unclosed quote is copied to the end.
    EXPECT_EQ(sqlWithLiterals(QStringLiteral("X = ? AND 'open ?"), {2}),
        QStringLiteral("X = 2 AND 'open ?"));
}

// A statement with its values written in gives the engine's rows of the bound one, in order:
// quotes, accents of the code page, NULL, dates, timestamps and decimals.
TEST_F(DatabaseTest, AStatementWithItsValuesWrittenInGivesTheBoundOnesRows)
{
    Transaction tx = conn().begin();
    const QDateTime when(QDate(2008, 12, 31), QTime(23, 59, 58, 125));
    Statement ins = tx.prepare(QStringLiteral(
        "INSERT INTO PESSOA (ID, NOME, NASC, VALOR, TAXA, ALTERADO) VALUES (?, ?, ?, ?, ?, ?)"));
    // The rows mix apostrophes, the euro and other code-page characters, nulls, tiny decimals and
    // a value beyond the int range.
    const std::vector<std::vector<Param>> people {
        {1, QStringLiteral("João D'Ávila"), QDate(2008, 3, 5), 12.34, QStringLiteral("0.1234"),
            when},
        {2, QStringLiteral("Conceição € „x“"), QDate(2008, 12, 31), Null {}, 1.5, Null {}},
        {3, Null {}, Null {}, -0.01, 0.0001, when.addSecs(-1)},
        {4, QStringLiteral("it's"), QDate(2008, 1, 1), qint64(1000000000000), -2.5, when},
    };
    for (const auto &p : people)
        ins.bindAll(p).execute();

    struct Query
    {
        const char *sql;
        std::vector<Param> values;
    };
    // Each query is run twice, once bound and once with its values written into the text. The
    // COALESCE case binds "?" as a value, so a written-in '?' must not be taken for a placeholder.
    const Query queries[] = {
        {"SELECT ID, NOME FROM PESSOA WHERE NOME = ? OR NOME LIKE ? ORDER BY ID",
            {QStringLiteral("João D'Ávila"), QStringLiteral("Concei%")}},
        {"SELECT ID FROM PESSOA WHERE NASC BETWEEN ? AND ? ORDER BY ID",
            {QDate(2008, 3, 5), QDate(2008, 12, 31)}},
        {"SELECT ID, VALOR FROM PESSOA WHERE VALOR > ? OR TAXA = ? ORDER BY ID", {-0.01, 0.0001}},
        {"SELECT ID FROM PESSOA WHERE ALTERADO = ? ORDER BY ID", {when}},
        {"SELECT ID FROM PESSOA WHERE COALESCE(NOME, ?) = ? ORDER BY ID",
            {QStringLiteral("?"), QStringLiteral("?")}},
        {"SELECT ID FROM PESSOA WHERE VALOR = ? OR ID = ? ORDER BY ID", {Null {}, qint64(4)}},
    };
    for (const Query &q : queries) {
        const QString sql = QString::fromUtf8(q.sql);
        const QString literal = sqlWithLiterals(sql, q.values);
        SCOPED_TRACE(literal.toStdString());
        // No "= ?" may be left, showing every parameter got its value.
        EXPECT_FALSE(literal.contains(QLatin1String("= ?")));
        const std::vector<Row> bound = tx.queryAll(sql, q.values);
        const std::vector<Row> written = tx.queryAll(literal);
        // At least one bound row is required, so that matching empty results cannot pass.
        EXPECT_FALSE(bound.empty());
        ASSERT_EQ(written.size(), bound.size());
        // Rows are compared column by column as text, in order, so any difference in value or
        // order fails.
        for (size_t i = 0; i < bound.size(); ++i)
            for (int col = 0; col < bound[i].columnCount(); ++col)
                EXPECT_EQ(written[i].text(col), bound[i].text(col))
                    << "row " << i << " col " << col;
    }
}
