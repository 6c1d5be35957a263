#pragma once
// The period of a monthly submission, derived from the chosen month and the exercise.

#include <QDate>
#include <QString>

namespace mirax {

// Days of the month: the day before the first of the next month.
int DiasNoMes(int month, int year);

struct Period
{
    QString mm;     // "01".."12"
    QString year;   // the exercise, 4 digits
    QDate DtIni;    // day 2 in January, day 1 otherwise
    QDate DtFim;    // last day of the month
    QString sDtIni; // "'01.mm.yyyy'"
    QString sDtFim; // "'d.mm.yyyy'" (the day has no leading zero; it is always 28 or more)
    bool skipInitialFiles = false; // chINICIAL: unchecked in January, checked otherwise

    bool isValid() const { return !mm.isEmpty(); }
    int month() const { return mm.toInt(); }
};

// month 1..12, year as text (mexer). An invalid year gives a Period with invalid dates.
Period periodFor(int month, const QString &year);

} // namespace mirax
