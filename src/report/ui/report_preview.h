#pragma once
// The report preview: one page at a time at the report's zoom (page width, 100 % or the whole
// page) or at the usual steps from 50 to 400 % (the box, Ctrl + wheel, Ctrl + and Ctrl -, so
// that 7 pt text can be read), paging with first/prior/next/last and a page box, printing
// through the print dialog, saving the pages as PDF and the report's rows as a spreadsheet.

#include "report/layout.h"
#include "report/spreadsheet.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace mirax {
class Messenger;
}

namespace mirax::report {

class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(RenderedReport report, QWidget *parent = nullptr);

    // The rows behind the report, for "save as spreadsheet"; without them the button is hidden.
    void setSpreadsheet(std::vector<SheetBlock> blocks);
    // Name offered by the save dialogs, without extension.
    void setFileBaseName(const QString &name) { m_baseName = name; }
    void setMessenger(Messenger *messenger) { m_messenger = messenger; }

    const RenderedReport &report() const { return m_report; }
    int currentPage() const { return m_page + 1; } // 1-based
    // The report's pages; while it is laid out, those it will have.
    int pageCount() const { return m_layingOut ? m_expected : m_report.pageCount(); }

    // The pages come one by one as they are laid out (`pageCount` of them): each is shown as
    // soon as it is the one asked for. Printing or saving before the last has come lays
    // `source` out again for the printer or the file.
    void beginPages(int pageCount, const Report *source);
    void addPage(RenderedPage &page);
    void endPages();
    bool layingOut() const { return m_layingOut; }
    PreviewZoom zoom() const { return m_zoom; }
    void setZoom(PreviewZoom zoom);
    // The page at a fixed size, in percent of its real size (one of zoomSteps()); 0 while the
    // page follows the window (page width or whole page).
    int zoomPercent() const { return m_percent; }
    void setZoomPercent(int percent);
    static const std::vector<int> &zoomSteps();
    // The next step up or down from the size the page is shown at.
    void zoomIn();
    void zoomOut();
    // Resolution the current page is shown at, in dots per inch.
    double shownDpi() const { return m_dpi; }

public slots:
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void goToPage(int page); // 1-based
    void printReport();
    // With an empty path the save dialog asks for one. False when nothing was written.
    bool savePdf(const QString &path = QString());
    bool saveSpreadsheet(const QString &path = QString());

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage();
    void updateButtons();
    void fail(const QString &text);
    void showZoomInBox();
    // The size the page is shown at, in percent of its real size.
    double shownPercent() const;

    RenderedReport m_report;
    bool m_layingOut = false;
    int m_expected = 0;
    const Report *m_source = nullptr; // while the pages are laid out
    std::vector<SheetBlock> m_sheets;
    QString m_baseName;
    Messenger *m_messenger = nullptr;
    int m_page = 0;
    PreviewZoom m_zoom = PreviewZoom::PageWidth;
    int m_percent = 0;
    double m_dpi = 96;

    QPushButton *m_first;
    QPushButton *m_prior;
    QPushButton *m_next;
    QPushButton *m_last;
    QSpinBox *m_pageBox;
    QLabel *m_ofLabel;
    QComboBox *m_zoomBox;
    QPushButton *m_print;
    QPushButton *m_savePdf;
    QPushButton *m_saveCsv;
    QPushButton *m_close;
    QScrollArea *m_scroll;
    QLabel *m_pageView;
};

// Paints pages `from`..`to` (1-based, 0 for all) on a printer set up by the caller.
bool printPages(QPrinter &printer, const RenderedReport &report, int from = 0, int to = 0);
// The same laying the report out as the pages are printed.
bool printPages(QPrinter &printer, const Report &report, int from = 0, int to = 0);

// Lays the report out and shows it in the preview, modal and maximised, until the user closes
// it; the first page shows as soon as it is laid out, the others follow while the window
// answers. A report without data under NoDataMode::NoReport shows its message instead ("Atenção",
// warning) through `messenger` (a message box when none is given). Returns the dialog result.
int previewReport(const Report &report, QWidget *parent = nullptr,
    std::vector<SheetBlock> sheets = {}, const QString &fileBaseName = QString(),
    Messenger *messenger = nullptr);

} // namespace mirax::report
