#include "export/sagres_record.h"

#include <QList>

namespace mirax::sagres {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char encodeOne(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4())
        out.append(encodeOne(c));
    return out;
}

Record &Record::field(int width, const QString &text)
{
    if (width <= 0)
        return *this;
    // A control character (a NUL, TAB, Ctrl-Z, ESC, DEL...) left in the text would stop or
    // confuse the court's reader: it becomes a blank, like a line break.
    QString clean = text;
    for (QChar &c : clean) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    QByteArray bytes = encodeWindows1252(clean);
    if (bytes.size() > width)
        bytes.truncate(width);
    m_bytes.append(bytes);
    if (bytes.size() < width)
        m_bytes.append(QByteArray(width - bytes.size(), ' '));
    return *this;
}

} // namespace mirax::sagres
