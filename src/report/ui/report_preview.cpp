/*
 * A dialog shows a rendered report one page at a time as an image, with paging, zoom, printing and
 * PDF and CSV export; free functions print page ranges and open the preview. previewReport drives
 * the layout through a page sink. The sink builds the dialog from the outline, hands it each page
 * through addPage, shows it at the first page, lets events through every 50 ms and stops the
 * layout once the window is closed. beginPages and endPages bracket that phase. While pages are
 * still arriving, printing and PDF lay the source report out again instead of using the partial
 * page list.
 */
#include "report/ui/report_preview.h"

#include "base/messages.h"
#include "report/painter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>
#include <utility>

namespace mirax::report {

namespace {

// Not auto-default, so Enter in the page box presses no toolbar button; tab focus only, so a click
// on a button does not take keyboard focus.
QPushButton *toolButton(
    const QString &objectName, const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

// m_percent is 100 only for the 100 % zoom; 0 means the size follows the window (page width or
// whole page).
ReportPreview::ReportPreview(RenderedReport report, QWidget *parent)
    : QDialog(parent)
    , m_report(std::move(report))
    , m_zoom(m_report.page.zoom)
    , m_percent(m_zoom == PreviewZoom::Percent100 ? 100 : 0)
{
    setObjectName(QStringLiteral("relatorioPreview"));
    setWindowTitle(
        m_report.title.isEmpty() ? QStringLiteral("Visualização do Relatório") : m_report.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Offered as a file name: no folder separators or characters Windows refuses.
    m_baseName = m_report.title.isEmpty() ? QStringLiteral("relatorio") : m_report.title;
    // Each such character becomes '_': a title "Vendas 1/2" is offered as "Vendas 1_2.pdf".
    for (QChar &c : m_baseName) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }

    m_first = toolButton(
        QStringLiteral("btnFirst"), QStringLiteral("|<"), QStringLiteral("Primeira página"), this);
    m_prior = toolButton(
        QStringLiteral("btnPrior"), QStringLiteral("<"), QStringLiteral("Página anterior"), this);
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("edPage"));
    // The range needs at least 1 even while the report has no pages yet.
    m_pageBox->setRange(1, qMax(1, pageCount()));
    // With keyboard tracking off, goToPage runs once a number is finished (Enter or leaving the
    // box), not for each digit typed.
    m_pageBox->setKeyboardTracking(false);
    m_ofLabel = new QLabel(QStringLiteral("de %1").arg(pageCount()), this);
    m_next = toolButton(
        QStringLiteral("btnNext"), QStringLiteral(">"), QStringLiteral("Próxima página"), this);
    m_last = toolButton(
        QStringLiteral("btnLast"), QStringLiteral(">|"), QStringLiteral("Última página"), this);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cboZoom"));
    // The two sizes that follow the window carry no percentage; the steps carry theirs.
    m_zoomBox->addItem(QStringLiteral("Largura da página"), -int(PreviewZoom::PageWidth) - 1);
    // Each window-following item stores -zoom - 1, which is negative even for enumerator 0, so it
    // never equals a step's positive percentage; the activated handler and showZoomInBox decode it
    // the same way.
    m_zoomBox->addItem(QStringLiteral("Página inteira"), -int(PreviewZoom::WholePage) - 1);
    for (int step : zoomSteps())
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(step), step);
    m_zoomBox->setToolTip(QStringLiteral("Zoom (Ctrl + roda do mouse, Ctrl + e Ctrl -)"));
    // Called after the window items are added and before the remaining toolbar widgets, since it
    // finds the current item by its data.
    showZoomInBox();
    m_print = toolButton(QStringLiteral("btnPrint"), QStringLiteral("Imprimir"),
        QStringLiteral("Imprimir o relatório"), this);
    m_savePdf = toolButton(QStringLiteral("btnSavePdf"), QStringLiteral("Salvar PDF"),
        QStringLiteral("Gravar o relatório em um arquivo PDF"), this);
    m_saveCsv = toolButton(QStringLiteral("btnSaveCsv"), QStringLiteral("Salvar Planilha"),
        QStringLiteral("Gravar os dados do relatório em uma planilha (CSV)"), this);
    // Hidden until setSpreadsheet gives it at least one block.
    m_saveCsv->setVisible(false);
    m_close = toolButton(QStringLiteral("btnClose"), QStringLiteral("Fechar"),
        QStringLiteral("Fechar a visualização"), this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_print);
    bar->addWidget(m_savePdf);
    bar->addWidget(m_saveCsv);
    bar->addSpacing(12);
    bar->addWidget(m_zoomBox);
    bar->addSpacing(12);
    bar->addWidget(m_first);
    bar->addWidget(m_prior);
    bar->addWidget(new QLabel(QStringLiteral("Página"), this));
    bar->addWidget(m_pageBox);
    bar->addWidget(m_ofLabel);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addStretch();
    bar->addWidget(m_close);

    // No parent here: setWidget hands the label to the scroll area.
    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("pageView"));
    m_pageView->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollPage"));
    m_scroll->setWidget(m_pageView);
    // Resizable, so the centred label fills the viewport when the page is smaller than it.
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, &ReportPreview::firstPage);
    connect(m_prior, &QPushButton::clicked, this, &ReportPreview::priorPage);
    connect(m_next, &QPushButton::clicked, this, &ReportPreview::nextPage);
    connect(m_last, &QPushButton::clicked, this, &ReportPreview::lastPage);
    connect(m_pageBox, &QSpinBox::valueChanged, this, &ReportPreview::goToPage);
    // Positive data is a percentage step; any other value decodes back to a window-following zoom.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        const int data = m_zoomBox->itemData(index).toInt();
        if (data > 0)
            setZoomPercent(data);
        else
            setZoom(PreviewZoom(-data - 1));
    });
    // The filter sees wheel events on the viewport before the scroll area scrolls with them.
    m_scroll->viewport()->installEventFilter(this);
    // Ctrl+= zooms in alongside the platform's ZoomIn keys; only the ZoomOut sequence zooms out.
    for (const QKeySequence &keys : {QKeySequence(QKeySequence::ZoomIn),
             QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(QKeySequence::ZoomOut)}) {
        auto *shortcut = new QShortcut(keys, this);
        const bool in = keys != QKeySequence(QKeySequence::ZoomOut);
        connect(shortcut, &QShortcut::activated, this,
            in ? &ReportPreview::zoomIn : &ReportPreview::zoomOut);
    }
    connect(m_print, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(m_savePdf, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(m_saveCsv, &QPushButton::clicked, this, [this] { saveSpreadsheet(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    resize(900, 700);
    // Enables the paging buttons and page box for the pages the report already has.
    updateButtons();
}

void ReportPreview::setSpreadsheet(std::vector<SheetBlock> blocks)
{
    m_sheets = std::move(blocks);
    m_saveCsv->setVisible(!m_sheets.empty());
}

const std::vector<int> &ReportPreview::zoomSteps()
{
    static const std::vector<int> steps {50, 75, 100, 125, 150, 200, 300, 400};
    return steps;
}

// Choosing Percent100 here means exactly 100 %; the window-following zooms clear m_percent to 0.
void ReportPreview::setZoom(PreviewZoom zoom)
{
    m_zoom = zoom;
    m_percent = zoom == PreviewZoom::Percent100 ? 100 : 0;
    showZoomInBox();
    showPage();
}

void ReportPreview::setZoomPercent(int percent)
{
    // The point in the middle of the view stays in the middle.
    QScrollBar *across = m_scroll->horizontalScrollBar();
    QScrollBar *down = m_scroll->verticalScrollBar();
    // Fraction of the content at the centre of the view: with maximum 1000 and page step 500,
    // value 250 gives (250 + 250) / 1500 = 1/3. With no content it is the middle, 0.5.
    const auto middle = [](const QScrollBar *bar) {
        const double whole = bar->maximum() + bar->pageStep();
        return whole > 0 ? (bar->value() + bar->pageStep() / 2.0) / whole : 0.5;
    };
    const double x = middle(across);
    const double y = middle(down);
    m_zoom = PreviewZoom::Percent100;
    // Clamped to the steps' range: 500 becomes 400 and 10 becomes 50.
    m_percent = qBound(zoomSteps().front(), percent, zoomSteps().back());
    showZoomInBox();
    showPage();
    // The scroll bars take the new page size now, not at the next layout pass.
    m_scroll->setWidgetResizable(true);
    // Turns each saved fraction back into a bar value for the new size, so the same point comes
    // back to the middle of the view.
    for (auto [bar, at] : {std::pair {across, x}, std::pair {down, y}})
        bar->setValue(qRound(at * (bar->maximum() + bar->pageStep()) - bar->pageStep() / 2.0));
}

double ReportPreview::shownPercent() const
{
    // A screen reporting no dpi is taken as 96.
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return m_dpi / screenDpi * 100;
}

void ReportPreview::zoomIn()
{
    const double now = shownPercent();
    for (int step : zoomSteps()) {
        // The half point skips the size already shown: at 100.2 % zoomIn goes to 125, not 100. At
        // the largest step nothing changes.
        if (step > now + 0.5) {
            setZoomPercent(step);
            return;
        }
    }
}

void ReportPreview::zoomOut()
{
    const double now = shownPercent();
    for (auto step = zoomSteps().rbegin(); step != zoomSteps().rend(); ++step) {
        // Walks the steps from the largest down; at 50 % or less nothing changes.
        if (*step < now - 0.5) {
            setZoomPercent(*step);
            return;
        }
    }
}

void ReportPreview::showZoomInBox()
{
    // findData gives -1 when no item matches, and setting -1 leaves the box with no selection.
    const int data = m_percent > 0 ? m_percent : -int(m_zoom) - 1;
    const int index = m_zoomBox->findData(data);
    // setCurrentIndex does not emit activated, so this never calls setZoom or setZoomPercent back.
    if (index != m_zoomBox->currentIndex())
        m_zoomBox->setCurrentIndex(index);
}

void ReportPreview::firstPage()
{
    goToPage(1);
}

void ReportPreview::priorPage()
{
    goToPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    goToPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    goToPage(pageCount());
}

void ReportPreview::goToPage(int page)
{
    // Bounded to 1..pageCount and made zero-based; an empty report gives 0.
    const int target = qBound(1, page, qMax(1, pageCount())) - 1;
    // The same page is drawn again only while no page image has been shown yet.
    if (target == m_page && !m_pageView->pixmap().isNull())
        return;
    m_page = target;
    showPage();
    // Every page change opens the new page at its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

// Range and "de N" show the count the layout announced while pages still arrive; m_source lets
// print and PDF lay the report out again during that time.
void ReportPreview::beginPages(int pageCount, const Report *source)
{
    m_layingOut = true;
    m_source = source;
    m_expected = pageCount;
    m_pageBox->setRange(1, qMax(1, pageCount));
    m_ofLabel->setText(QStringLiteral("de %1").arg(pageCount));
    updateButtons();
}

void ReportPreview::addPage(RenderedPage &page)
{
    m_report.pages.push_back(std::move(page));
    // The page is moved out of the caller's object. The view redraws only when the arriving page
    // is the one selected and the window is showing.
    if (m_report.pageCount() == m_page + 1 && isVisible())
        showPage();
}

void ReportPreview::endPages()
{
    m_layingOut = false;
    // Range and total now come from the pages that really arrived; a selected page past the end
    // falls back to the last one, or 0 when there are none.
    m_pageBox->setRange(1, qMax(1, pageCount()));
    m_ofLabel->setText(QStringLiteral("de %1").arg(pageCount()));
    if (m_page >= pageCount())
        m_page = qMax(0, pageCount() - 1);
    showPage();
}

void ReportPreview::updateButtons()
{
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
    m_pageBox->setEnabled(pageCount() > 1);
    // The blocker keeps setValue from calling goToPage back through valueChanged.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page + 1);
}

void ReportPreview::showPage()
{
    updateButtons();
    if (pageCount() == 0) {
        m_pageView->clear();
        return;
    }
    const QSizeF paper = m_report.page.paperSize();
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The room is 24 pixels smaller than the viewport in each direction.
    const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
    // Dots per inch that fit the paper: A4 is 210 mm, about 8.27 in, so 800 free pixels give about
    // 96.7 dpi.
    const double byWidth = qMax(1, room.width()) / (paper.width() / 25.4);
    const double byHeight = qMax(1, room.height()) / (paper.height() / 25.4);
    switch (m_zoom) {
    case PreviewZoom::PageWidth:
        m_dpi = byWidth;
        break;
    case PreviewZoom::WholePage:
        m_dpi = qMin(byWidth, byHeight);
        break;
    case PreviewZoom::Percent100:
        // A 96 dpi screen at 150 % gives 144 dpi; m_percent 0 falls back to 100 %.
        m_dpi = screenDpi * (m_percent > 0 ? m_percent : 100) / 100.0;
        break;
    }
    // Bounded to 20..600 dpi, so neither a tiny window nor the largest step asks for an extreme
    // image.
    m_dpi = qBound(20.0, m_dpi, 600.0);
    m_pageView->setPixmap(QPixmap::fromImage(pageImage(m_report, m_page, m_dpi)));
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Fixed percentages keep their size; window-following zooms are worked out again on each
    // resize.
    if (m_zoom != PreviewZoom::Percent100)
        showPage();
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Drawn again on show, when the viewport has its real size for the window-following zooms.
    showPage();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl + wheel over the page changes its size; the wheel alone scrolls it.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() > 0)
                zoomIn();
            else if (wheel->angleDelta().y() < 0)
                zoomOut();
            // Consumed even with a zero delta, so Ctrl + wheel never scrolls the page.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomIn();
            return;
        case Qt::Key_Minus:
            zoomOut();
            return;
        default:
            break;
        }
    }
    // Page Up and Page Down move one page; Ctrl+Home and Ctrl+End go to the ends; any other key
    // goes to QDialog, which closes the window on Escape.
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        priorPage();
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            firstPage();
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            lastPage();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreview::fail(const QString &text)
{
    // Goes through the messenger when one is set, otherwise a modal box over the preview.
    if (m_messenger)
        m_messenger->error(QStringLiteral("Atenção"), text);
    else
        QMessageBox::critical(this, QStringLiteral("Atenção"), text);
}

void ReportPreview::printReport()
{

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // Full page with zero margins: paintPage gets the whole sheet and places everything itself in
    // millimetres scaled by k.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(m_report.page.paper), m_report.page.orientation,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, qMax(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = printer.fromPage();
    int to = printer.toPage();
    // Current page prints only the page on screen; with no range chosen fromPage and toPage are 0,
    // which printPages reads as the whole report.
    if (printer.printRange() == QPrinter::CurrentPage)
        from = to = currentPage();
    // Before the last page has come the report is laid out again for the printer.
    const bool printed = m_layingOut && m_source ? printPages(printer, *m_source, from, to)
                                                 : printPages(printer, m_report, from, to);
    if (!printed)
        fail(QStringLiteral("Não foi possível imprimir o relatório."));
}

bool ReportPreview::savePdf(const QString &path)
{

    QString target = path;
    if (target.isEmpty()) {
        target = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"),
            QDir::home().filePath(m_baseName + ".pdf"), QStringLiteral("Arquivos PDF (*.pdf)"));
        if (target.isEmpty())
            return false;
    }
    QString error;
    // Before the last page has come the report is laid out again into the file.
    const bool written = m_layingOut && m_source ? writePdf(*m_source, target, &error)
                                                 : writePdf(m_report, target, &error);
    if (!written) {
        fail(error);
        return false;
    }
    return true;
}

bool ReportPreview::saveSpreadsheet(const QString &path)
{
    if (m_sheets.empty())
        return false;
    QString target = path;
    if (target.isEmpty()) {
        target = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar Planilha"),
            QDir::home().filePath(m_baseName + ".csv"), QStringLiteral("Planilhas CSV (*.csv)"));
        if (target.isEmpty())
            return false;
    }
    QString error;
    if (!writeSpreadsheet(target, m_sheets, &error)) {
        fail(error);
        return false;
    }
    return true;
}

bool printPages(QPrinter &printer, const RenderedReport &report, int from, int to)
{
    if (report.pageCount() == 0)
        return false;
    // 0 means from the first page; an end of 0 or past the last page becomes the last page.
    if (from <= 0)
        from = 1;
    if (to <= 0 || to > report.pageCount())
        to = report.pageCount();
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Device pixels per millimetre: a 1200 dpi printer gives about 47.24.
    const double k = printer.resolution() / 25.4;
    for (int p = from; p <= to; ++p) {
        // newPage only between pages, so no blank sheet comes before the first.
        if (p > from)
            printer.newPage();
        paintPage(painter, report.pages[size_t(p - 1)], k);
    }
    return painter.end();
}

bool printPages(QPrinter &printer, const Report &report, int from, int to)
{
    // The pages in the range are painted as they are laid out; the layout stops after the last.
    struct Sink : PageSink
    {
        QPrinter &printer;
        int from, to;
        QPainter painter;
        double k = 1;
        int n = 0;
        bool started = false;

        explicit Sink(QPrinter &p, int f, int t)
            : printer(p)
            , from(f)
            , to(t)
        {
        }
        bool begin(const RenderedReport &outline, int pageCount) override
        {
            if (outline.noReport || pageCount == 0)
                return false;
            from = qMax(1, from);
            if (to <= 0 || to > pageCount)
                to = pageCount;
            printer.setFullPage(true);
            if (!painter.begin(&printer))
                return false;
            started = true;
            k = printer.resolution() / 25.4;
            return true;
        }
        bool page(RenderedPage &page) override
        {
            // Pages before the range are laid out but not painted.
            if (++n < from)
                return true;
            if (n > from)
                printer.newPage();
            paintPage(painter, page, k);
            // Returns false once the last page of the range is painted, which stops the layout.
            return n < to;
        }
    } sink(printer, from, to);
    render(report, sink);
    // False when printing never began or the layout ended before the first page of the range.
    return sink.started && sink.n >= sink.from && sink.painter.end();
}

int previewReport(const Report &report, QWidget *parent, std::vector<SheetBlock> sheets,
    const QString &fileBaseName, Messenger *messenger)
{
    // The window opens with the first page as soon as it is laid out; events are let through
    // while the rest are, so the window answers (paging, zoom, closing, which stops the
    // layout).
    struct Sink : PageSink
    {
        const Report *report = nullptr;
        QWidget *parent = nullptr;
        std::vector<SheetBlock> sheets;
        QString fileBaseName;
        Messenger *messenger = nullptr;
        std::unique_ptr<ReportPreview> preview;
        QString refused;
        bool noReport = false;
        QElapsedTimer sinceEvents;

        bool begin(const RenderedReport &outline, int pageCount) override
        {
            if (outline.noReport) {
                noReport = true;
                refused = outline.message;
                return false;
            }
            preview = std::make_unique<ReportPreview>(outline, parent);
            preview->beginPages(pageCount, report);
            preview->setSpreadsheet(std::move(sheets));
            if (!fileBaseName.isEmpty())
                preview->setFileBaseName(fileBaseName);
            preview->setMessenger(messenger);
            // Maximized and application modal from the start, before the first page shows it.
            preview->setWindowState(preview->windowState() | Qt::WindowMaximized);
            preview->setWindowModality(Qt::ApplicationModal);
            return true;
        }

        bool page(RenderedPage &page) override
        {
            preview->addPage(page);
            // The window opens with its first page.
            if (!preview->isVisible() && preview->report().pageCount() == 1) {
                preview->show();
                sinceEvents.start();
                // One pass of events paints the first page; a window already closed in that pass
                // stops the layout.
                QCoreApplication::processEvents();
                return preview->isVisible();
            }
            // Later pages let events through at most once every 50 ms of layout, not after every
            // page.
            if (sinceEvents.elapsed() >= 50) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
            // Closing the window hides it, and false stops the layout.
            return preview->isVisible();
        }
    } sink;
    sink.report = &report;
    sink.parent = parent;
    sink.sheets = std::move(sheets);
    sink.fileBaseName = fileBaseName;
    sink.messenger = messenger;

    const bool laidOut = render(report, sink);
    // A report refused at its outline gets a warning with the layout's message and no window.
    if (sink.noReport) {
        if (messenger)
            messenger->warning(QStringLiteral("Atenção"), sink.refused);
        else
            QMessageBox::warning(parent, QStringLiteral("Atenção"), sink.refused);
        return QDialog::Rejected;
    }
    ReportPreview &preview = *sink.preview;
    // Closed while the pages were laid out.
    if (!laidOut || (!preview.isVisible() && preview.report().pageCount() > 0))
        return preview.result();
    // Only a window still open gets the final page count and then runs modally until it is closed.
    preview.endPages();
    return preview.exec();
}

} // namespace mirax::report
