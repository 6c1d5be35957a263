#pragma once
// A date as the user types it into a date box or a grid cell.

#include <QDate>
#include <QString>

namespace mirax {

// "dd/mm/yyyy" (a one-digit day or month too) or the eight digits "ddmmyyyy", blanks around
// ignored. Invalid when the text is empty, of another form or not a day of the calendar
// (31/02/2008): the caller says "Data Inválida!".
QDate parseTypedDate(const QString &text);

} // namespace mirax
