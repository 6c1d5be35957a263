#include "export/sagres_record.h"

#include "app/code_page.h"

namespace mirax::sagres {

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
    QByteArray bytes = encodeWin1252(clean, Win1252Gaps::Replaced);
    if (bytes.size() > width)
        bytes.truncate(width);
    m_bytes.append(bytes);
    if (bytes.size() < width)
        m_bytes.append(QByteArray(width - bytes.size(), ' '));
    return *this;
}

} // namespace mirax::sagres
