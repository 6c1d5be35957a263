/*
 * ProgressLine keeps one terminal line showing the latest text. onStream picks the stream's writer
 * and VT mode for a terminal, or a silent line otherwise. show overwrites the line and records its
 * length, which clear later blanks out.
 */
#include "platform/console.h"

#include <algorithm>

namespace mirax::platform {

ProgressLine::ProgressLine(Writer write, bool vt)
    : m_write(std::move(write))
    , m_vt(vt)
{
}

ProgressLine ProgressLine::onStream(std::FILE *stream)
{
    if (!isTerminal(stream))
        return ProgressLine({}, false);
    return ProgressLine(
        [stream](const QString &text) { writeText(stream, text); }, takesVtSequences(stream));
}

void ProgressLine::show(const QString &text)
{
    // A silent line never sets m_shown, so clear() does nothing either.
    if (!m_write)
        return;
    if (m_vt) {
        m_write(QStringLiteral("\r\033[K") + text);
    } else {
        // An earlier text of 10 characters and a new one of 6 give 4 blanks, then a second "\r"
        // and the text to leave the cursor right after it.
        const qsizetype blanks = std::max<qsizetype>(0, m_width - text.size());
        // The blanks cover the rest of the longer text; the cursor goes back to the text's end.
        m_write(QLatin1Char('\r') + text + QString(blanks, QLatin1Char(' '))
            + (blanks > 0 ? QLatin1Char('\r') + text : QString()));
    }
    m_width = text.size();
    m_shown = true;
}

void ProgressLine::clear()
{
    if (!m_write || !m_shown)
        return;
    if (m_vt)
        m_write(QStringLiteral("\r\033[K"));
    else
        m_write(QLatin1Char('\r') + QString(m_width, QLatin1Char(' ')) + QLatin1Char('\r'));
    m_width = 0;
    m_shown = false;
}

} // namespace mirax::platform
