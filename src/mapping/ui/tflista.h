#pragma once
// The picker of a SAGRES code list. The caller sets the title panel, the list (LISTA) and the
// status line, shows it modally and, on OK, reads the current row.

#include "mapping/code_list.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace mirax {
class Messenger;
}

namespace mirax::mapping {

class CodeListTable;

class TFLista : public QDialog
{
    Q_OBJECT
public:
    explicit TFLista(Messenger &messenger, QWidget *parent = nullptr);

    // Which list to show: "01", "03", "08" or "11". Set before showing.
    QString LISTA;

    // Reads from these folders instead of the installation's "TD" and "D" (empty: resolver).
    void setFolders(const QString &tabdefFolder, const QString &dataFolder);

    // The current row of the list as shown, or nothing when no row is visible.
    std::optional<CodeListRow> currentRow() const;

    QLabel *pNome = nullptr;
    QLineEdit *edPesquisa = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    QLabel *lblStatus = nullptr;
    QToolButton *spHelp = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btncancelar = nullptr;
    CodeListTable *cdsDados = nullptr;

    void FormShow();
    void SpeedButton1Click();
    void spHelpClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void firstRow();

    Messenger &m_messenger;
    QString m_tabdefFolder;
    QString m_dataFolder;
};

} // namespace mirax::mapping
