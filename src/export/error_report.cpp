/*
 * Builds the SAGRES error report in three steps. readErrorReportHeader fills an ErrorReportHeader
 * from the client record, and errorReport lays out the header band over a one-column data set
 * holding the whole log as a single row. writeErrorReportPdf then renders that report to a file.
 * The header struct is the only data passed between the steps, and the report is rebuilt on each
 * call.
 */
#include "export/error_report.h"

#include "base/client_record.h"
#include "report/painter.h"

namespace mirax::sagres {

ErrorReportHeader readErrorReportHeader(db::Connection &connection, const QString &exercise)
{
    ErrorReportHeader header;
    header.year = exercise;
    // Without a client record only the year is set, and the name, address and tax number stay
    // empty.
    if (const auto client = readClientRecord(connection)) {
        header.clientName = client->clnt1;
        header.address = client->endere;
        header.taxNumber = client->cgc;
    }
    return header;
}

report::Report errorReport(const ErrorReportHeader &header, const QString &logText)
{
    using namespace report;
    Report r;
    r.title = QStringLiteral("Relatório de Inconsistência");
    r.page.paper = QPageSize::A4;
    r.page.orientation = QPageLayout::Portrait;
    r.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.page.zoom = PreviewZoom::PageWidth;
    r.noData = NoDataMode::BlankPage;
    // Element positions are fractions of this printable width: the name takes 70% beside the page
    // number, and the tax number takes 60% beside the exercise.
    const double w = r.page.printableWidth();

    Band &h = r.pageHeader;
    h.height = 31;
    h.add(Element::label({0, 0, w * 0.7, 6}, header.clientName, Font::arial(12, true)));
    h.add(Element::pageNumber({w * 0.7, 0, w * 0.3, 5}, QStringLiteral("Página %1 de %2"),
        Font::arial(8), Qt::AlignRight));
    h.add(Element::label({0, 6, w, 4.5}, header.address, Font::arial(9)));
    h.add(Element::label({0, 10.5, w * 0.6, 4.5}, header.taxNumber, Font::arial(9)));
    h.add(Element::label({w * 0.6, 10.5, w * 0.4, 4.5}, QStringLiteral("Exercício: ") + header.year,
        Font::arial(9, true), Qt::AlignRight));
    h.add(Element::hline(0, 16, w, 0.3));
    h.add(Element::label({0, 18, w, 7}, QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"),
        Font::arial(12, true), Qt::AlignHCenter));
    h.add(Element::hline(0, 27, w, 0.3));

    // One row, the whole log, also when it is empty: a run without a log still prints its page
    // with the header, a blank report rather than a blank sheet.
    auto data = std::make_shared<DataSet>(QStringList {QStringLiteral("TEXTO")});
    // A log of whitespace only is stored as the empty text, so the page shows the header and no
    // body text.
    data->addRow({logText.trimmed().isEmpty() ? QString() : logText});
    Section &s = r.section();
    Body &b = s.body();
    b.data = data;
    // The log's separator lines are 67 characters drawn to line up: a fixed-pitch font.
    b.detail.height = 1;
    b.detail.add(Element::field({0, 0, w, 1}, QStringLiteral("TEXTO"), Font::courier(9)).wrapped());
    return r;
}

bool writeErrorReportPdf(
    const ErrorReportHeader &header, const QString &logText, const QString &path, QString *error)
{
    // Builds the report anew and returns writePdf's result, passing error through as given.
    return report::writePdf(errorReport(header, logText), path, error);
}

} // namespace mirax::sagres
