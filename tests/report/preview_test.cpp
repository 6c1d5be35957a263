// The preview window: paging, zoom, saving and printing, the no-report message.
#include <gtest/gtest.h>

#include "base/messages.h"
#include "export/ui/frm_erros.h"
#include "report/ui/report_preview.h"
#include "support/pdf_structure.h"
#include "support/pdf_tools.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <utility>

using namespace mirax::report;

namespace {

// Stands in for the message boxes: each message the preview would show is stored in order in shown
// instead, and every question is answered no, so a test can count and inspect what the user would
// have been told.
class Recorder : public mirax::Messenger
{
public:
    void show(const QString &title, const QString &text, mirax::MessageIcon icon) override
    {
        shown.push_back({title, text, icon});
    }
    bool ask(const QString &, const QString &) override { return false; }
    struct Message
    {
        QString title, text;
        mirax::MessageIcon icon;
    };
    std::vector<Message> shown;
};

// Builds an A4 report that opens at 100 % zoom. It has a 10 mm page header carrying the page
// number and a 10 mm detail band per row printing NOME. Row i is "Linha i" with VALOR i * 1.5, so
// row 1 carries 1.5, which the CSV below writes as "1,50". In these tests 70 rows make three pages
// and 30 rows make two.
Report pagesReport(int rowCount)
{
    Report r;
    r.title = QStringLiteral("Teste");
    r.page.paper = QPageSize::A4;
    r.page.zoom = PreviewZoom::Percent100;
    r.pageHeader = Band(10);
    r.pageHeader.add(Element::pageNumber({0, 0, 100, 5}));
    // Two columns; the spreadsheet header line comes out as "NOME;VALOR" from these names.
    auto d = std::make_shared<DataSet>(QStringList {"NOME", "VALOR"});
    for (int i = 1; i <= rowCount; ++i)
        d->addRow({QStringLiteral("Linha %1").arg(i), i * 1.5});
    Body &b = r.section().body();
    b.data = d;
    b.detail = Band(10);
    b.detail.add(Element::field({0, 0, 80, 10}, QStringLiteral("NOME")));
    return r;
}

// Checks the PDF's structure first, then lets pdftotext write the text to its standard output
// ("-") and returns whatever it wrote within 30 seconds.
QString pdfText(const QString &path)
{
    mirax::test::expectSoundPdf(path);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Finds a named child widget of type T; when there is none, a non-fatal failure naming it is
// recorded and the null pointer is returned as found.
template<typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Seventy rows give three pages. First and prior are disabled on page 1 and next on the last page.
// The page box follows every move, and setting the box moves the page.
TEST(Preview, PagesThroughWithButtonsBoxAndKeys)
{
    ReportPreview preview(render(pagesReport(70)));
    preview.resize(900, 700);
    preview.show();
    ASSERT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(preview.currentPage(), 1);
    auto *first = child<QPushButton>(preview, "btnFirst");
    auto *next = child<QPushButton>(preview, "btnNext");
    auto *last = child<QPushButton>(preview, "btnLast");
    auto *prior = child<QPushButton>(preview, "btnPrior");
    auto *box = child<QSpinBox>(preview, "edPage");
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(prior->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(box->value(), 2);
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 3);
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(prior, Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 2);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 1);

    box->setValue(3);
    EXPECT_EQ(preview.currentPage(), 3);
    QTest::keyClick(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 2);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 3);
    // A page past the count is not shown; the preview stays on page 3.
    preview.goToPage(99);
    EXPECT_EQ(preview.currentPage(), 3);
}

TEST(Preview, OpensAtTheReportsZoom)
{
    ReportPreview preview(render(pagesReport(5)));
    preview.resize(1000, 800);
    preview.show();
    EXPECT_EQ(preview.zoom(), PreviewZoom::Percent100);
    // At 100 % the page is drawn at the screen's own logical dpi.
    EXPECT_NEAR(preview.shownDpi(), preview.logicalDpiX(), 0.01);
    auto *view = child<QLabel>(preview, "pageView");
    // A4 is 210 mm wide, so at 100 % it is 210 / 25.4 inches times the dpi: at 96 dpi about 794
    // pixels, within 2.
    EXPECT_NEAR(view->pixmap().width(), 210 / 25.4 * preview.logicalDpiX(), 2);

    preview.setZoom(PreviewZoom::PageWidth);
    const int wide = view->pixmap().width();
    EXPECT_GT(wide, 700);
    // The page as wide as the room beside its margins: the window is no narrower than its
    // toolbar, which is wider than 1000 where the test's fonts are wide (Wine without a screen).
    const int room = child<QScrollArea>(preview, "scrollPage")->viewport()->width();
    EXPECT_LE(wide, room);
    EXPECT_GE(wide, room - 50);
    // The whole page must also fit the height, so it is drawn narrower than at page width.
    preview.setZoom(PreviewZoom::WholePage);
    EXPECT_LT(view->pixmap().width(), wide);
}

// Beside page width, 100 % and the whole page, the usual steps from 50 to 400 %, from the box,
// Ctrl + wheel and Ctrl + / Ctrl -: 7 pt text can be read.
TEST(Preview, ZoomStepsFromTheBoxTheWheelAndTheKeys)
{
    ReportPreview preview(render(pagesReport(5))); // opens at 100 %
    preview.resize(1000, 800);
    preview.show();
    const double real = preview.logicalDpiX();
    auto *view = child<QLabel>(preview, "pageView");
    auto *scroll = child<QScrollArea>(preview, "scrollPage");
    auto *box = child<QComboBox>(preview, "cboZoom");
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    for (const char *step : {"Largura da página", "Página inteira", "50 %", "75 %", "100 %",
             "125 %", "150 %", "200 %", "300 %", "400 %"})
        EXPECT_TRUE(items.contains(QString::fromUtf8(step))) << step;
    // Zoom as a whole percent of the screen dpi: shown at 192 dpi on a 96 dpi screen gives 200.
    const auto percent = [&] { return qRound(preview.shownDpi() / real * 100); };

    const int at200 = box->findText(QStringLiteral("200 %"));
    ASSERT_GE(at200, 0);
    box->setCurrentIndex(at200);
    // setCurrentIndex alone does not emit activated, which Qt raises only for a user's choice; the
    // signal is emitted by hand so the preview reacts as if the user picked 200 %.
    emit box->activated(at200);
    EXPECT_EQ(percent(), 200);
    EXPECT_NEAR(view->pixmap().width(), 2 * 210 / 25.4 * real, 3);

    QWidget *viewport = scroll->viewport();
    // Sends one vertical wheel event with the given delta and modifiers to the middle of the
    // page's viewport; 120 is one notch.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers keys) {
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent e(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &e);
    };
    // One notch up with Ctrl moves from 200 to the next step, 300, and the box shows that step.
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(percent(), 300);
    EXPECT_EQ(box->currentText(), QStringLiteral("300 %"));
    wheel(-120, Qt::NoModifier); // the wheel alone scrolls
    EXPECT_EQ(percent(), 300);
    // Two notches down from 300: first 200, then 150.
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(percent(), 150);

    QTest::keyClick(&preview, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(percent(), 125);
    QTest::keyClick(&preview, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(percent(), 150);
    // Ten steps up from 150 pass 200 and 300 and stop at 400, the last step; Ctrl + = zooms in
    // like Ctrl + +.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&preview, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(percent(), 400); // the last step
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&preview, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(percent(), 50); // the first step

    // From a size that follows the window, the next step up from the size shown.
    preview.setZoom(PreviewZoom::WholePage);
    // Kept unrounded: the next step up must exceed the size actually shown, and the box then names
    // that step as "N %".
    const double whole = preview.shownDpi() / real * 100;
    QTest::keyClick(&preview, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(percent(), whole);
    EXPECT_EQ(box->currentText(), QStringLiteral("%1 %").arg(percent()));
}

TEST(Preview, SavesPdfAndSpreadsheet)
{
    QTemporaryDir dir;
    const Report r = pagesReport(30);
    ReportPreview preview(render(r));
    auto *csvButton = child<QPushButton>(preview, "btnSaveCsv");
    // With no data set given, the spreadsheet button stays hidden and saving a CSV fails.
    EXPECT_TRUE(csvButton->isHidden());
    EXPECT_FALSE(preview.saveSpreadsheet(dir.filePath(QStringLiteral("x.csv"))));

    const QString pdf = dir.filePath(QStringLiteral("teste.pdf"));
    ASSERT_TRUE(preview.savePdf(pdf));

    // One sheet titled LINHAS over the body's own data set.
    preview.setSpreadsheet({{QStringLiteral("LINHAS"), r.sections[0].bodies[0].data, {}}});
    EXPECT_FALSE(csvButton->isHidden());
    const QString csv = dir.filePath(QStringLiteral("teste.csv"));
    ASSERT_TRUE(preview.saveSpreadsheet(csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file opens with a UTF-8 byte order mark, then the sheet title, the header and the rows,
    // fields split by ';', decimals with a comma, lines ended by CR LF.
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBFLINHAS\r\nNOME;VALOR\r\nLinha 1;1,50\r\n"));

    Recorder rec;
    preview.setMessenger(&rec);
    // A directory that does not exist: saving fails and exactly one message, an error, goes
    // through the messenger.
    EXPECT_FALSE(preview.savePdf(QStringLiteral("/nonexistent/dir/x.pdf")));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].icon, mirax::MessageIcon::Error);

    // The PDF saved above, read back.
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Linha 30")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de 2")));
}

TEST(Preview, PrintsAPageRange)
{
    // From pages laid out before, and laid out as they are printed.
    QTemporaryDir dir;
    const Report report = pagesReport(70);
    const RenderedReport pages = render(report);
    // Pages 2 and 3 are printed twice, once from pages already rendered and once from the report
    // laid out while printing, each into its own file.
    for (const bool laidOutBefore : {true, false}) {
        SCOPED_TRACE(laidOutBefore);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir.filePath(QStringLiteral("impresso%1.pdf").arg(laidOutBefore));
        printer.setOutputFileName(path);
        // Zero margins, so the printed page matches the report's own A4 layout.
        printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        ASSERT_TRUE(
            laidOutBefore ? printPages(printer, pages, 2, 3) : printPages(printer, report, 2, 3));
        MIRAX_SKIP_WITHOUT_PDF_TOOLS();
        const QString text = pdfText(path);
        // Page 1 is left out, yet the numbers still count all three pages, and row 70 lands on
        // page 3.
        EXPECT_FALSE(text.contains(QStringLiteral("Página 1 de 3")));
        EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de 3")));
        EXPECT_TRUE(text.contains(QStringLiteral("Página 3 de 3")));
        EXPECT_TRUE(text.contains(QStringLiteral("Linha 70")));
    }
}

TEST(Preview, NoReportShowsTheMessageInstead)
{
    // No rows and NoReport: instead of a preview, the report's noDataText is shown as a warning
    // titled "Atenção", and the call returns Rejected.
    Report r = pagesReport(0);
    r.noData = NoDataMode::NoReport;
    r.noDataText = QStringLiteral("Não existe movimentação no periodo especificado");
    Recorder rec;
    EXPECT_EQ(previewReport(r, nullptr, {}, QString(), &rec), int(QDialog::Rejected));
    ASSERT_EQ(rec.shown.size(), 1u);
    EXPECT_EQ(rec.shown[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(rec.shown[0].text, r.noDataText);
    EXPECT_EQ(rec.shown[0].icon, mirax::MessageIcon::Warning);
}

TEST(Preview, ShowsTheFirstPageWhileTheOthersAreLaidOutAndStopsWhenClosed)
{
    // 1,000 rows of 10 mm: about 37 pages. When the second pass reaches row 500 the window is
    // open, modal, with the count of every page and page 1 on show; paging to a page not yet
    // laid out shows it once it is.
    Report r = pagesReport(1000);
    // What the preview looked like from inside the layout, taken when the second pass reached row
    // 500.
    struct Seen
    {
        bool open = false, modal = false, firstShown = false, laidOutEarly = false;
        int count = 0, laidOut = 0;
    } seen;
    int rowsLaidOut = 0;
    // The computed element is called for each row in each pass; only the second pass is counted,
    // and the preview is reached as the active modal widget.
    r.section().body().detail.add(Element::computed({80, 0, 20, 10}, [&](const PrintContext &c) {
        if (c.pass != 2)
            return QString();
        ++rowsLaidOut;
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        if (c.row == 500 && preview) {
            seen.open = preview->isVisible();
            seen.modal = preview->isModal();
            seen.count = preview->pageCount();
            // report().pageCount() counts the pages laid out so far, while pageCount() already
            // holds the full count, as the checks below compare.
            seen.laidOut = preview->report().pageCount();
            seen.laidOutEarly = preview->layingOut();
            seen.firstShown = preview->currentPage() == 1
                && !preview->findChild<QLabel *>(QStringLiteral("pageView"))->pixmap().isNull();
            // Closed here: the layout stops.
            preview->reject();
        }
        return QString();
    }));
    const int result = previewReport(r);
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_TRUE(seen.open);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.laidOutEarly);
    EXPECT_TRUE(seen.firstShown);
    // At row 500 the count shown already equals the page count of a full render of the same
    // report.
    EXPECT_EQ(seen.count, render(pagesReport(1000)).pageCount());
    EXPECT_GT(seen.laidOut, 5);
    EXPECT_LT(seen.laidOut, seen.count);
    // No row was laid out after the window closed but those of the page in hand.
    EXPECT_LT(rowsLaidOut, 600);

    // Left open, every page arrives and the window pages through to the last; a PDF asked for
    // meanwhile is written at once, every page of it.
    Report whole = pagesReport(1000);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cedo.pdf"));
    bool savedAtOnce = false, asked = false;
    whole.section().body().detail.add(
        Element::computed({80, 0, 20, 10}, [&](const PrintContext &c) {
            auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            // Once: saving lays the report out again, through here.
            if (c.pass == 2 && c.row == 500 && preview && !std::exchange(asked, true))
                savedAtOnce = preview->savePdf(pdf) && QFile::exists(pdf);
            return QString();
        }));
    int pages = 0;
    QString lastPageText;
    // Every 20 ms it checks whether layout is done. Then it goes to the last page, keeps that
    // page's number and text, and accepts the dialog.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        if (!preview || preview->layingOut())
            return;
        poll.stop();
        preview->lastPage();
        pages = preview->currentPage();
        // Page texts are indexed from zero, so the last page is pages - 1.
        lastPageText = preview->report().text(pages - 1);
        preview->accept();
    });
    poll.start();
    // After 20 seconds any open dialog is rejected so the test cannot hang; previewReport would
    // then return Rejected and the check below fails.
    QTimer::singleShot(20000, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        }
    });
    EXPECT_EQ(previewReport(whole), int(QDialog::Accepted));
    EXPECT_TRUE(savedAtOnce);
    // An empty result from pdfToolsMissing means the tools are present.
    if (mirax::test::pdfToolsMissing().isEmpty()) {
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %1").arg(seen.count)));
        EXPECT_TRUE(text.contains(QStringLiteral("Linha 1000")));
    }
    EXPECT_EQ(pages, seen.count);
    EXPECT_TRUE(lastPageText.contains(QStringLiteral("Página %1 de %1").arg(seen.count)));
    EXPECT_TRUE(lastPageText.contains(QStringLiteral("Linha 1000")));
}

TEST(Preview, OpensMaximisedAndModal)
{
    bool maximised = false;
    bool modal = false;
    int pages = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        poll.stop();
        // Maximised is one flag among the window state's bits, so it is tested with a mask.
        maximised = preview->windowState() & Qt::WindowMaximized;
        modal = preview->isModal();
        pages = preview->pageCount();
        QTest::mouseClick(
            preview->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
    });
    poll.start();
    // Never hang the test program: whatever is open goes after a few seconds.
    QTimer::singleShot(10000, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        }
    });
    // Clicking Close makes the error report's preview return Accepted; the single entry given fits
    // on one page.
    EXPECT_EQ(mirax::sagres::previewErrorReport(
                  {QStringLiteral("PREFEITURA"), {}, {}, {}}, QStringLiteral("linha")),
        int(QDialog::Accepted));
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(modal);
    EXPECT_EQ(pages, 1);
}

} // namespace
