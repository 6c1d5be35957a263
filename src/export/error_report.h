#pragma once
// The printed error report of a SAGRES run ("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"): A4,
// 6.35 mm margins, a header on every page with the client's name, address, tax number and
// the exercise, the title and "Página N de M", and the whole error log wrapped across the
// pages below it. Painted on any paged device: the print preview's printer or a PDF writer.

#include <QString>

class QPagedPaintDevice;

namespace mirax::db {
class Connection;
}

namespace mirax::sagres {

struct ErrorReportHeader
{
    QString clientName; // CADCLI.CLNT1
    QString address;    // CADCLI.ENDERE
    QString taxNumber;  // CADCLI.CGC
    QString exercise;   // "Exercício: " + this
};

// The client record of the database ("SELECT * FROM CADCLI"), with the exercise given.
ErrorReportHeader readErrorReportHeader(db::Connection &connection, const QString &exercise);

// Sets A4 and the margins on the device and paints every page. Returns the page count.
int paintErrorReport(QPagedPaintDevice &device, const ErrorReportHeader &header,
                     const QString &logText);

// Writes the report as a PDF file; false when the file cannot be written.
bool writeErrorReportPdf(const QString &path, const ErrorReportHeader &header,
                         const QString &logText);

} // namespace mirax::sagres
