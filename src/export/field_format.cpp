#include "export/field_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace mirax {

namespace {

// Accented letters and what SAGRES gets instead. The first group holding a character decides.
struct AccentGroup
{
    const char16_t *from;
    char16_t to;
};

constexpr AccentGroup accentGroups[] = {
    {u"áâãàäå", u'a'},
    {u"ÁÂÃÀÄÅ", u'A'},
    {u"éêèë", u'e'},
    {u"ÉÊÈË", u'E'},
    {u"íîìï", u'i'},
    {u"ÍÎÌÏ", u'I'},
    {u"óôõòö", u'o'},
    {u"ÓÔÕÒÖ", u'O'},
    {u"úûùü", u'u'},
    {u"ÚÛÙÜ", u'U'},
    {u"ç", u'c'},
    {u"Ç", u'C'},
    {u"ñ", u'n'},
    {u"Ñ", u'N'},
    {u"ýÿ", u'y'},
    {u"Ý", u'Y'},
};

QChar withoutAccent(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0xC0)
        return c;
    for (const AccentGroup &group : accentGroups) {
        for (const char16_t *p = group.from; *p; ++p) {
            if (*p == u)
                return QChar(group.to);
        }
    }
    return c;
}

// Characters with codes up to 32 count as blanks at the ends of a field.
QString trimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// Steps 2 to 4 of a number field: clean, trim, drop the inner spaces.
QString cleanNumber(const QString &withoutDots)
{
    QString out = trimControl(LimpaTexto(withoutDots));
    out.remove(QLatin1Char(' '));
    return out;
}

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

// Adds one to a string of decimal digits ("" counts as 0).
void incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

QString TiraAcento(const QString &text)
{
    // Most texts have no accented letter: they are returned as they are, not copied.
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && withoutAccent(p[i]) == p[i])
        ++i;
    if (i == n)
        return text;
    QString out = text;
    for (QChar *q = out.data() + i, *end = out.data() + n; q != end; ++q)
        *q = withoutAccent(*q);
    return out;
}

QString ZeroEsquerda(const QString &text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

QString TiraEnter(const QString &text)
{
    QString out = text;
    out.remove(QChar(10));
    out.remove(QChar(13));
    return out;
}

QString LimpaTexto(const QString &text)
{
    // One pass: quotes, slashes and CR become blanks, hyphens go, accents go, ASCII letters are
    // upper-cased (a full Unicode upper-casing would turn "ß" into "SS" and change the field's
    // length); then characters up to 32 are trimmed from both ends.
    QString out(text.size(), Qt::Uninitialized);
    QChar *q = out.data();
    qsizetype n = 0;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'-':
            continue;
        case u'\'':
        case u'"':
        case u'\\':
        case u'/':
        case 13:
            q[n++] = QLatin1Char(' ');
            continue;
        default:
            break;
        }
        const char16_t u = withoutAccent(c).unicode();
        q[n++] = QChar(u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u);
    }
    qsizetype begin = 0;
    while (begin < n && q[begin].unicode() <= 32)
        ++begin;
    while (n > begin && q[n - 1].unicode() <= 32)
        --n;
    if (begin > 0)
        return QString(q + begin, n - begin);
    out.truncate(n);
    return out;
}

QString FormataNumero(const QString &text, int width)
{
    // Digits and capital letters come out of the cleaning as they went in: only the zeros.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z');
    });
    if (plain)
        return ZeroEsquerda(text, width);
    QString out = text;
    out.remove(QLatin1Char('.'));
    return ZeroEsquerda(cleanNumber(out), width);
}

QString FormataValor(const QString &text, int width)
{
    QString out = text;
    out.remove(QLatin1Char('.'));
    if (!out.contains(QLatin1Char('-')))
        return FormataNumero(out, width);
    return QLatin1Char('-') + ZeroEsquerda(cleanNumber(out), width - 1);
}

QString CompletaEspaco(int width, const QString &text)
{
    if (width <= 0)
        return QString();
    QString out = text.left(width);
    if (out.size() < width)
        out += QString(width - out.size(), QLatin1Char(' '));
    return out;
}

QString FormataData(const QDate &date)
{
    const QDate d = date.isValid() ? date : zeroDate();
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year >= 0 && year <= 9999) {
        const char16_t digits[8] = {char16_t(u'0' + day / 10), char16_t(u'0' + day % 10),
            char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), char16_t(u'0' + year / 1000),
            char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10),
            char16_t(u'0' + year % 10)};
        return QString(reinterpret_cast<const QChar *>(digits), 8);
    }
    return QStringLiteral("%1%2%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

bool DataValida(const QDate &date)
{
    if (!date.isValid() || date == zeroDate())
        return false;
    return date.year() >= 1 && date.year() <= 9999;
}

QString FormataDecimal(int decimals, double amount)
{
    decimals = qBound(0, decimals, 18);
    if (!std::isfinite(amount))
        amount = 0.0; // no database amount is infinite; write a zero rather than garbage

    // Round the decimal value the user sees, not the binary one: the shortest text that reads
    // back as the same double ("1.005", "0.125") is rounded half away from zero, so 1.005 gives
    // 1,01 as a calculator would. A double has at most 17 significant digits in that form,
    // well inside the 18 the field allows.
    char buf[64];
    const auto res
        = std::to_chars(buf, buf + sizeof buf, std::fabs(amount), std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string mantissa;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.')
            mantissa += c;
    }
    const int exponent = std::atoi(sci.c_str() + ePos + 1);

    // Digits of |amount| * 10^decimals, truncated, and whether the cut rounds up.
    const long keep = long(exponent) + 1 + decimals;
    std::string digits;
    bool roundUp = false;
    if (keep >= 0) {
        if (keep >= long(mantissa.size())) {
            digits = mantissa + std::string(keep - mantissa.size(), '0');
        } else {
            digits = mantissa.substr(0, keep);
            roundUp = mantissa[keep] >= '5';
        }
    }
    if (roundUp)
        incrementDigits(digits);
    const auto firstNonZero = digits.find_first_not_of('0');
    const bool isZero = firstNonZero == std::string::npos;
    digits = isZero ? std::string() : digits.substr(firstNonZero);
    if (long(digits.size()) < decimals + 1)
        digits.insert(0, decimals + 1 - digits.size(), '0');

    QString out = QString::fromLatin1(digits.data(), qsizetype(digits.size()));
    if (decimals > 0)
        out.insert(out.size() - decimals, QLatin1Char(','));
    // An amount that rounds to zero is written without a sign: "-0,00" means nothing to SAGRES.
    if (amount < 0 && !isZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

double Arredonda(int decimals, double amount)
{
    std::string text = FormataDecimal(decimals, amount).toStdString();
    for (char &c : text) {
        if (c == ',')
            c = '.';
    }
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

QString TiraPonto(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('.'));
    return out;
}

QString SoNumeros(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            out += c;
    }
    return out;
}

} // namespace mirax
