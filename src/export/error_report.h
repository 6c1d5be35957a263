#pragma once
// The printed error report of a SAGRES run ("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"): A4
// portrait, 6.35 mm margins, a header with the client's name, address, tax number (CGC) and
// "Exercício: " + year, the title and the page number, then the whole log text word-wrapped
// across as many pages as it needs. The header comes from the client record with the run's
// exercise.

#include "report/report.h"

#include <QString>

namespace mirax::db {
class Connection;
}

namespace mirax::sagres {

struct ErrorReportHeader
{
    QString clientName; // CADCLI.CLNT1
    QString address; // CADCLI.ENDERE
    QString taxNumber; // CADCLI.CGC
    QString year; // the exercise, printed as "Exercício: " + year
};

// Client name, address and tax number of the client record, with the exercise given; empty
// fields when the database has no client record.
ErrorReportHeader readErrorReportHeader(db::Connection &connection, const QString &exercise);

// The report; a log without text gives one page with the header alone.
report::Report errorReport(const ErrorReportHeader &header, const QString &logText);

// Writes it as a PDF file (for the command line and the tests).
bool writeErrorReportPdf(const ErrorReportHeader &header, const QString &logText,
    const QString &path, QString *error = nullptr);

} // namespace mirax::sagres
