#pragma once
// The annex page of the main window: fills the catalogue lstMunicipais and runs its four
// handlers' share that belongs to the annexes (the catalogue click and the fund-link lookup;
// the month and entity boxes are the main window's).

#include "annexes/annex_catalogue.h"
#include "annexes/annex_selection.h"

#include <QObject>

#include <functional>

class TFrmPrincipal;
class QProgressDialog;
class QPushButton;
class QTreeWidgetItem;
class QWidget;

namespace mirax {
class Messenger;
}

namespace mirax::annexes {

class AnnexPage : public QObject
{
    Q_OBJECT
public:
    // Fills the catalogue of the window and connects its handlers; owned by the window.
    static AnnexPage *install(TFrmPrincipal *window);

    // The selection the window holds now.
    AnnexSelection selection() const;

    void lstMunicipaisClick(QTreeWidgetItem *item);
    void BitBtn2Click();
    // "Salvar Todos em PDF...": the month's pack of every annex into a folder the user picks.
    void SalvarTodosClick();

    QPushButton *btnSalvarTodos = nullptr;
    // The folder chooser; replaceable in tests (empty: the user gave up).
    std::function<QString()> chooseFolder;
    // Called with the progress window before each annex of the pack; for tests.
    std::function<void(QProgressDialog *, int done)> packProgressHook;

    // What runs an annex row (dialog or preview); replaceable in tests.
    std::function<void(int row)> runAnnex;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit AnnexPage(TFrmPrincipal *window);
    void runRow(int row);
    TFrmPrincipal *m_w;
};

// Shows an annex's outcome: its "no report" message with the annex's icon, or the report
// layer's preview (report::previewReport) with the pages and the spreadsheet rows. Without a
// screen (GuiMessenger::headless) the pages are only laid out, and a message still goes to
// the messenger.
void showAnnex(const AnnexOutput &annex, Messenger &messenger, QWidget *parent);

// The icons of the catalogue rows (0 printed here, 2 not available, 3 another module) and
// the state image of the rows used.
QIcon catalogueIconImage(int index);
QIcon usedRowImage();

} // namespace mirax::annexes
