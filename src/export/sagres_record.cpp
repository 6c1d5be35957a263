#include "export/sagres_record.h"

#include "platform/code_page.h"

#include <algorithm>
#include <cstring>

namespace mirax::sagres {

Record &Record::field(int width, const QString &text)
{
    if (width <= 0)
        return *this;
    // The field is written straight into the record: each character gives one byte, so the
    // text is read only as far as the width goes, and the record grows by doubling.
    const qsizetype start = m_bytes.size();
    if (m_bytes.capacity() < start + width)
        m_bytes.reserve(std::max<qsizetype>({256, 2 * m_bytes.capacity(), start + width}));
    m_bytes.resize(start + width);
    char *out = m_bytes.data() + start;
    int written = 0;
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n && written < width; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x20 || c == 0x7F) {
            // A control character (a NUL, TAB, Ctrl-Z, ESC, DEL...) left in the text would
            // stop or confuse the court's reader: it becomes a blank, like a line break.
            out[written++] = ' ';
        } else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[written++] = char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n
            && QChar::isLowSurrogate(p[i + 1].unicode())) {
            out[written++] = '?'; // one character outside the code page, one "?"
            ++i;
        } else {
            out[written++] = platform::win1252HighByte(c, platform::Win1252Gaps::Replaced);
        }
    }
    if (written < width)
        std::memset(out + written, ' ', size_t(width - written));
    return *this;
}

} // namespace mirax::sagres
