#pragma once
// The data-fix utility: sets the registry date of one action, budget unit or program to the
// first day of a chosen month, so the SAGRES run of that month sends it (again).

#include "tools/data_fix.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace mirax::db {
class Connection;
}

namespace mirax {
class Messenger;
}

namespace mirax::tools {

class TfrmAcerto : public QDialog
{
    Q_OBJECT
public:
    TfrmAcerto(db::Connection &connection, Messenger &messenger, QWidget *parent = nullptr);

    // Action section
    QLineEdit *Edit2 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QComboBox *cboAno2 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    // Budget-unit section
    QLineEdit *Edit3 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QComboBox *cboAno3 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    // Program section
    QLineEdit *Edit1 = nullptr;
    QToolButton *btnconsulta = nullptr;
    QComboBox *cboAno = nullptr;
    QPushButton *BitBtn1 = nullptr;

    QPushButton *btncancelar = nullptr;

    void FormShow();
    void BitBtn1Click(); // Executar, program
    void BitBtn2Click(); // Executar, action
    void BitBtn4Click(); // Executar, budget unit
    void btnconsultaClick(); // lookup, program
    void SpeedButton1Click(); // lookup, action
    void SpeedButton2Click(); // lookup, budget unit

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Section
    {
        FixSection section;
        QLineEdit *code;
        QComboBox *reference;
    };
    void buildSection(const QString &caption, const QString &prompt, QLineEdit *&edit,
        const QString &editName, QToolButton *&lookup, const QString &lookupName,
        QComboBox *&reference, const QString &referenceName, QPushButton *&run,
        const QString &runName);
    void executar(FixSection section, QLineEdit *code, QComboBox *reference);
    void consultar(FixSection section, QLineEdit *code);

    db::Connection &m_connection;
    Messenger &m_messenger;
    bool m_shown = false;
};

} // namespace mirax::tools
