#pragma once
// The printed error log of the SAGRES export: A4 portrait, 6.35 mm margins, a header with the
// client's name, address, tax number (CGC) and "Exercício: " + year, the title and the page
// number, then the whole log text word-wrapped across as many pages as it needs.

#include "report/report.h"

namespace mirax::report {

struct ErrorReportHeader
{
    QString clientName; // CADCLI.CLNT1
    QString address; // CADCLI.ENDERE
    QString taxNumber; // CADCLI.CGC
    QString year; // the exercise, printed as "Exercício: " + year
};

// The report; a log without text gives one page with the header alone.
Report errorReport(const ErrorReportHeader &header, const QString &logText);

// Writes it as a PDF file (for the command line and the tests).
bool writeErrorReportPdf(const ErrorReportHeader &header, const QString &logText,
    const QString &path, QString *error = nullptr);

} // namespace mirax::report
