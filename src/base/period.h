#pragma once
// The period of a monthly submission, derived from the chosen month and the exercise.

#include <QDate>
#include <QString>
#include <QStringList>

namespace mirax {

// Days of the month: the day before the first of the next month.
int DiasNoMes(int month, int year);

// "Janeiro" .. "Dezembro"; empty for any other number.
QString monthName(int month);
// The item a month box shows for a month: "03 - Março"; empty for any other number. The boxes
// keep the month itself as the item's data: the text is only shown.
QString monthBoxItem(int month);
QStringList monthBoxItems();

struct Period
{
    int year = 0; // the exercise; 0 when it is not a year
    int month = 0; // 1..12; 0 when no month is chosen
    QDate DtIni; // day 2 in January, day 1 otherwise
    QDate DtFim; // last day of the month

    bool isValid() const { return month != 0; }
    // chINICIAL: the opening files go with January only, so every other month skips them.
    bool skipInitialFiles() const { return month != 1; }
    // "01".."12"
    QString mm() const;
    // The statements' date literals, from the numbers: "'01.mm.yyyy'" and "'d.mm.yyyy'" (the
    // last day needs no leading zero, it is always 28 or more). Empty without a year.
    QString sDtIni() const;
    QString sDtFim() const;
};

// A date as a quoted Firebird literal, "'dd.mm.yyyy'".
QString dateLiteral(const QDate &date);

// month 1..12, year as text (mexer). A year that is not one gives a Period without dates.
Period periodFor(int month, const QString &year);

} // namespace mirax
