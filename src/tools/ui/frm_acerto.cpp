/*
 * Builds the data-fix window: three identical sections (action, budget unit, program), each with a
 * code edit, a lookup button, a month reference box and an Executar button. On the first show it
 * fills the reference boxes from the database's exercise. Executar hands the section's code and
 * reference to executarAcerto and moves the focus according to the outcome. The lookup button
 * opens TfrmCosulta with the section's statements and copies the chosen key back into the edit.
 */
#include "tools/ui/frm_acerto.h"

#include "base/db/database.h"
#include "base/messages.h"
#include "tools/ui/frm_cosulta.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace mirax::tools {

TfrmAcerto::TfrmAcerto(db::Connection &connection, Messenger &messenger, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
    , m_messenger(messenger)
{
    setObjectName(QStringLiteral("frmAcerto"));
    setWindowTitle(QStringLiteral("Acerta Informações Gerais para Importação"));
    // The layout is set before the sections are built, because buildSection adds each group box to
    // this layout.
    auto *layout = new QVBoxLayout(this);
    setLayout(layout);

    // The sections appear top to bottom in call order: action, budget unit, then program. The
    // widget names differ from that order.
    buildSection(QStringLiteral(" Acerto de Cadastro de Ação (Orçamento)"),
        QStringLiteral("Informe a Ação:"), Edit2, QStringLiteral("Edit2"), SpeedButton1,
        QStringLiteral("SpeedButton1"), cboAno2, QStringLiteral("cboAno2"), BitBtn2,
        QStringLiteral("BitBtn2"));
    buildSection(QStringLiteral(" Acerto de Cadastro de Unidades Orçamentárias (Orçamento)"),
        QStringLiteral("Informe a Unidade:"), Edit3, QStringLiteral("Edit3"), SpeedButton2,
        QStringLiteral("SpeedButton2"), cboAno3, QStringLiteral("cboAno3"), BitBtn4,
        QStringLiteral("BitBtn4"));
    buildSection(QStringLiteral(" Acerto de Cadastro de Programas (Orçamento) "),
        QStringLiteral("Informe o Programa:"), Edit1, QStringLiteral("Edit1"), btnconsulta,
        QStringLiteral("btnconsulta"), cboAno, QStringLiteral("cboAno"), BitBtn1,
        QStringLiteral("BitBtn1"));

    btncancelar = new QPushButton(QStringLiteral("&Voltar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    // With auto-default off, the button does not become the dialog's default when it gets focus.
    btncancelar->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btncancelar);
    layout->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmAcerto::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmAcerto::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmAcerto::BitBtn4Click);
    connect(btnconsulta, &QToolButton::clicked, this, &TfrmAcerto::btnconsultaClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmAcerto::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmAcerto::SpeedButton2Click);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The widget pointers are taken by reference, so each call assigns the member fields passed in.
// The constructor can connect them afterwards.
void TfrmAcerto::buildSection(const QString &caption, const QString &prompt, QLineEdit *&edit,
    const QString &editName, QToolButton *&lookup, const QString &lookupName, QComboBox *&reference,
    const QString &referenceName, QPushButton *&run, const QString &runName)
{
    auto *box = new QGroupBox(caption, this);
    edit = new QLineEdit(box);
    edit->setObjectName(editName);
    lookup = new QToolButton(box);
    lookup->setObjectName(lookupName);
    lookup->setText(QStringLiteral("..."));
    lookup->setToolTip(QStringLiteral("Consulta tabela de fichas"));
    reference = new QComboBox(box);
    reference->setObjectName(referenceName);
    reference->setEditable(true);
    reference->setInsertPolicy(QComboBox::NoInsert);
    run = new QPushButton(QStringLiteral("Executar"), box);
    run->setObjectName(runName);
    run->setAutoDefault(false);

    auto *grid = new QGridLayout(box);
    grid->addWidget(new QLabel(prompt, box), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selecione a Referência que Deseja Importar no "
                                              "SAGRES"),
                        box),
        0, 2);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(edit);
    codeRow->addWidget(lookup);
    grid->addLayout(codeRow, 1, 0);
    grid->addWidget(reference, 1, 2);
    grid->addWidget(run, 1, 3);
    // Column 1 is left empty and given the stretch, which pushes the reference box and Executar to
    // the right of the code.
    grid->setColumnStretch(1, 1);
    // The static_cast relies on the constructor having installed a QVBoxLayout before any section
    // is built.
    static_cast<QVBoxLayout *>(layout())->addWidget(box);
}

void TfrmAcerto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown limits the centring and the filling of the boxes to the first time the window is
    // shown.
    if (m_shown)
        return;
    m_shown = true;
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TfrmAcerto::FormShow()
{
    QString exercise;
    try {
        exercise = exerciseOf(m_connection);
    } catch (const db::DbError &e) {
        // On a database error the message is shown and the exercise stays empty. The boxes then
        // get no items.
        m_messenger.error(QStringLiteral("Erro na Base de Dados"), e.message());
    }
    const QStringList items = referenceItems(exercise);
    for (QComboBox *box : {cboAno, cboAno2, cboAno3}) {
        box->clear();
        box->addItems(items);
        // No item is preselected and the edit text is cleared. Running a section without picking a
        // month therefore ends in NoReference.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
}

void TfrmAcerto::executar(FixSection section, QLineEdit *code, QComboBox *reference)
{
    // currentText is passed rather than the selected item, because the box is editable. Typed text
    // is checked by referenceDate inside executarAcerto.
    switch (executarAcerto(
        m_connection, section, code->text(), reference->currentText(), m_messenger)) {
    case FixOutcome::NoReference:
        reference->setFocus();
        break;
    case FixOutcome::NoCode:
        code->setFocus();
        break;
    // The remaining outcomes have already been reported through the messenger, so the focus stays
    // where it is.
    default:
        break;
    }
}

void TfrmAcerto::BitBtn1Click()
{
    executar(FixSection::Programa, Edit1, cboAno);
}

void TfrmAcerto::BitBtn2Click()
{
    executar(FixSection::Acao, Edit2, cboAno2);
}

void TfrmAcerto::BitBtn4Click()
{
    executar(FixSection::Unidade, Edit3, cboAno3);
}

void TfrmAcerto::consultar(FixSection section, QLineEdit *code)
{
    const FixSectionInfo &info = fixSectionInfo(section);
    // The lookup runs modally on the stack. campo and filtro must be set before exec, because the
    // lookup fills its grid when it is shown.
    TfrmCosulta lookup(m_connection, m_messenger, this);
    lookup.campo = info.campo;
    lookup.filtro = info.filtro;
    if (lookup.exec() == QDialog::Accepted)
        code->setText(lookup.currentText(info.lookupColumn));
    code->setFocus();
}

void TfrmAcerto::btnconsultaClick()
{
    consultar(FixSection::Programa, Edit1);
}

void TfrmAcerto::SpeedButton1Click()
{
    consultar(FixSection::Acao, Edit2);
}

void TfrmAcerto::SpeedButton2Click()
{
    consultar(FixSection::Unidade, Edit3);
}

} // namespace mirax::tools
