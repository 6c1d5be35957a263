/*
 * Tests the helpers that turn database values into fixed-width text fields. Accent removal keeps
 * the text's length, while cleaning also trims the ends, turns some punctuation into blanks and
 * drops hyphens. Codes and amounts are zero-padded without being cut, and CompletaEspaco then cuts
 * or pads to the exact width. Amounts are first written by FormataDecimal with a decimal comma,
 * rounding the typed decimal value half away from zero, and Arredonda reads that rounded text back
 * as a double. Dates become day, month and year digits, and DataValida separates real dates from
 * null or placeholder ones.
 */
#include <gtest/gtest.h>

#include "export/field_format.h"

#include <cmath>

using namespace mirax;

namespace {

// Holds the input, the target width and the expected output. The width may be zero or negative
// where the function accepts it.
struct TextCase
{
    const char *in;
    int width;
    const char *out;
};

// Builds QStrings from UTF-8 literals, so each accented character in the cases is one character.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(TiraAcento, ReplacesEachGroupAndKeepsTheLength)
{
    // Each accented letter turns into one unaccented ASCII letter, so the output has exactly the
    // input's length.
    const QString in = u("áâãàäå ÁÂÃÀÄÅ éêèë ÉÊÈË íîìï ÍÎÌÏ óôõòö ÓÔÕÒÖ úûùü ÚÛÙÜ çÇñÑýÿÝ");
    const QString out = u("aaaaaa AAAAAA eeee EEEE iiii IIII ooooo OOOOO uuuu UUUU cCnNyyY");
    EXPECT_EQ(TiraAcento(in), out);
    EXPECT_EQ(TiraAcento(u("Ação")), u("Acao"));
}

TEST(TiraAcento, OtherCharactersPassUnchanged)
{
    // Only the listed groups are replaced: Ÿ, ß, Æ, ø and the symbols stay as they are.
    const QString in = u("nº 5ª 30° Ÿ ß Æ ø €");
    EXPECT_EQ(TiraAcento(in), in);
}

TEST(ZeroEsquerda, PadsButNeverCuts)
{
    // Shorter input is padded with zeros on the left. Input as long as the width or longer, or a
    // width of 0, comes back unchanged.
    const TextCase cases[] = {
        {"123", 6, "000123"},
        {"", 3, "000"},
        {"123456", 4, "123456"},
        {"12", 2, "12"},
        {"7", 0, "7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZeroEsquerda(u(c.in), c.width), u(c.out)) << c.in << " / " << c.width;
}

TEST(TiraEnter, RemovesEveryCrAndLf)
{
    EXPECT_EQ(TiraEnter(u("\r\nab\rc\nd\n\r")), u("abcd"));
    // Blanks and tabs are not line breaks, so they stay.
    EXPECT_EQ(TiraEnter(u("a b\tc")), u("a b\tc"));
}

TEST(LimpaTexto, CleansInOrder)
{
    // In the first case the ends are trimmed, the apostrophe and slash become blanks, the hyphen
    // is dropped and the accents go. That gives D AVILA, three blanks, then SAOJOSE. Quote and
    // backslash also become blanks, and a leading minus is dropped.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"  d'Ávila / São-José\r", "D AVILA   SAOJOSE"},
        {"a\"b\\c/d", "A B C D"},
        {"-12,50", "12,50"},
        // LF is left alone inside the text, only trimmed away at the ends.
        {"a\nb", "A\nB"},
        {"\n\t x \x01", "X"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LimpaTexto(u(c.in)), u(c.out)) << c.in;
}

TEST(LimpaTexto, UpperCasesOnlyAsciiLetters)
{
    // A full upper-casing would make "ß" two characters and move every following field.
    EXPECT_EQ(LimpaTexto(u("straße")), u("STRAßE"));
    // Non-ASCII lower-case letters such as æ, ø and µ keep their case.
    EXPECT_EQ(LimpaTexto(u("æøµ")), u("æøµ"));
    // Accents come off before upper-casing, or ç and ã would stay lower case.
    EXPECT_EQ(LimpaTexto(u("ação")), u("ACAO"));
}

TEST(LimpaTexto, TrimsOnlyCodesUpTo32)
{
    // A no-break space (160) is not a blank for SAGRES fields and stays.
    const QString nbsp = QString(QChar(0xA0));
    EXPECT_EQ(LimpaTexto(nbsp + u("ab ") + nbsp), nbsp + u("AB ") + nbsp);
    // Code 31 at the start is trimmed, but DEL (127) at the end is above 32 and stays.
    EXPECT_EQ(LimpaTexto(u("\x1f"
                           "ab\x7f")),
        u("AB\x7f"));
}

TEST(FormataNumero, Table)
{
    // Dots, blanks and hyphens are removed, letters are upper-cased and the rest is zero-padded on
    // the left. The sign is lost, longer input is not cut, and Ç becomes C.
    const TextCase cases[] = {
        {"1.234", 6, "001234"},
        {"", 4, "0000"},
        {"12 34", 6, "001234"},
        {"1234,56", 16, "0000000001234,56"},
        {"-1234,56", 16, "0000000001234,56"},
        {"-15,00", 8, "00015,00"},
        {"123456789", 4, "123456789"},
        {" 1.2.3 ", 5, "00123"},
        {"ab-c", 5, "00ABC"},
        // Codes already clean: digits and capital letters, shorter, as long as and longer
        // than the width.
        {"ABC123", 8, "00ABC123"},
        {"000123", 6, "000123"},
        {"0001234", 4, "0001234"},
        {"7", 1, "7"},
        {"A\xC3\x87", 4, "00AC"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormataNumero(u(c.in), c.width), u(c.out)) << c.in << " / " << c.width;
}

TEST(FormataValor, KeepsTheMinusInFront)
{
    // A hyphen anywhere makes the result negative. The minus goes in front and takes one place of
    // the width, so -15,00 at width 8 becomes the minus plus 0015,00.
    const TextCase cases[] = {
        {"-1234,56", 16, "-000000001234,56"},
        {"-15,00", 8, "-0015,00"},
        {"15,00", 8, "00015,00"},
        {"-1.234,00", 10, "-001234,00"},
        // A hyphen anywhere counts as the sign.
        {"12-3", 6, "-00123"},
        {"-123456", 4, "-123456"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormataValor(u(c.in), c.width), u(c.out)) << c.in << " / " << c.width;
}

TEST(CompletaEspaco, CutsOrPadsToExactWidth)
{
    // The width comes first, and a zero or negative width gives an empty string.
    const TextCase cases[] = {
        {"12345", 4, "1234"},
        {"AB", 6, "AB    "},
        {"", 3, "   "},
        {"abc", 0, ""},
        {"abc", -2, ""},
        {"abc", 3, "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompletaEspaco(c.width, u(c.in)), u(c.out)) << c.in << " / " << c.width;
}

TEST(FormataData, DayMonthYearWithoutSeparators)
{
    // A null date prints as 30121899, years below 1000 get leading zeros, and year 10000 yields
    // nine characters.
    EXPECT_EQ(FormataData(QDate(2008, 2, 29)), u("29022008"));
    EXPECT_EQ(FormataData(QDate(2008, 3, 5)), u("05032008"));
    EXPECT_EQ(FormataData(QDate(1899, 12, 30)), u("30121899"));
    EXPECT_EQ(FormataData(QDate()), u("30121899"));
    EXPECT_EQ(FormataData(QDate(999, 1, 2)), u("02010999"));
    EXPECT_EQ(FormataData(QDate(1, 10, 31)), u("31100001"));
    EXPECT_EQ(FormataData(QDate(9999, 12, 31)), u("31129999"));
    EXPECT_EQ(FormataData(QDate(10000, 1, 1)), u("010110000"));
}

TEST(DataValida, ZeroAndInvalidDatesAreMissing)
{
    // 30 December 1899 counts as missing, like a null date, while the next day is valid. Years are
    // checked at both ends, 1 and 9999.
    EXPECT_FALSE(DataValida(QDate()));
    EXPECT_FALSE(DataValida(QDate(1899, 12, 30)));
    EXPECT_FALSE(DataValida(QDate(2009, 2, 29)));
    EXPECT_FALSE(DataValida(QDate(10000, 1, 1)));
    EXPECT_FALSE(DataValida(QDate(-5, 1, 1)));
    EXPECT_TRUE(DataValida(QDate(2008, 2, 29)));
    EXPECT_TRUE(DataValida(QDate(1899, 12, 31)));
    EXPECT_TRUE(DataValida(QDate(1, 1, 1)));
    EXPECT_TRUE(DataValida(QDate(9999, 12, 31)));
}

TEST(FormataDecimal, Table)
{
    const struct
    {
        int decimals;
        double amount;
        const char *out;
    } cases[] = {
        {2, 1234.56, "1234,56"},
        {2, -1234.56, "-1234,56"},
        {2, 0.0, "0,00"},
        {2, 5.0, "5,00"},
        {2, 0.5, "0,50"},
        {2, 1234567890123.45, "1234567890123,45"},
        {0, 2.5, "3"},
        {0, -2.5, "-3"},
        {0, 0.49, "0"},
        {3, 0.0005, "0,001"},
        {4, 1e-7, "0,0000"},
        {2, 99.995, "100,00"},
        {2, -99.995, "-100,00"},
        {2, 1e15, "1000000000000000,00"},
        {1, 123.0, "123,0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormataDecimal(c.decimals, c.amount), u(c.out))
            << c.amount << " / " << c.decimals;
}

TEST(FormataDecimal, RoundsTheDecimalValueHalfAwayFromZero)
{
    // The binary values of these lie just below (or above) the half; the user typed the half.
    const struct
    {
        double amount;
        const char *out;
    } cases[] = {
        {0.125, "0,13"},
        {1.005, "1,01"},
        {2.675, "2,68"},
        {0.015, "0,02"},
        {-0.125, "-0,13"},
        {-1.005, "-1,01"},
        {1.115, "1,12"},
        {8.345, "8,35"},
        {0.124999, "0,12"},
        {1.0049999, "1,00"},
    };
    // Values typed just below the half, such as 0.124999 and 1.0049999, still round down.
    for (const auto &c : cases)
        EXPECT_EQ(FormataDecimal(2, c.amount), u(c.out)) << c.amount;
}

TEST(FormataDecimal, NeverWritesMinusZero)
{
    // -0.004 and -1e-12 round to zero and lose the sign, while -0.005 reaches -0,01 and keeps it.
    EXPECT_EQ(FormataDecimal(2, -0.0), u("0,00"));
    EXPECT_EQ(FormataDecimal(2, -0.004), u("0,00"));
    EXPECT_EQ(FormataDecimal(2, -1e-12), u("0,00"));
    EXPECT_EQ(FormataDecimal(0, -0.4), u("0"));
    EXPECT_EQ(FormataDecimal(2, -0.005), u("-0,01"));
}

TEST(FormataDecimal, FeedsTheAmountChain)
{
    // The usual amount field: formatted, signed and zero-padded, then fitted to its width.
    EXPECT_EQ(
        CompletaEspaco(16, FormataValor(FormataDecimal(2, -1234.5), 16)), u("-000000001234,50"));
    EXPECT_EQ(
        CompletaEspaco(16, FormataNumero(FormataDecimal(2, 1234.5), 16)), u("0000000001234,50"));
}

TEST(Arredonda, ReadsTheRoundedTextBack)
{
    // Rounds like FormataDecimal and reads the text back, so 1.005 returns 1.01 and -2.675 returns
    // -2.68.
    EXPECT_DOUBLE_EQ(Arredonda(2, 1.005), 1.01);
    EXPECT_DOUBLE_EQ(Arredonda(2, 0.125), 0.13);
    EXPECT_DOUBLE_EQ(Arredonda(2, -2.675), -2.68);
    EXPECT_DOUBLE_EQ(Arredonda(0, 2.5), 3.0);
    EXPECT_DOUBLE_EQ(Arredonda(2, 1234.5678), 1234.57);
    // Floating-point noise around zero disappears, and with it the negative sign.
    const double noise = 0.1 + 0.2 - 0.3;
    EXPECT_NE(noise, 0.0);
    EXPECT_EQ(Arredonda(2, -noise), 0.0);
    EXPECT_FALSE(std::signbit(Arredonda(2, -noise)));
    // 10.0 - 9.99 - 0.01 need not be exactly zero in binary, yet the rounded result is never below
    // zero.
    EXPECT_FALSE(Arredonda(2, 10.0 - 9.99 - 0.01) < 0);
}

TEST(TiraPontoSoNumeros, Basics)
{
    // TiraPonto removes only dots, so the decimal comma stays. SoNumeros keeps only ASCII digits,
    // dropping the hyphen, letters and superscripts.
    EXPECT_EQ(TiraPonto(u("1.234.567,89")), u("1234567,89"));
    EXPECT_EQ(TiraPonto(u("...")), u(""));
    EXPECT_EQ(SoNumeros(u("123.456.789-0 ab ¹²")), u("1234567890"));
    EXPECT_EQ(SoNumeros(u("")), u(""));
}
