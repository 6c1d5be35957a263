/*
 * Maps text to and from Windows-1252 bytes through one table, kHigh, of the bytes 0x80..0x9F.
 * encodeWin1252 copies ASCII and U+00A0..U+00FF straight through and asks win1252HighByte for
 * every other character. decodeWin1252 turns each byte into one character, indexing the table
 * directly.
 */
#include "platform/code_page.h"

#include <array>

namespace mirax::platform {

namespace {

// Bytes 0x80..0x9F of Windows-1252; 0 marks the five unassigned ones.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
    0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D,
    0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

} // namespace

char win1252HighByte(char16_t c, Win1252Gaps gaps)
{
    // A linear search over the 32 entries. With Kept, U+0081 finds kHigh[1] == 0 and 0x81 == 0x80
    // + 1, so it gives byte 0x81. With Replaced the same character falls through to "?".
    for (int k = 0; k < 32; ++k) {
        if (kHigh[k] == c)
            return char(0x80 + k);
        if (kHigh[k] == 0 && c == 0x80 + k && gaps == Win1252Gaps::Kept)
            return char(0x80 + k);
    }
    return '?';
}

QByteArray encodeWin1252(const QString &text, Win1252Gaps gaps)
{
    QByteArray out;
    // Each UTF-16 unit yields at most one byte, so the text's size is always enough.
    out.reserve(text.size());
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
            continue;
        }
        // A lone surrogate matches no table entry and falls through to win1252HighByte, which
        // gives "?" as well.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
            out.append('?'); // one character outside the code page, one "?"
            ++i;
            continue;
        }
        out.append(win1252HighByte(c, gaps));
    }
    return out;
}

QString decodeWin1252(const char *data, qsizetype size)
{
    // One character per byte: the loop writes every position, so the uninitialized string ends
    // fully filled.
    QString out(size, Qt::Uninitialized);
    QChar *q = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(data[i]);
        if (b >= 0x80 && b < 0xA0)
            q[i] = QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b));
        else
            q[i] = QChar(char16_t(b));
    }
    return out;
}

} // namespace mirax::platform
