#pragma once
// The option dialogs of Anexo VII (TFrmAnexo_VII_novo: cash and banks, or cash only; stays
// open after printing) and Anexo IX (TFAnexo_IX: budgetary and/or extra-budgetary payments;
// closes after one print). Each reads the annex page's selection at the moment it prints.

#include "annexes/annex_catalogue.h"
#include "annexes/ui/annex_dialogs.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace mirax::annexes {

class TFrmAnexo_VII_novo : public QDialog
{
    Q_OBJECT
public:
    TFrmAnexo_VII_novo(mirax::db::Connection &connection, mirax::Messenger &messenger,
        AnnexSelectionSource selection, QWidget *owner = nullptr);
    void BitBtn1Click();
    void Imprime();
    // The options of the chosen item ("cash-only" for "Só caixas").
    mirax::annexes::AnnexOptions options() const;

    QLabel *Panel1 = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

private:
    mirax::db::Connection &m_conn;
    mirax::Messenger &m_messenger;
    AnnexSelectionSource m_selection;
};

class TFAnexo_IX : public QDialog
{
    Q_OBJECT
public:
    TFAnexo_IX(mirax::db::Connection &connection, mirax::Messenger &messenger,
        AnnexSelectionSource selection, QWidget *owner = nullptr);
    void btnOkClick();
    void Imprime();
    // "kind": budget, extra, both, or none when neither box is checked.
    mirax::annexes::AnnexOptions options() const;

    QCheckBox *chkOrcamentaria = nullptr;
    QCheckBox *chkExtra = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnVoltar = nullptr;
    // Set while Imprime runs: true when the wait window was shown.
    bool waitWindowShown = false;

private:
    mirax::db::Connection &m_conn;
    mirax::Messenger &m_messenger;
    AnnexSelectionSource m_selection;
};

} // namespace mirax::annexes
