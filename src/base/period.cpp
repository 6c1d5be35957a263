/*
 * Works out the dates of a monthly period from a month and an exercise year. DiasNoMes gives the
 * month's length, and Period turns month and year into its first and last days and their quoted
 * literals. periodOf and periodFor build a Period and leave a field at 0 when its value is not a
 * real month or year, so hasDates is false. The month names and box items come from one table
 * indexed by month - 1.
 */
#include "base/period.h"

namespace mirax {

int DiasNoMes(int month, int year)
{
    // For a month outside 1..12 the date is invalid and the result is 0. Example: DiasNoMes(2,
    // 2024) goes from 01.02.2024 to 01.03.2024, steps back to 29.02.2024 and gives 29.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return 0;
    return first.addMonths(1).addDays(-1).day();
}

QString monthName(int month)
{
    // UTF-8 literals, read with fromUtf8, so "Março" keeps its cedilla.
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
    // For month 3: the number padded to two digits, "03 - Março".
    return QStringLiteral("%1 - %2").arg(month, 2, 10, QLatin1Char('0')).arg(monthName(month));
}

QStringList monthBoxItems()
{
    QStringList items;
    for (int m = 1; m <= 12; ++m)
        items << monthBoxItem(m);
    return items;
}

std::optional<int> exerciseYear(const QString &mexer)
{
    bool ok = false;
    // " 2024 " gives 2024. Text such as "20a4" fails toInt. Year 0 passes toInt, but QDate refuses
    // it, so it gives nullopt.
    const int year = mexer.trimmed().toInt(&ok);
    if (!ok || !QDate(year, 1, 1).isValid())
        return std::nullopt;
    return year;
}

QDate Period::first() const
{
    return hasDates() ? QDate(year, month, 1) : QDate();
}

QDate Period::last() const
{
    return hasDates() ? QDate(year, month, DiasNoMes(month, year)) : QDate();
}

QString Period::mm() const
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

QString Period::sDtIni() const
{
    return hasDates() ? dateLiteral(first()) : QString();
}

QString Period::sDtFim() const
{
    return hasDates() ? dateLiteral(last()) : QString();
}

QString dateLiteral(const QDate &date)
{
    // Day and month are both zero-padded. March 2024 gives "'01.03.2024'" and "'31.03.2024'".
    return QStringLiteral("'%1.%2.%3'")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

Period periodOf(int month, int year)
{
    Period p;
    // A month outside 1..12 keeps the default 0.
    if (month >= 1 && month <= 12)
        p.month = month;
    if (QDate(year, 1, 1).isValid())
        p.year = year; // no dates and no date literals for a year that is not one
    return p;
}

Period periodFor(int month, const QString &year)
{
    // An exercise that is not a year becomes 0, which periodOf also leaves as 0. periodFor(3, "x")
    // has a month but no dates.
    return periodOf(month, exerciseYear(year).value_or(0));
}

} // namespace mirax
