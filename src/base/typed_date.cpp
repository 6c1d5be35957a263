/*
 * Turns a typed date into a QDate: slashed day/month/year first, then eight digits.
 */
#include "base/typed_date.h"

#include <QRegularExpression>

namespace mirax {

QDate parseTypedDate(const QString &text)
{
    static const QRegularExpression slashes(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = slashes.match(t);
    if (!m.hasMatch())
        m = digits.match(t);
    if (!m.hasMatch())
        return {};
    // QDate refuses a day its month does not have.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

} // namespace mirax
