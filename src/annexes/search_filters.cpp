/*
 * Builds two kinds of SQL fragment from what the user entered, and the typed text is only ever
 * bound as a parameter, never spliced in: a word filter that turns the text into LIKE patterns,
 * and a checked-items filter that turns a check list into OR-ed equality terms.
 */
#include "annexes/search_filters.h"

namespace mirax::annexes {

QStringList wordFilterPatterns(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(';'));
    QStringList patterns;
    // Worked example for "ab; cd;ef ": the pieces are "ab", " cd" and "ef ", which become "AB%",
    // "%CD%" and "%EF %". The last piece keeps its trailing space, and an empty text gives the
    // single pattern "%".
    for (int i = 0; i < pieces.size(); ++i) {
        const bool last = i == pieces.size() - 1;
        const QString piece = (last ? pieces[i] : pieces[i].trimmed()).toUpper();
        patterns << (i == 0 ? piece + QLatin1Char('%')
                            : QLatin1Char('%') + piece + QLatin1Char('%'));
    }
    return patterns;
}

db::Sql wordFilter(const QString &column, const QString &text)
{
    db::Sql c;
    const QStringList patterns = wordFilterPatterns(text);
    for (int i = 0; i < patterns.size(); ++i) {
        if (i > 0)
            c.add(QStringLiteral(" AND "));
        c.like(
            QStringLiteral(" (Upper(%1) like ").arg(column), patterns[i], 1, QStringLiteral(")"));
    }
    return c;
}

db::Sql checkedItemsFilter(const QString &column, const QStringList &checkedEntries)
{
    db::Sql c;
    if (checkedEntries.isEmpty())
        return c;
    c.add(QStringLiteral("("));
    for (int i = 0; i < checkedEntries.size(); ++i) {
        if (i > 0)
            c.add(QStringLiteral(" or "));
        // An empty entry stands for a NULL value in the list, so it has to be matched with IS
        // NULL, because "= ''" would not match a NULL.
        if (checkedEntries[i].isEmpty())
            c.add(QStringLiteral(" %1 IS NULL").arg(column));
        else
            c.bind(QStringLiteral(" %1 = ").arg(column), checkedEntries[i]);
    }
    c.add(QStringLiteral(")"));
    return c;
}

} // namespace mirax::annexes
