#include "app/period.h"

namespace mirax {

int DiasNoMes(int month, int year)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return 0;
    return first.addMonths(1).addDays(-1).day();
}

Period periodFor(int month, const QString &year)
{
    Period p;
    if (month < 1 || month > 12)
        return p;
    p.mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    p.year = year.trimmed();
    // chINICIAL: the opening files (budget, carried-over commitments, opening balances) go with
    // January only.
    p.skipInitialFiles = month != 1;

    bool ok = false;
    const int y = p.year.toInt(&ok);
    const int last = ok ? DiasNoMes(month, y) : 0;
    if (last == 0)
        return p; // no dates and no date literals for a year that is not one
    p.DtIni = QDate(y, month, month == 1 ? 2 : 1);
    p.DtFim = QDate(y, month, last);
    p.sDtIni = QLatin1String("'01.") + p.mm + QLatin1Char('.') + p.year + QLatin1Char('\'');
    p.sDtFim = QLatin1Char('\'') + QString::number(last) + QLatin1Char('.') + p.mm
        + QLatin1Char('.') + p.year + QLatin1Char('\'');
    return p;
}

} // namespace mirax
