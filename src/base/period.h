#pragma once
// The period of a monthly submission or report: a month of an exercise, from its 1st to its
// last day.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace mirax {

// Days of the month: the day before the first of the next month.
int DiasNoMes(int month, int year);

// "Janeiro" .. "Dezembro"; empty for any other number.
QString monthName(int month);
// The item a month box shows for a month: "03 - Março"; empty for any other number. The boxes
// keep the month itself as the item's data: the text is only shown.
QString monthBoxItem(int month);
QStringList monthBoxItems();

// The exercise (CADCLI.MEXER, a settings file) as a number: the year its text names, blanks
// around it ignored; nullopt when the text is not a year a date can have.
std::optional<int> exerciseYear(const QString &mexer);

struct Period
{
    int year = 0; // the exercise; 0 when it is not a year
    int month = 0; // 1..12; 0 when no month is chosen

    bool isValid() const { return month != 0; }
    // A month of a year: the period has dates.
    bool hasDates() const { return month != 0 && year != 0; }
    // The 1st of the month, January too; invalid without dates.
    QDate first() const;
    // The last day of the month; invalid without dates.
    QDate last() const;
    // chINICIAL: the opening files go with January only, so every other month skips them.
    bool skipInitialFiles() const { return month != 1; }
    // "01".."12"
    QString mm() const;
    // The statements' date literals of first() and last(): "'01.mm.yyyy'" and "'d.mm.yyyy'"
    // (the last day needs no leading zero, it is always 28 or more). Empty without dates.
    QString sDtIni() const;
    QString sDtFim() const;
};

// A date as a quoted Firebird literal, "'dd.mm.yyyy'".
QString dateLiteral(const QDate &date);

// month 1..12 of a year. Any other month leaves the month 0, a year that is not one (0) the
// year 0: either way the period has no dates.
Period periodOf(int month, int year);
// The same with the exercise as text (mexer): exerciseYear.
Period periodFor(int month, const QString &year);

} // namespace mirax
