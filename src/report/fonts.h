#pragma once
// Report fonts. The layouts name Windows fonts (Arial, Times New Roman, Courier New, Tahoma);
// they print with the metric-compatible Liberation fonts (Debian's fonts-liberation2, SIL OFL;
// the faces in use are built into the programs from src/report/fonts), mapped by name rather
// than left to the system's guess.

#include <QFont>
#include <QString>

namespace mirax::report {

struct Font
{
    QString family = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static Font arial(double size, bool bold = false, bool italic = false)
    {
        return {QStringLiteral("Arial"), size, bold, italic, false};
    }
    static Font times(double size, bool bold = false, bool italic = false)
    {
        return {QStringLiteral("Times New Roman"), size, bold, italic, false};
    }
    static Font courier(double size, bool bold = false)
    {
        return {QStringLiteral("Courier New"), size, bold, false, false};
    }
    bool operator==(const Font &) const = default;
};

// "Arial" -> "Liberation Sans", "Times New Roman" -> "Liberation Serif",
// "Courier New" -> "Liberation Mono", "Tahoma" -> "Liberation Sans"; other names unchanged.
QString mapFontFamily(const QString &family);

// The QFont for a report font: mapped family, point size, no hinting (so widths measured for
// the layout are the widths printed on any device).
QFont qfont(const Font &font);

// Makes sure the built-in Liberation faces are known to Qt's font database; true when
// "Liberation Sans" is there.
bool ensureReportFonts();

} // namespace mirax::report
