#pragma once
// Windows-1252, the code page of the accounting database, the SAGRES files, the INI files and
// the platform's code-list packets. One table of its upper half serves every reader and writer,
// so a character is spelt the same way wherever it goes.

#include <QByteArray>
#include <QString>

namespace mirax::platform {

// What becomes of U+0081, U+008D, U+008F, U+0090 and U+009D, the code points that the five
// bytes Windows-1252 leaves unassigned decode to.
enum class Win1252Gaps {
    // Each goes back to its own byte, as Windows does: text read from the database or an INI
    // file is written back exactly as it was.
    Kept,
    // Each becomes "?", like any other character the code page lacks: a SAGRES file holds no
    // byte the court's reader would take for a control character.
    Replaced,
};

// The text in Windows-1252, one "?" for each character (code point, so a surrogate pair is
// one) the code page lacks.
QByteArray encodeWin1252(const QString &text, Win1252Gaps gaps = Win1252Gaps::Kept);

// The byte of a character that is neither ASCII nor in U+00A0..U+00FF, "?" when the code page
// lacks it; a surrogate is one of the characters it lacks.
char win1252HighByte(char16_t c, Win1252Gaps gaps);

// Windows-1252 bytes as text; the five unassigned bytes decode to the control characters of
// the same number, as Windows does.
QString decodeWin1252(const char *data, qsizetype size);
inline QString decodeWin1252(const QByteArray &bytes)
{
    return decodeWin1252(bytes.constData(), bytes.size());
}

} // namespace mirax::platform
