/*
 * Splits a script into statements in a single left-to-right scan. Comments are skipped, and quoted
 * text is copied whole so any terminator inside it does not count. Each time the current
 * terminator appears, the gathered text goes to flush. flush trims the text and drops it when
 * empty; a SET TERM line becomes the new terminator instead of a statement, and the text after it
 * is split by that terminator.
 */
#include "base/db/sql_script.h"

#include <QRegularExpression>

#include <algorithm>

namespace mirax::db {

QStringList splitSqlScript(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&] {
        const QString s = current.trimmed();
        current.clear();
        if (s.isEmpty())
            return;
        // SET TERM <new><old>
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        // Example: with ";" in force, "SET TERM ^ ;" ends at its ";" and captures "^". Later, "SET
        // TERM ; ^" ends at "^" and captures ";" again.
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out.push_back(s);
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            // The scan stops at the newline, so the newline is still appended and keeps the text
            // on each side apart.
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current.append(QLatin1Char(' '));
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype start = i++;
            while (i < n) {
                if (script[i] == c) {
                    // Two of the quote character in a row are an escaped quote inside the literal.
                    // A literal with no closing quote runs to the end of the script.
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            i = std::min(i + 1, n);
            current.append(QStringView(script).mid(start, i - start));
            continue;
        }
        // The terminator is compared exactly, case-sensitive, and may be several characters long.
        if (QStringView(script).mid(i, term.size()) == term) {
            i += term.size();
            flush();
            continue;
        }
        current.append(c);
        ++i;
    }
    flush();
    return out;
}

} // namespace mirax::db
