/*
 * Lays an annex's report out into pages and, when there is a screen, shows them in a modal preview
 * dialog. showAnnexPreview renders the report first: a report flagged noReport only sends its
 * message through the messenger, and a headless run stops once the layout is done. PreviewWindow
 * keeps the rendered pages and a reference to the annex. It redraws the current page into a label
 * inside a scroll area on every page change, zoom switch, show and resize. Printing, PDF and
 * spreadsheet output go to the report layer, and any write failure is reported through the
 * messenger.
 */
#include "annexes/ui/annex_preview.h"

#include "app/messages.h"
#include "app/ui/gui_messenger.h"
#include "report/layout.h"
#include "report/painter.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mirax::annexes {

namespace {

// Holds m_annex by reference, so the AnnexOutput must outlive the dialog; showAnnexPreview keeps
// it alive because the window is a local that lives only through exec.
class PreviewWindow : public QDialog
{
public:
    PreviewWindow(const AnnexOutput &annex, report::RenderedReport pages, Messenger &messenger,
        QWidget *parent)
        : QDialog(parent)
        , m_annex(annex)
        , m_pages(std::move(pages))
        , m_messenger(messenger)
    {
        setObjectName(QStringLiteral("relatorioPreview"));
        setWindowTitle(m_pages.title);
        setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
        auto *layout = new QVBoxLayout(this);
        auto *bar = new QHBoxLayout;
        auto button = [&](const QString &name, const QString &text) {
            auto *b = new QPushButton(text, this);
            b->setObjectName(name);
            bar->addWidget(b);
            return b;
        };
        QPushButton *print = button(QStringLiteral("btnImprimir"), QStringLiteral("&Imprimir"));
        QPushButton *pdf = button(QStringLiteral("btnPdf"), QStringLiteral("Salvar &PDF"));
        QPushButton *csv
            = button(QStringLiteral("btnPlanilha"), QStringLiteral("Salvar p&lanilha"));
        bar->addSpacing(20);
        QPushButton *first = button(QStringLiteral("btnPrimeira"), QStringLiteral("|<"));
        QPushButton *prev = button(QStringLiteral("btnAnterior"), QStringLiteral("<"));
        m_page = new QSpinBox(this);
        // The range starts at 1 even when there are no pages, so the box always has a valid value;
        // render then draws nothing. The numbers shown are 1-based.
        m_page->setRange(1, std::max(1, m_pages.pageCount()));
        bar->addWidget(m_page);
        bar->addWidget(new QLabel(QStringLiteral("de %1").arg(m_pages.pageCount()), this));
        QPushButton *next = button(QStringLiteral("btnProxima"), QStringLiteral(">"));
        QPushButton *last = button(QStringLiteral("btnUltima"), QStringLiteral(">|"));
        bar->addSpacing(20);
        QPushButton *zoomWidth = button(QStringLiteral("btnLargura"), QStringLiteral("Largura"));
        QPushButton *zoom100 = button(QStringLiteral("btn100"), QStringLiteral("100 %"));
        bar->addStretch();
        QPushButton *close = button(QStringLiteral("btnFechar"), QStringLiteral("&Fechar"));
        layout->addLayout(bar);
        m_scroll = new QScrollArea(this);
        m_scroll->setAlignment(Qt::AlignHCenter);
        m_scroll->setBackgroundRole(QPalette::Dark);
        m_view = new QLabel(m_scroll);
        m_scroll->setWidget(m_view);
        layout->addWidget(m_scroll, 1);

        // The starting zoom follows the report's page setting: PageWidth fits the page to the
        // viewport, and any other value draws at screen resolution.
        m_pageWidth = m_annex.report.page.zoom == report::PreviewZoom::PageWidth;
        // Every page change, including those made by the four navigation buttons, redraws through
        // this single connection; stepDown and stepUp stop at the ends of the range.
        connect(m_page, &QSpinBox::valueChanged, this, [this] { render(); });
        connect(first, &QPushButton::clicked, this, [this] { m_page->setValue(1); });
        connect(prev, &QPushButton::clicked, this, [this] { m_page->stepDown(); });
        connect(next, &QPushButton::clicked, this, [this] { m_page->stepUp(); });
        connect(last, &QPushButton::clicked, this, [this] { m_page->setValue(m_page->maximum()); });
        connect(zoomWidth, &QPushButton::clicked, this, [this] {
            m_pageWidth = true;
            render();
        });
        connect(zoom100, &QPushButton::clicked, this, [this] {
            m_pageWidth = false;
            render();
        });
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        connect(print, &QPushButton::clicked, this, [this] { printPages(); });
        connect(pdf, &QPushButton::clicked, this, [this] { savePdf(); });
        connect(csv, &QPushButton::clicked, this, [this] { saveSheet(); });
    }

protected:
    // Drawing on show and on resize keeps page-width zoom matched to the viewport width, which is
    // known only once the dialog is laid out.
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        render();
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QDialog::resizeEvent(e);
        render();
    }

private:
    void render()
    {
        // With no pages there is nothing to draw, and pageImage is never called with an index that
        // does not exist.
        if (m_pages.pageCount() == 0)
            return;
        const QSizeF paper = m_pages.page.paperSize();
        const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
        double dpi = screenDpi;
        if (m_pageWidth) {
            // Page-width zoom divides the viewport width, less a 20-pixel margin, by the paper
            // width in inches. For example, a 1000-pixel viewport and 210 mm paper give 980 / 8.27
            // ≈ 118.5 dpi; the floor of 30 keeps a tiny window from shrinking the page to nothing.
            const int avail = m_scroll->viewport()->width() - 20;
            dpi = std::max(30.0, avail / (paper.width() / 25.4));
        }
        // The spin box counts from 1 and the pages from 0.
        const QImage img = report::pageImage(m_pages, m_page->value() - 1, dpi);
        m_view->setPixmap(QPixmap::fromImage(img));
        // Sizing the label to the image lets the scroll area scroll across the whole page.
        m_view->resize(img.size());
    }

    void printPages()
    {
        QPrinter printer(QPrinter::HighResolution);
        // Zero margins together with setFullPage put the printer's origin at the corner of the
        // paper, so each page is painted at its own coordinates scaled by dots per millimetre; at
        // 1200 dpi that is about 47.2.
        printer.setPageLayout(QPageLayout(QPageSize(m_pages.page.paper), m_pages.page.orientation,
            QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        printer.setFullPage(true);
        printer.setDocName(m_pages.title);
        QPrintDialog dialog(&printer, this);
        // Cancelling the print dialog prints nothing.
        if (dialog.exec() != QDialog::Accepted)
            return;
        QPainter painter(&printer);
        const double dotsPerMm = printer.resolution() / 25.4;
        for (int i = 0; i < m_pages.pageCount(); ++i) {
            // newPage is called only between pages, so no blank sheet is left at the end.
            if (i > 0)
                printer.newPage();
            report::paintPage(painter, m_pages.pages[size_t(i)], dotsPerMm);
        }
    }

    void savePdf()
    {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"),
            m_pages.title + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
        // An empty path means the user cancelled the file dialog, and nothing is written.
        if (path.isEmpty())
            return;
        QString error;
        if (!report::writePdf(m_pages, path, &error))
            m_messenger.error(QStringLiteral("Atenção"), error);
    }

    void saveSheet()
    {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar planilha"),
            m_pages.title + QStringLiteral(".csv"), QStringLiteral("Planilha CSV (*.csv)"));
        if (path.isEmpty())
            return;
        QString error;
        // The spreadsheet is written from the annex's sheet rows, not from the rendered pages.
        if (!report::writeSpreadsheet(path, m_annex.sheet, &error))
            m_messenger.error(QStringLiteral("Atenção"), error);
    }

    const AnnexOutput &m_annex;
    report::RenderedReport m_pages;
    Messenger &m_messenger;
    QSpinBox *m_page = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_view = nullptr;
    bool m_pageWidth = true;
};

} // namespace

// Rendering happens before the headless check, so offscreen runs still lay the pages out.
void showAnnexPreview(const AnnexOutput &annex, Messenger &messenger, QWidget *parent)
{
    report::RenderedReport pages = report::render(annex.report);
    // A noReport result shows only its message, even with a screen, and no window opens.
    if (pages.noReport) {
        messenger.info(QStringLiteral("Atenção"), pages.message);
        return;
    }
    if (GuiMessenger::headless())
        return;
    PreviewWindow window(annex, std::move(pages), messenger, parent);
    // The dialog opens maximised, and exec blocks until it is closed.
    window.showMaximized();
    window.exec();
}

} // namespace mirax::annexes
