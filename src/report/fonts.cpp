#include "report/fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace mirax::report {

QString mapFontFamily(const QString &family)
{
    const QString f = family.trimmed().toLower();
    if (f == QLatin1String("arial") || f == QLatin1String("tahoma")
        || f == QLatin1String("ms sans serif") || f.isEmpty())
        return QStringLiteral("Liberation Sans");
    if (f == QLatin1String("times new roman"))
        return QStringLiteral("Liberation Serif");
    if (f == QLatin1String("courier new"))
        return QStringLiteral("Liberation Mono");
    return family;
}

bool ensureReportFonts()
{
    // Once for the process, whichever thread lays out first (the others wait for it).
    static const bool ok = [] {
        // The faces are built into the program, so a page is laid out the same on every
        // machine, whatever fonts the system has (Windows has none of these; its Arial is not
        // the same).
        const QDir dir(QStringLiteral(":/mirax8/fonts"));
        for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files))
            QFontDatabase::addApplicationFont(dir.filePath(file));
        return QFontDatabase::families().contains(QStringLiteral("Liberation Sans"));
    }();
    return ok;
}

QFont qfont(const Font &font)
{
    ensureReportFonts();
    QFont f(mapFontFamily(font.family));
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

} // namespace mirax::report
