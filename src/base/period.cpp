#include "base/period.h"

namespace mirax {

int DiasNoMes(int month, int year)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return 0;
    return first.addMonths(1).addDays(-1).day();
}

QString monthName(int month)
{
    static const char *const names[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
        "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf8(names[month - 1]);
}

QString monthBoxItem(int month)
{
    if (month < 1 || month > 12)
        return QString();
    return QStringLiteral("%1 - %2").arg(month, 2, 10, QLatin1Char('0')).arg(monthName(month));
}

QStringList monthBoxItems()
{
    QStringList items;
    for (int m = 1; m <= 12; ++m)
        items << monthBoxItem(m);
    return items;
}

QString Period::mm() const
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString Period::sDtIni() const
{
    return DtIni.isValid() ? dateLiteral(QDate(year, month, 1)) : QString();
}

QString Period::sDtFim() const
{
    return DtFim.isValid() ? dateLiteral(DtFim) : QString();
}

QString dateLiteral(const QDate &date)
{
    return QStringLiteral("'%1.%2.%3'")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

Period periodFor(int month, const QString &year)
{
    Period p;
    if (month < 1 || month > 12)
        return p;
    p.month = month;
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    const int last = ok ? DiasNoMes(month, y) : 0;
    if (last == 0)
        return p; // no dates and no date literals for a year that is not one
    p.year = y;
    p.DtIni = QDate(y, month, month == 1 ? 2 : 1);
    p.DtFim = QDate(y, month, last);
    return p;
}

} // namespace mirax
