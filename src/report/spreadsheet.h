#pragma once
// The rows of a report as a spreadsheet file: CSV the way Brazilian spreadsheet programs
// read it (UTF-8 with BOM, ";" between fields, decimal comma, no thousands separator,
// dates dd/mm/yyyy, CR LF). One titled block per row list: its title, a line of column
// titles, the rows in print order; a blank line between blocks. NULL amounts stay blank.

#include "report/report.h"

#include <QByteArray>

#include <vector>

namespace mirax::report {

struct SheetColumn
{
    QString title;
    QString column; // column of the data set
    int decimals = -1; // numbers: fixed decimals; -1: two to four, as the value needs
};

struct SheetBlock
{
    QString title;
    DataPtr data;
    std::vector<SheetColumn> columns; // empty: every column of the data set, by its name
};

QByteArray spreadsheetCsv(const std::vector<SheetBlock> &blocks);
bool writeSpreadsheet(
    const QString &path, const std::vector<SheetBlock> &blocks, QString *error = nullptr);

} // namespace mirax::report
