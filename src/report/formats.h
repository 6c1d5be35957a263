#pragma once
// Display formats of the reports: the number masks the annex layouts were drawn with
// ("#,0.00;-#,0.00", "00000", ...) and the date masks ("dd/mm/yyyy", the long form
// "31 de março de 2008"). Always Brazilian Portuguese: decimal comma, thousands point,
// Portuguese month names, whatever the system locale says.

#include "base/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace mirax::report {

// Formats a number with a mask in the style of the accounting product's reports:
// up to three sections separated by ';' (positive; negative; zero). '0' is a required digit,
// '#' an optional one, a ',' anywhere in the integer part turns on thousands grouping, '.'
// marks the decimal point; text in quotes and any other character is copied as it stands.
// A negative value without a negative section gets a leading '-'. The value is rounded half
// away from zero on its decimal value (2.675 gives 2,68), and a value that rounds to zero
// never shows a minus sign. An empty mask gives the general number format.
QString formatFloat(const QString &format, double value);

// The mask every amount of the annexes prints with: "1.234,56", "-0,50", "0,00".
inline QString moneyFormat()
{
    return QStringLiteral("#,0.00;-#,0.00");
}

// The same for an amount or an exact decimal (scaled / 10^places): digit by digit, no floating
// point on the way.
QString formatMoney(const QString &format, Money amount);
QString formatExact(const QString &format, qint64 scaled, int places);

// True when the value, rounded to the decimals the mask shows, is zero; this is what
// "blank when zero" looks at, so 0.004 under "#,0.00" counts as zero.
bool roundsToZero(const QString &format, double value);
bool roundsToZero(const QString &format, Money amount);
bool roundsToZeroExact(const QString &format, qint64 scaled, int places);

// A value in whole cents, rounded half away from zero on its decimal value.
qint64 toCents(double value);

// The amount a row list's value stands for: an amount or a decimal exactly (a decimal rounded to
// the cent), any other value through its number rounded to the cent as toCents does; NULL as 0.
Money toMoney(const QVariant &value);

// Formats a date or time stamp with a mask: d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy,
// h, hh, n, nn, s, ss (letters in either case), '/' and ':' as separators, quoted literals.
// An invalid date, and the zero date 30/12/1899 the database layer reads NULL as, give "".
QString formatDate(const QString &format, const QDate &date);
QString formatDateTime(const QString &format, const QDateTime &stamp);

// «31 de março de 2008»: day as two digits, the month's Portuguese name, the year.
QString longDate(const QDate &date);

// Portuguese month name in lower case ("março"), 1..12.
QString monthName(int month);

// The text a data field prints for a value: amounts and exact decimals (base/money.h) digit by
// digit, other numbers through formatFloat, dates through
// formatDate (mask "dd/mm/yyyy" when none is given), text as it stands, NULL as blank.
// With blankWhenZero a number that rounds to zero under the mask prints blank.
QString formatValue(const QVariant &value, const QString &format, bool blankWhenZero = false);

} // namespace mirax::report
