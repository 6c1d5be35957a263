/*
 * These tests check the helpers that turn a single value into a fixed-width field or a one-digit
 * code, one input at a time. No database is involved. The cases cover formatting amounts, cleaning
 * and padding codes, picking kinds and classes, splitting descriptions, choosing document
 * fallbacks and building dates and numbers.
 */
#include <gtest/gtest.h>

#include "base/db/database.h"
#include "base/period.h"
#include "export/derived_codes.h"
#include "export/field_format.h"
#include "export/sagres_file.h"

using namespace mirax;
using namespace mirax::sagres;

namespace {

QString q(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

// Amounts take 16 characters: 13 digits, a comma and 2 decimals. The signed form puts the minus
// sign in place of the first digit, so the width stays 16. Any amount under half a cent in size
// counts as zero: 0.004 does, 0.005 does not.
TEST(DerivedCodes, AmountFieldDropsTheSignAndSignedFieldKeepsIt)
{
    EXPECT_EQ(amountField(1234.56), q("0000000001234,56"));
    EXPECT_EQ(amountField(-500.0), q("0000000000500,00"));
    EXPECT_EQ(signedAmountField(-500.0), q("-000000000500,00"));
    EXPECT_EQ(signedAmountField(500.0), q("0000000000500,00"));
    EXPECT_EQ(amountField(0.0), q("0000000000000,00"));
    EXPECT_TRUE(amountIsZero(0.004));
    EXPECT_TRUE(amountIsZero(-0.004));
    EXPECT_FALSE(amountIsZero(0.005));
}

// "1.234-5" loses its punctuation, becoming "12345", and is left-padded with zeros to 7. A value
// longer than the width keeps its left part. An empty value becomes all zeros.
TEST(DerivedCodes, CodeFieldCleansPadsAndCuts)
{
    EXPECT_EQ(codeField(q("1.234-5"), 7), q("0012345"));
    EXPECT_EQ(codeField(q("DESCONTO"), 6), q("DESCON"));
    EXPECT_EQ(codeField(QString(), 4), q("0000"));
}

// The match is case sensitive, so "or" gives an empty kind. EX only has a kind, "1", when the
// commitment is carried over. GL gives "3" in both cases, and an unknown type gives nothing.
TEST(DerivedCodes, CommitmentKind)
{
    struct Case
    {
        const char *tpem;
        bool carriedOver;
        const char *kind;
    } cases[] = {
        {"OR", false, "1"},
        {"AD", false, "1"},
        {"ES", false, "2"},
        {"RD", false, "2"},
        {"GL", false, "3"},
        {"EX", false, ""},
        {"EX", true, "1"},
        {"", false, ""},
        {"or", false, ""},
        {"GL", true, "3"},
        {"XX", true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(commitmentKind(q(c.tpem), c.carriedOver), q(c.kind)) << c.tpem;
}

// Group 1 always gives "6". Group 3 gives "1" for elements 35, 36 and 39, and "3" for element 30.
// Group 4 gives "4" for element 51 and "3" for element 52. Any other pair, including empty codes,
// gives "7".
TEST(DerivedCodes, ExpenseClass)
{
    struct Case
    {
        const char *grupo, *elemento, *digit;
    } cases[] = {
        {"1", "30", "6"},
        {"1", "92", "6"},
        {"3", "35", "1"},
        {"3", "36", "1"},
        {"3", "39", "1"},
        {"3", "30", "3"},
        {"4", "52", "3"},
        {"4", "51", "4"},
        {"3", "92", "7"},
        {"", "", "7"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expenseClass(q(c.grupo), q(c.elemento)), q(c.digit)) << c.grupo << c.elemento;
}

// The kind depends on how the revenue code starts. "1113.0" is shorter than the 1113.05 prefix and
// falls to "5", as does an empty code.
TEST(DerivedCodes, RetentionKind)
{
    struct Case
    {
        const char *codre, *digit;
    } cases[] = {
        {"1113.05.01", "1"},
        {"1112.04", "2"},
        {"1210.29.00", "4"},
        {"1919.99", "5"},
        {"", "5"},
        {"1113.0", "5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(retentionKind(q(c.codre)), q(c.digit)) << c.codre;
}

// The result is always 28 characters. "1" is followed by the trimmed document, padded or cut to 20
// characters, then 5 blanks and "PI". With false, those last 7 characters are all blanks. "S/N" or
// an empty document gives "9" and 27 blanks.
TEST(DerivedCodes, InvoiceFields)
{
    EXPECT_EQ(invoiceFields(q("NF 123")), q("1NF 123              ") + QString(5, ' ') + q("PI"));
    EXPECT_EQ(
        invoiceFields(q("  NF 123  ")), q("1NF 123              ") + QString(5, ' ') + q("PI"));
    EXPECT_EQ(invoiceFields(q("S/N")), q("9") + QString(27, ' '));
    EXPECT_EQ(invoiceFields(QString()), q("9") + QString(27, ' '));
    EXPECT_EQ(invoiceFields(q("NF 123"), false), q("1NF 123              ") + QString(7, ' '));
    EXPECT_EQ(invoiceFields(q("123456789012345678901234")),
        q("112345678901234567890") + QString(5, ' ') + q("PI"));
    EXPECT_EQ(invoiceFields(q("NF 123")).size(), 28);
}

// The text is uppercased. The first 255 characters form the first half and the rest the second
// half. An empty half becomes "NADA INFORMADO".
TEST(DerivedCodes, CommitmentDescriptionSplitsAfter255)
{
    const QString nada = q("NADA INFORMADO");
    EXPECT_EQ(commitmentDescription(QString()), std::make_pair(nada, nada));
    EXPECT_EQ(commitmentDescription(q("curto")), std::make_pair(q("CURTO"), nada));

    const QString longText = QString(255, 'a') + QString(45, 'b');
    const auto [first, second] = commitmentDescription(longText);
    EXPECT_EQ(first, QString(255, 'A'));
    EXPECT_EQ(second, QString(45, 'B'));

    // Line breaks are removed before cleaning: the lines meet without a blank, and a trailing
    // CR does not become a blank inside the text.
    EXPECT_EQ(commitmentDescription(q("compra de\r\nmaterial")).first, q("COMPRA DEMATERIAL"));
    EXPECT_EQ(commitmentDescription(q("papel\r\n")).first, q("PAPEL"));
}

// Line breaks are dropped, as for commitments, but the text is not uppercased. An empty text gives
// "NAO INFORMADO".
TEST(DerivedCodes, ReversalDescription)
{
    EXPECT_EQ(reversalDescription(QString()), q("NAO INFORMADO"));
    EXPECT_EQ(reversalDescription(q("linha 1\r\nlinha 2")), q("linha 1linha 2"));
}

// The digits of the document are left-padded to 14. A blank document falls back to the creditor
// code, cleaned the same way, so "A-12" becomes "00000000000A12".
TEST(DerivedCodes, CreditorDocumentFallsBackToTheCode)
{
    EXPECT_EQ(creditorDocument(q("123.456.789-01"), q("77")), q("00012345678901"));
    EXPECT_EQ(creditorDocument(q("12.345.678/0001-95"), q("77")), q("12345678000195"));
    EXPECT_EQ(creditorDocument(QString(), q("77")), q("00000000000077"));
    EXPECT_EQ(creditorDocument(q("  "), q("A-12")), q("00000000000A12"));
}

// The first argument set to true forces "1", whatever the second one is. Otherwise the second
// argument is passed on as it is.
TEST(DerivedCodes, Instalment)
{
    EXPECT_EQ(instalment(true, QString()), q("1"));
    EXPECT_EQ(instalment(false, q("0")), q("0"));
    EXPECT_EQ(instalment(false, q("3")), q("3"));
}

// A revenue code starting with 9 gives "3" whatever its sign. Otherwise a positive amount gives
// "1", and zero or a negative amount gives "2".
TEST(DerivedCodes, RevenueAndMovementKinds)
{
    EXPECT_EQ(revenueKind(1500.0, q("1112.02.00")), q("1"));
    EXPECT_EQ(revenueKind(-10.0, q("1112.02.00")), q("2"));
    EXPECT_EQ(revenueKind(0.0, q("1112.02.00")), q("2"));
    EXPECT_EQ(revenueKind(1500.0, q("9.1.1")), q("3"));
    EXPECT_EQ(revenueKind(-1500.0, q("9.1.1")), q("3"));
    EXPECT_EQ(movementKind(0.01), q("1"));
    EXPECT_EQ(movementKind(-0.01), q("2"));
}

// Only the exact code "3236" gives "7"; a longer code that merely starts with 3236 gives "1". The
// transferring entity is cleaned and padded to 6 characters.
TEST(DerivedCodes, TransferKindsAndEntity)
{
    EXPECT_EQ(transferReceivedKind(q("3236")), q("7"));
    EXPECT_EQ(transferReceivedKind(q("2118")), q("1"));
    EXPECT_EQ(transferGrantedKind(q("3236")), q("7"));
    EXPECT_EQ(transferGrantedKind(q("32360001")), q("1"));
    EXPECT_EQ(transferringEntity(QString()), q("000000"));
    EXPECT_EQ(transferringEntity(q("1.23")), q("000123"));
}

// The cleaned account is followed by the entity as at least two digits, and the whole is padded to
// 14. Entity 123 takes three digits and the account moves one place to the left.
TEST(DerivedCodes, AccountIdentifier)
{
    EXPECT_EQ(accountIdentifier(q("21180101"), 1), q("00002118010101"));
    EXPECT_EQ(accountIdentifier(q("21180101"), 12), q("00002118010112"));
    EXPECT_EQ(accountIdentifier(q("2.1.1.01"), 1), q("00000002110101"));
    EXPECT_EQ(accountIdentifier(q("21180101"), 123), q("00021180101123"));
}

// Groups 0 to 4 map to 1, 2, 5, 3 and 4. Group 5 and negative groups give a blank. IE values up to
// 3 are kind 1, 4 to 32 are kind 2, and 33 and above are kind 3. The date 1899-12-30 counts as no
// date, so the period end is used. The entry number is the month in two digits followed by IMP
// padded to six, and a longer IMP keeps its first six digits.
TEST(DerivedCodes, ReconciliationAndJournalKinds)
{
    const char *lineKinds[] = {"1", "2", "5", "3", "4", " "};
    for (int grupo = 0; grupo <= 5; ++grupo)
        EXPECT_EQ(reconciliationLineKind(grupo), q(lineKinds[grupo])) << grupo;
    EXPECT_EQ(reconciliationLineKind(-1), q(" "));

    struct Case
    {
        int ie;
        const char *kind;
    } cases[] = {{0, "1"}, {3, "1"}, {4, "2"}, {12, "2"}, {32, "2"}, {33, "3"}, {99, "3"}};
    for (const Case &c : cases)
        EXPECT_EQ(journalEntryKind(c.ie), q(c.kind)) << c.ie;

    EXPECT_EQ(reconciliationDate(QDate(2008, 3, 5), QDate(2008, 3, 31)), q("05032008"));
    EXPECT_EQ(reconciliationDate(QDate(1899, 12, 30), QDate(2008, 1, 31)), q("31012008"));
    EXPECT_EQ(reconciliationDate(QDate(), QDate(2008, 2, 29)), q("29022008"));

    EXPECT_EQ(journalEntryNumber(3, 12), q("03000012"));
    EXPECT_EQ(journalEntryNumber(3, 406), q("03000406"));
    EXPECT_EQ(journalEntryNumber(12, 1234567), q("12123456"));
    EXPECT_EQ(journalEntryNumber(1, 7), q("01000007"));
}

TEST(DerivedCodes, ReconciliationDateWithoutALineDateIsThePeriodEndLiteralCleaned)
{
    // A line without a date is dated with the period end text, "'" + last day + "." + mm +
    // "." + year + "'", through FormataNumero(..., 8): built here as the run's users know it,
    // for every month of a leap year and of a common one.
    for (int year : {2008, 2009}) {
        // Every month is covered, so both February 28 and 29 are checked.
        for (int month = 1; month <= 12; ++month) {
            const RunValues run = RunValues::forMonth(year, month);
            const QString literal = QStringLiteral("'%1.%2.%3'")
                                        .arg(DiasNoMes(month, year))
                                        .arg(month, 2, 10, QLatin1Char('0'))
                                        .arg(year);
            // sDtFim gives the period end as a quoted text with dots, and that text is rebuilt
            // here.
            EXPECT_EQ(run.sDtFim(), literal);
            EXPECT_EQ(reconciliationDate(QDate(), run.end), FormataNumero(literal, 8))
                << literal.toStdString();
            // The zero date the database gives for a missing date must give the same result as a
            // null QDate.
            EXPECT_EQ(reconciliationDate(db::zeroDate(), run.end), FormataNumero(literal, 8));
        }
    }
}

// Among these cases, only the 14-character formatted CPF gives "1". The same digits without
// punctuation give "2", as do the CNPJ and an empty document.
TEST(DerivedCodes, PersonKindFollowsTheStoredLength)
{
    EXPECT_EQ(personKind(q("123.456.789-01")), q("1"));
    EXPECT_EQ(personKind(q("12.345.678/0001-95")), q("2"));
    EXPECT_EQ(personKind(q("12345678901")), q("2"));
    EXPECT_EQ(personKind(QString()), q("2"));
}
