#include "export/error_report.h"

#include "app/client_record.h"

namespace mirax::sagres {

report::ErrorReportHeader readErrorReportHeader(db::Connection &connection, const QString &exercise)
{
    report::ErrorReportHeader header;
    header.year = exercise;
    if (const auto client = readClientRecord(connection)) {
        header.clientName = client->clnt1;
        header.address = client->endere;
        header.taxNumber = client->cgc;
    }
    return header;
}

} // namespace mirax::sagres
