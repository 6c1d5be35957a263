#pragma once
// The printed error report of a SAGRES run ("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"): the
// report layer lays it out (report/error_report.h); the export gives it the client record's
// header with the run's exercise.

#include "report/error_report.h"

#include <QString>

namespace mirax::db {
class Connection;
}

namespace mirax::sagres {

// Client name, address and tax number of the client record, with the exercise given; empty
// fields when the database has no client record.
report::ErrorReportHeader readErrorReportHeader(
    db::Connection &connection, const QString &exercise);

} // namespace mirax::sagres
