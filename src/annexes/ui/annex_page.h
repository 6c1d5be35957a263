#pragma once
// The annex page of the main window, and how an annex's outcome is shown.

#include "annexes/annex_catalogue.h"
#include "annexes/annex_selection.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mirax {
class Messenger;
}

namespace mirax::annexes {

// The annex page (`ANEXOS2005`): the month, the entity, the fund link and the catalogue of
// annexes. It owns its controls and knows nothing of the window that holds it: the window
// gives it the context and, once connected, the session (exercise, the entity box's items); a
// click hands the selection to the annex.
class AnnexPage : public QWidget
{
    Q_OBJECT
public:
    struct Context
    {
        Messenger *messenger = nullptr;
        // The window's connection, opened before the first click.
        db::Connection *connection = nullptr;
        // What it was opened with, for the further connections of the pack's workers (none,
        // or no database named: the pack runs its annexes one by one on the window's).
        const db::ConnectParams *connectParams = nullptr;
    };

    explicit AnnexPage(Context context, QWidget *parent = nullptr);

    // The window is connected: the exercise (CADCLI.MEXER) and the entity box's entities; the
    // box starts on the first, the consolidated one.
    void showSession(const QString &mexer, const std::vector<Entity> &entities);

    // The selection the page holds now.
    AnnexSelection selection() const;
    // The entity chosen.
    Entity entity() const { return m_entity; }

    // --- handlers ---
    void cboEntChange();
    void lstMunicipaisClick(QTreeWidgetItem *item);
    void BitBtn2Click();
    // "Salvar Todos em PDF...": the month's pack of every annex into a folder the user picks.
    void SalvarTodosClick();

    // --- controls ---
    QComboBox *CBMES = nullptr;
    QComboBox *cboEnt = nullptr;
    QGroupBox *GVin = nullptr;
    QLineEdit *VGRUPO = nullptr;
    QLineEdit *VCODIGO = nullptr;
    QToolButton *BitBtn2 = nullptr;
    QTreeWidget *lstMunicipais = nullptr;
    QPushButton *btnSalvarTodos = nullptr;

    // The folder chooser; replaceable in tests (empty: the user gave up).
    std::function<QString()> chooseFolder;
    // Called with the progress window before each annex of the pack; for tests.
    std::function<void(QProgressDialog *, int done)> packProgressHook;

    // What runs an annex row (dialog or preview); replaceable in tests.
    std::function<void(int row)> runAnnex;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillCatalogue();
    void runRow(int row);
    Messenger &messenger() const { return *m_context.messenger; }
    db::Connection &connection() const { return *m_context.connection; }

    Context m_context;
    QString m_mexer;
    Entity m_entity;
    bool m_packing = false; // the pack runs (the page's events keep running meanwhile)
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
