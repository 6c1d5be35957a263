// The field operations over any text, width and amount. Besides not crashing, each keeps the
// promise a record relies on: a field is exactly as wide as its layout, a cleaned text stays
// clean when cleaned again, an amount is its value rounded to the decimals asked for.
#include "export/field_format.h"

#include <QDate>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace mirax;

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool onlyDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

void text(const QString &t, int width)
{
    check(CompletaEspaco(width, t).size() == std::max(width, 0));
    check(ZeroEsquerda(t, width).size() == std::max<qsizetype>(t.size(), width));
    check(onlyDigits(SoNumeros(t)));
    check(!TiraPonto(t).contains(QLatin1Char('.')));
    const QString noEnter = TiraEnter(t);
    check(!noEnter.contains(QLatin1Char('\r')) && !noEnter.contains(QLatin1Char('\n')));

    const QString clean = LimpaTexto(t);
    check(LimpaTexto(clean) == clean);
    for (QChar c : clean) {
        const char16_t u = c.unicode();
        check(!(u >= u'a' && u <= u'z') && u != u'-' && u != u'\'' && u != u'"' && u != u'\\'
            && u != u'/' && u != 13);
    }
    check(TiraAcento(t).size() == t.size());
    const QString number = FormataNumero(t, width);
    check(number.size() >= std::max(width, 0));
    FormataValor(t, width);
}

void amount(int decimals, double value)
{
    const QString text = FormataDecimal(decimals, value);
    const int d = qBound(0, decimals, 18);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (d == 0)
        check(comma < 0);
    else
        check(comma > 0 && text.size() - comma - 1 == d);
    if (!std::isfinite(value)) {
        check(text == FormataDecimal(decimals, 0.0));
        return;
    }
    // A sign only on an amount that is not zero once rounded, and the same digits either way.
    const QString negative = FormataDecimal(decimals, -value);
    const QString magnitude = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    const QString negMagnitude = negative.startsWith(QLatin1Char('-')) ? negative.mid(1) : negative;
    check(magnitude == negMagnitude);
    if (std::fabs(value) < 1e15 && d <= 6) {
        const double rounded = Arredonda(decimals, value);
        check(std::fabs(rounded - value)
            <= 0.5 * std::pow(10.0, -d) * (1 + 1e-9) + std::fabs(value) * 1e-15);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A width, a decimals count and an amount from the first bytes; the rest is the text, read
    // both as UTF-8 and as UTF-16 (lone surrogates included).
    if (size < 2 + sizeof(double))
        return 0;
    const int width = int(int8_t(data[0])) * 2;
    const int decimals = int(int8_t(data[1])) % 24;
    double value;
    std::memcpy(&value, data + 2, sizeof value);
    data += 2 + sizeof value;
    size -= 2 + sizeof value;

    amount(decimals, value);
    text(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)), width);
    text(QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2)), width);

    // A date made of the same bytes: always eight digits, or the zero date.
    if (size >= 4) {
        const QDate date(int(data[0]) * 40 + int(data[1]) - 100, data[2] % 14, data[3] % 33);
        const QString formatted = FormataData(date);
        if (!date.isValid())
            check(formatted == QLatin1String("30121899"));
        else if (date.year() >= 1 && date.year() <= 9999)
            check(formatted.size() == 8 && onlyDigits(formatted));
        DataValida(date);
    }
    return 0;
}
