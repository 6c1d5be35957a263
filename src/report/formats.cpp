/*
 * Turns numbers, money amounts and dates into report text through format masks. A number becomes a
 * Decimal of significant digits, read from a double at 15 digits or exactly from a scaled integer.
 * choose picks the mask section by sign and zero and rounds to that section's decimals, and
 * applySection lays the digits out over the section's placeholders. The standard money mask
 * bypasses this for whole cents through moneyText, and "dd/mm/yyyy" dates are written out
 * directly. Other date masks go through formatDateTime's reading of letter runs. Parsed masks are
 * cached per thread.
 */
#include "report/formats.h"

#include "base/period.h"

#include <QHash>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace mirax::report {

namespace {

// The output separators do not depend on the system locale. In a mask, '.' means the point and ','
// means grouping; they print as ',' and '.'.
const QChar DecimalSep = QLatin1Char(',');
const QChar ThousandSep = QLatin1Char('.');

// A decimal number as significant digits: value = 0.d1d2d3... × 10^exponent, so exponent is
// the number of integer digits. No digits means zero.
struct Decimal
{
    bool negative = false;
    QByteArray digits;
    int exponent = 0;

    bool isZero() const { return digits.isEmpty(); }
    // Dropping trailing zero digits changes no value. It also leaves a zero as empty digits with
    // exponent 0, which is the form isZero tests.
    void trim()
    {
        while (!digits.isEmpty() && digits.endsWith('0'))
            digits.chop(1);
        if (digits.isEmpty())
            exponent = 0;
    }
};

// Declared ahead because fromDouble takes its whole-cents shortcut through it.
Decimal fromScaled(qint64 scaled, int places);

// 15 significant digits, as the reports always did: enough for any amount, and it turns
// 2.675 (stored as 2.67499999...) back into the 2.675 the user typed.
Decimal fromDouble(double value)
{
    Decimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    // Nearly every value of a report is a whole number of cents: the double nearest to
    // cents / 100 (which the division gives) rounds back to those very digits at 15 significant
    // digits, as long as there are at most 15 of them, so they are taken without printing.
    const double scaled = std::nearbyint(value * 100);
    if (std::fabs(scaled) < 1e15 && scaled / 100 == value)
        return fromScaled(qint64(scaled), 2);
    d.negative = value < 0;
    char buf[64];
    // "%.14e" writes one digit, the point and 14 more, which makes 15 significant digits. For
    // 2.675 this gives "2.67500000000000e+00"; removing the point and trimming leaves "2675", and
    // the exponent is 0 + 1 = 1 because the printed mantissa has one integer digit.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const QByteArray text(buf);
    const int e = text.indexOf('e');
    d.digits = text.left(e).replace(".", "");
    d.exponent = text.mid(e + 1).toInt() + 1;
    d.trim();
    return d;
}

// scaled / 10^places, exactly.
Decimal fromScaled(qint64 scaled, int places)
{
    Decimal d;
    if (scaled == 0)
        return d;
    d.negative = scaled < 0;
    // Two's complement: the magnitude of the smallest qint64 does not fit, go unsigned.
    const quint64 magnitude = d.negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    d.digits = QByteArray::number(magnitude);
    // For scaled -1234 at 2 places, the digits are "1234" with exponent 4 - 2 = 2, meaning -12.34.
    // For scaled 5 at 3 places, the exponent is 1 - 3 = -2, meaning 0.005.
    d.exponent = int(d.digits.size()) - places;
    d.trim();
    return d;
}

// Rounds to `decimals` places after the point, halves away from zero.
Decimal rounded(Decimal d, int decimals)
{
    if (d.isZero())
        return d;
    // keep is the number of significant digits that survive at `decimals` places. For 2.675
    // (digits "2675", exponent 1) rounded to 2 places, keep is 3; the dropped '5' rounds up,
    // giving "268", that is 2.68.
    const int keep = d.exponent + decimals;
    if (keep >= d.digits.size())
        return d;
    // Here the first digit lies two or more places below the last one kept, so the value is under
    // half a unit of that place and rounds to zero.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return d;
    }
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (up) {
        // Carrying turns trailing 9s into 0 (trim removes them later). If every digit was 9, a
        // leading '1' is added and the exponent rises: 9.96 rounded to 1 place becomes "100" with
        // exponent 2, trimmed to "1", which is 10.
        int i = keep - 1;
        while (i >= 0 && d.digits.at(i) == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            d.digits[i] = char(d.digits.at(i) + 1);
        } else {
            d.digits.prepend('1');
            d.exponent += 1;
        }
    }
    d.trim();
    return d;
}

struct Token
{
    enum Kind { Digit, Point, Literal } kind;
    QChar placeholder; // '0' or '#'
    QString text;
};

struct Section
{
    std::vector<Token> tokens;
    bool grouping = false;
    // intPlaceholders counts the '0' and '#' placeholders before the point.
    int intPlaceholders = 0;
    int minInt = 0; // integer places that print a zero when there is no digit
    // minDec is the number of decimals always printed, up to the last '0' after the point. maxDec
    // counts every decimal placeholder and is the rounding precision.
    int minDec = 0;
    int maxDec = 0;
    bool hasPoint = false;
};

// Splits the mask at ';' outside quotes, so "#,##0.00;(#,##0.00)" gives two sections. Quote
// characters stay in the section text for parseSection to read.
QStringList splitSections(const QString &format)
{
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

Section parseSection(const QString &text)
{
    Section s;
    int firstZero = -1;
    int lastDecZero = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = text.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the section as literal text.
            const QString lit = end < 0 ? text.mid(i + 1) : text.mid(i + 1, end - i - 1);
            s.tokens.push_back({Token::Literal, QChar(), lit});
            i = end < 0 ? text.size() : end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            s.tokens.push_back({Token::Digit, c, QString()});
            if (!s.hasPoint) {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = s.intPlaceholders;
                ++s.intPlaceholders;
            } else {
                ++s.maxDec;
                if (c == QLatin1Char('0'))
                    lastDecZero = s.maxDec;
            }
        } else if (c == QLatin1Char('.') && !s.hasPoint) {
            s.hasPoint = true;
            s.tokens.push_back({Token::Point, QChar(), QString()});
        } else if (c == QLatin1Char(',')) {
            if (!s.hasPoint)
                s.grouping = true;
        } else {
            s.tokens.push_back({Token::Literal, QChar(), QString(c)});
        }
    }
    // minInt counts the placeholders from the first '0' to the point. "#,##0" has 4 placeholders
    // with the first zero at index 3, so minInt is 1 and zero prints as "0".
    s.minInt = firstZero < 0 ? 0 : s.intPlaceholders - firstZero;
    s.minDec = lastDecZero < 0 ? 0 : lastDecZero;
    return s;
}

QString generalFormat(const Decimal &d)
{
    if (d.isZero())
        return QStringLiteral("0");
    QString s = QString::fromLatin1(d.digits);
    // Outside this exponent range the value prints in scientific form with one leading digit:
    // digits "15" with exponent 21 gives "1,5E20".
    if (d.exponent > 18 || d.exponent < -4) {
        QString m = s.left(1);
        if (s.size() > 1)
            m += DecimalSep + s.mid(1);
        m += QStringLiteral("E") + QString::number(d.exponent - 1);
        return (d.negative ? QStringLiteral("-") : QString()) + m;
    }
    QString out;
    // Digits "5" with exponent -2 give "0,005"; digits "12" with exponent 3 are padded to "120".
    if (d.exponent <= 0) {
        out = QStringLiteral("0") + DecimalSep + QString(-d.exponent, QLatin1Char('0')) + s;
    } else if (d.exponent >= s.size()) {
        out = s + QString(d.exponent - s.size(), QLatin1Char('0'));
    } else {
        out = s.left(d.exponent) + DecimalSep + s.mid(d.exponent);
    }
    return (d.negative ? QStringLiteral("-") : QString()) + out;
}

QString applySection(const Section &s, const Decimal &value, bool minus)
{
    // value is already rounded to s.maxDec decimals.
    QString intDigits;
    QString frac;
    // Splits the digits at the exponent. A zero value leaves both parts empty, and the padding
    // below fills them.
    if (!value.isZero()) {
        const QString all = QString::fromLatin1(value.digits);
        if (value.exponent > 0) {
            intDigits = all.left(value.exponent);
            if (intDigits.size() < value.exponent)
                intDigits += QString(value.exponent - intDigits.size(), QLatin1Char('0'));
            frac = all.mid(value.exponent);
        } else {
            // Every digit is fractional here; the added leading zeros stand for the negative
            // exponent.
            frac = QString(-value.exponent, QLatin1Char('0')) + all;
        }
    }
    if (intDigits.size() < s.minInt)
        intDigits = QString(s.minInt - intDigits.size(), QLatin1Char('0')) + intDigits;
    // Trailing fraction zeros go only as far as minDec, then zeros are padded up to it. With the
    // mask "0.0#", 2.5 prints "2,5" and 2 prints "2,0".
    while (frac.size() > s.minDec && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (frac.size() < s.minDec)
        frac += QString(s.minDec - frac.size(), QLatin1Char('0'));

    const int n = int(intDigits.size());
    const int p = s.intPlaceholders;
    // A thousands separator follows each digit that has a non-zero multiple of three digits to its
    // right, so 1234567 becomes "1.234.567".
    auto emitDigit = [&](QString &out, int d) {
        out += intDigits.at(d);
        const int fromRight = n - 1 - d;
        if (s.grouping && fromRight > 0 && fromRight % 3 == 0)
            out += ThousandSep;
    };

    QString out;
    if (minus)
        out += QLatin1Char('-');
    int intIndex = 0;
    int decIndex = 0;
    bool afterPoint = false;
    // Example: the mask "#,##0.00" with 1234567.891 rounds to intDigits "1234567" and frac "89".
    // The first placeholder emits "1.234." and the other three emit "5", "6" and "7"; the point
    // and "89" follow, giving "1.234.567,89".
    for (const Token &t : s.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Point:
            afterPoint = true;
            // The point prints only when decimals follow, so "#.##" with 3 gives "3".
            if (!frac.isEmpty())
                out += DecimalSep;
            break;
        case Token::Digit:
            if (!afterPoint) {
                if (intIndex == 0) {
                    // The leftmost placeholder takes every digit that has no place of its own.
                    for (int d = 0; d <= n - p; ++d)
                        emitDigit(out, d);
                } else {
                    // Later placeholders take digits aligned from the right. When there are fewer
                    // digits than placeholders, d is negative and the unmatched placeholders on
                    // the left print nothing.
                    const int d = n - p + intIndex;
                    if (d >= 0)
                        emitDigit(out, d);
                }
                ++intIndex;
            } else {
                if (decIndex < frac.size())
                    out += frac.at(decIndex);
                ++decIndex;
            }
            break;
        }
    }
    return out;
}

// A mask split into its sections and parsed; an empty section is kept as such (the choice
// falls back to the first one).
struct Mask
{
    std::vector<Section> sections;
    std::vector<bool> empty;
};

// A report uses a handful of masks for thousands of values: each is parsed once per thread.
const Mask &parsedMask(const QString &format)
{
    // Each thread keeps its own table, so no lock is needed. Past 256 masks, the table is emptied
    // before the new mask goes in.
    thread_local QHash<QString, std::shared_ptr<const Mask>> cache;
    const auto it = cache.constFind(format);
    if (it != cache.constEnd())
        return **it;
    auto mask = std::make_shared<Mask>();
    for (const QString &text : splitSections(format)) {
        mask->sections.push_back(parseSection(text));
        mask->empty.push_back(text.isEmpty());
    }
    if (cache.size() > 256)
        cache.clear();
    return **cache.insert(format, std::move(mask));
}

struct Choice
{
    const Section *section = nullptr;
    Decimal value;
    bool minus = false;
};

Choice choose(const QString &format, const Decimal &raw)
{
    const Mask &mask = parsedMask(format);
    const size_t count = mask.sections.size();
    Choice c;
    size_t index = 0;
    // A negative value uses the second section when it exists and is not empty, with no minus
    // added, so the section's own literals show the sign. Otherwise it uses the first section with
    // a leading '-'.
    if (raw.negative) {
        if (count >= 2 && !mask.empty[1])
            index = 1;
        else
            c.minus = true;
    }
    c.section = &mask.sections[index];
    c.value = rounded(raw, c.section->maxDec);
    // A value that rounds to zero under the chosen section takes the third section if there is
    // one, else the first, and never a minus. For example, -0.004 with "0.00;(0.00)" prints
    // "0,00".
    if (c.value.isZero()) {
        c.minus = false;
        index = (count >= 3 && !mask.empty[2]) ? 2 : 0;
        c.section = &mask.sections[index];
        c.value = Decimal();
    }
    return c;
}

QString format(const QString &format, const Decimal &raw)
{
    // An empty mask means the general form, with no rounding at all.
    if (format.isEmpty())
        return generalFormat(raw);
    const Choice c = choose(format, raw);
    return applySection(*c.section, c.value, c.minus);
}

// The amount mask, read once: whole cents as "1.234,56", "-0,50", "0,00" (the reading above
// gives the same: grouping, at least one integer digit, two decimals, a minus section, no
// minus for what rounds to zero), without going through digits in strings.
bool isMoneyMask(const QString &fmt)
{
    static const QString money = moneyFormat();
    // The size test comes first because it is cheap; most masks differ in length.
    return fmt.size() == money.size() && fmt == money;
}

QString moneyText(qint64 cents)
{
    // 40 units leave room for a 19-digit magnitude with its six separators, the comma and the
    // sign.
    char16_t buf[40];
    char16_t *end = buf + 40;
    char16_t *p = end;
    const bool negative = cents < 0;
    quint64 v = negative ? quint64(0) - quint64(cents) : quint64(cents);
    *--p = char16_t(u'0' + v % 10);
    v /= 10;
    *--p = char16_t(u'0' + v % 10);
    v /= 10;
    *--p = u',';
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            *--p = u'.';
        *--p = char16_t(u'0' + v % 10);
        v /= 10;
        ++digits;
    } while (v);
    if (negative)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), end - p);
}

// scaled / 10^places in whole cents, rounded half away from zero; false when that is beyond
// what the shortcut takes (the general reading prints it).
bool exactCents(qint64 scaled, int places, qint64 *cents)
{
    constexpr qint64 Limit = 1000000000000000; // 10^15
    // Refusing magnitudes of 10^18 and more keeps the scaling below from overflowing. Cents stay
    // under 10^15, the same bound fromDouble uses.
    if (places < 0 || places > 18 || scaled <= -Limit * 1000 || scaled >= Limit * 1000)
        return false;
    qint64 c = scaled;
    // With two places or fewer, the value is multiplied by 10 for each missing place: (1234, 0)
    // becomes 123400 cents.
    if (places <= 2) {
        if (c <= -Limit || c >= Limit)
            return false;
        for (int i = places; i < 2; ++i)
            c *= 10;
    } else {
        // With more places, the value is divided by 10^(places-2) and the remainder rounds half
        // away from zero. For (12345, 3): whole 1234, rest 5, and 2·5 ≥ 10, so the result is 1235;
        // -12345 gives -1235.
        qint64 divisor = 1;
        for (int i = 2; i < places; ++i)
            divisor *= 10;
        const qint64 whole = c / divisor;
        const qint64 rest = c % divisor;
        c = whole;
        if (2 * (rest < 0 ? -rest : rest) >= divisor)
            c += c < 0 || rest < 0 ? -1 : 1;
    }
    if (c <= -Limit || c >= Limit)
        return false;
    *cents = c;
    return true;
}

// Indexed by QDate::dayOfWeek() - 1, starting on Monday.
const char *const DayNames[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
    "sexta-feira", "sábado", "domingo"};

bool isZeroDate(const QDate &date)
{
    // Invalid dates and this particular date count as no date, and the callers print them blank.
    return !date.isValid() || date == QDate(1899, 12, 30);
}

// "dd/mm/yyyy": spelt out, the same text the mask gives below.
QString slashDate(const QDate &date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // Years that do not fit four digits fall back to printf, which also writes a negative sign.
    if (year < 0 || year > 9999) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day, month, year);
        return QString::fromLatin1(buf);
    }
    // Two digits each for the day and month and four for the year, filled in directly without
    // reading a mask.
    const char16_t text[10] = {char16_t(u'0' + day / 10), char16_t(u'0' + day % 10), u'/',
        char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'/',
        char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
        char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

} // namespace

QString formatFloat(const QString &fmt, double value)
{
    if (!std::isfinite(value))
        return QString();
    // With the money mask, whole cents go straight to moneyText. Any other value, such as 0.005,
    // is read at 15 significant digits and goes through the mask.
    if (isMoneyMask(fmt)) {
        // Whole cents, as in fromDouble.
        const double scaled = std::nearbyint(value * 100);
        if (std::fabs(scaled) < 1e15 && scaled / 100 == value)
            return moneyText(qint64(scaled));
    }
    return format(fmt, fromDouble(value));
}

QString formatExact(const QString &fmt, qint64 scaled, int places)
{
    qint64 cents = 0;
    // An exact value never passes through a double. If exactCents refuses it, the Decimal is built
    // from the scaled integer itself.
    if (isMoneyMask(fmt) && exactCents(scaled, places, &cents))
        return moneyText(cents);
    return format(fmt, fromScaled(scaled, places));
}

QString formatMoney(const QString &fmt, Money amount)
{
    return formatExact(fmt, amount.cents(), 2);
}

bool roundsToZero(const QString &fmt, double value)
{
    // A value counts as zero exactly when format would print it from a zero: it is rounded under
    // the section choose picks. With no mask, only a true zero counts.
    const Decimal d = fromDouble(value);
    if (fmt.isEmpty())
        return d.isZero();
    return choose(fmt, d).value.isZero();
}

bool roundsToZeroExact(const QString &fmt, qint64 scaled, int places)
{
    qint64 cents = 0;
    if (isMoneyMask(fmt) && exactCents(scaled, places, &cents))
        return cents == 0;
    const Decimal d = fromScaled(scaled, places);
    if (fmt.isEmpty())
        return d.isZero();
    return choose(fmt, d).value.isZero();
}

bool roundsToZero(const QString &fmt, Money amount)
{
    return roundsToZeroExact(fmt, amount.cents(), 2);
}

qint64 toCents(double value)
{
    // Rounds to 2 places, then reads exponent + 2 digits as an integer, padding missing digits
    // with zeros. 12.3 has digits "123" with exponent 2, so places is 4 and the result is 1230
    // cents.
    const Decimal d = rounded(fromDouble(value), 2);
    if (d.isZero())
        return 0;
    qint64 cents = 0;
    const int places = d.exponent + 2; // digits of the whole number of cents
    for (int i = 0; i < places; ++i)
        cents = cents * 10 + (i < d.digits.size() ? d.digits.at(i) - '0' : 0);
    return d.negative ? -cents : cents;
}

Money toMoney(const QVariant &value)
{
    ExactValue exact;
    // A value exactValue can read as a scaled integer becomes Money without a double. A null value
    // gives a default Money, and everything else goes through toCents.
    if (exactValue(value, &exact))
        return Money::fromExact(exact.scaled, exact.places);
    if (value.isNull())
        return {};
    return Money::fromCents(toCents(value.toDouble()));
}

QString monthName(int month)
{
    // Dates in reports write the month in lower case ("15 de março de 2008").
    return mirax::monthName(month).toLower();
}

// Reads the mask as runs of one letter, ignoring case: d, m, y, h, n and s. Quoted text and other
// characters are copied. An 'm' or 'mm' right after an hour, with only ':' or ' ' between, means
// minutes, so "hh:mm" prints the minute while "dd/mm" prints the month.
QString formatDateTime(const QString &fmt, const QDateTime &stamp)
{
    const QDate date = stamp.date();
    if (isZeroDate(date))
        return QString();
    if (fmt == QLatin1String("dd/mm/yyyy"))
        return slashDate(date);
    const QTime time = stamp.time();
    QString out;
    bool lastWasHour = false;
    for (int i = 0; i < fmt.size();) {
        const QChar c = fmt.at(i);
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < fmt.size() && fmt.at(i + run).toLower() == lc)
            ++run;
        // Quotes are handled before the run count is used; i jumps past the closing quote, or to
        // the end if there is none.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = fmt.indexOf(c, i + 1);
            out += end < 0 ? fmt.mid(i + 1) : fmt.mid(i + 1, end - i - 1);
            i = end < 0 ? fmt.size() : end + 1;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            else if (run == 3)
                out += QString::fromUtf8(DayNames[date.dayOfWeek() - 1]).left(3);
            else if (run == 4)
                out += QString::fromUtf8(DayNames[date.dayOfWeek() - 1]);
            else
                out += formatDate(QStringLiteral("dd/mm/yyyy"), date);
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            if (lastWasHour && run <= 2) {
                out += QStringLiteral("%1").arg(time.minute(), run, 10, QLatin1Char('0'));
            } else if (run == 1) {
                out += QString::number(date.month());
            } else if (run == 2) {
                out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            } else if (run == 3) {
                out += monthName(date.month()).left(3);
            } else {
                out += monthName(date.month());
            }
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            // One or two y's print the last two digits of the year; more print four.
            if (run <= 2)
                out += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
            else
                out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            out += QStringLiteral("%1").arg(time.hour(), run >= 2 ? 2 : 1, 10, QLatin1Char('0'));
            lastWasHour = true;
        } else if (lc == QLatin1Char('n')) {
            out += QStringLiteral("%1").arg(time.minute(), run >= 2 ? 2 : 1, 10, QLatin1Char('0'));
        } else if (lc == QLatin1Char('s')) {
            out += QStringLiteral("%1").arg(time.second(), run >= 2 ? 2 : 1, 10, QLatin1Char('0'));
        } else {
            // Any other character is copied, the whole run at once. Only ':' and ' ' keep a
            // preceding hour's hold on a following 'm'.
            out += QString(run, c);
            if (c != QLatin1Char(':') && c != QLatin1Char(' '))
                lastWasHour = false;
        }
        i += run;
    }
    return out;
}

QString formatDate(const QString &fmt, const QDate &date)
{
    // The mask of nearly every date printed, without making a time stamp of the date.
    if (fmt == QLatin1String("dd/mm/yyyy"))
        return isZeroDate(date) ? QString() : slashDate(date);
    // Any other mask is read by formatDateTime with the time set to midnight.
    return formatDateTime(fmt, QDateTime(date, QTime(0, 0)));
}

QString longDate(const QDate &date)
{
    // The quoted "de" are literal text, and "mmmm" gives the full lower-case month name.
    return formatDate(QStringLiteral("dd 'de' mmmm 'de' yyyy"), date);
}

QString formatValue(const QVariant &value, const QString &fmt, bool blankWhenZero)
{
    // An invalid or null value always prints blank, whatever the mask.
    if (!value.isValid() || value.isNull())
        return QString();
    ExactValue exact;
    if (exactValue(value, &exact)) {
        // blankWhenZero blanks exactly what the mask would show as zero, not only exact zeros.
        if (blankWhenZero && roundsToZeroExact(fmt, exact.scaled, exact.places))
            return QString();
        return formatExact(fmt, exact.scaled, exact.places);
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A date with no mask prints as "dd/mm/yyyy".
        return formatDate(fmt.isEmpty() ? QStringLiteral("dd/mm/yyyy") : fmt, value.toDate());
    case QMetaType::QDateTime:
        return formatDateTime(
            fmt.isEmpty() ? QStringLiteral("dd/mm/yyyy") : fmt, value.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const double v = value.toDouble();
        if (blankWhenZero && roundsToZero(fmt, v))
            return QString();
        // With no mask, integer types print through QVariant's own text, without ',' or grouping,
        // while floating types go through the general form.
        if (fmt.isEmpty() && value.typeId() != QMetaType::Double
            && value.typeId() != QMetaType::Float)
            return value.toString();
        return formatFloat(fmt, v);
    }
    default:
        return value.toString();
    }
}

} // namespace mirax::report
