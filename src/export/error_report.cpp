#include "export/error_report.h"

#include "app/client_record.h"
#include "app/database.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

namespace mirax::sagres {

namespace {

constexpr double kMarginMm = 6.35;
constexpr double kHeaderMm = 34.0; // height of the page header band

QFont font(const QString &family, double points, bool bold = false)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

ErrorReportHeader readErrorReportHeader(db::Connection &connection, const QString &exercise)
{
    ErrorReportHeader header;
    header.exercise = exercise;
    if (const auto client = readClientRecord(connection)) {
        header.clientName = client->clnt1;
        header.address = client->endere;
        header.taxNumber = client->cgc;
    }
    return header;
}

int paintErrorReport(QPagedPaintDevice &device, const ErrorReportHeader &header,
                     const QString &logText)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    const double dpi = device.logicalDpiY();
    const auto mm = [dpi](double v) { return v * dpi / 25.4; };
    const double width = device.width();   // inside the margins
    const double height = device.height();
    const double headerHeight = mm(kHeaderMm);
    const double bodyHeight = height - headerHeight;

    // The log keeps its columns in a fixed-pitch font and wraps where a line is too long.
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&device);
    doc.setDefaultFont(font(QStringLiteral("Courier New"), 9));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    doc.setDocumentMargin(0);
    doc.setPlainText(logText);
    doc.setPageSize(QSizeF(width, bodyHeight));
    const int pages = std::max(1, doc.pageCount()); // a blank report when there is no text

    QPainter p(&device);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        // Header band.
        p.save();
        double y = 0;
        const QFont nameFont = font(QStringLiteral("Arial"), 12, true);
        const QFont small = font(QStringLiteral("Arial"), 9);
        p.setFont(nameFont);
        const double nameH = QFontMetricsF(nameFont, &device).height();
        p.drawText(QRectF(0, y, width * 0.75, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                   header.clientName);
        p.setFont(small);
        p.drawText(QRectF(width * 0.6, y, width * 0.4, nameH), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages));
        y += nameH;
        const double smallH = QFontMetricsF(small, &device).height();
        p.drawText(QRectF(0, y, width, smallH), Qt::AlignLeft | Qt::AlignVCenter, header.address);
        y += smallH;
        p.drawText(QRectF(0, y, width * 0.6, smallH), Qt::AlignLeft | Qt::AlignVCenter,
                   header.taxNumber);
        p.drawText(QRectF(width * 0.6, y, width * 0.4, smallH), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Exercício: ") + header.exercise);
        y += smallH + mm(2);
        const QFont titleFont = font(QStringLiteral("Arial"), 12, true);
        p.setFont(titleFont);
        const double titleH = QFontMetricsF(titleFont, &device).height();
        p.drawText(QRectF(0, y, width, titleH), Qt::AlignCenter,
                   QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
        y += titleH + mm(1);
        p.drawLine(QPointF(0, y), QPointF(width, y));
        p.restore();

        // Detail band: this page's part of the log.
        p.save();
        p.translate(0, headerHeight);
        p.setClipRect(QRectF(0, 0, width, bodyHeight));
        p.translate(0, -page * bodyHeight);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, page * bodyHeight, width, bodyHeight);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
    }
    p.end();
    return pages;
}

bool writeErrorReportPdf(const QString &path, const ErrorReportHeader &header,
                         const QString &logText)
{
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
    }
    QPdfWriter writer(path);
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"));
    paintErrorReport(writer, header, logText);
    return QFileInfo(path).size() > 0;
}

} // namespace mirax::sagres
