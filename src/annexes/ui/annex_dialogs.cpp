#include "annexes/ui/annex_dialogs.h"

#include "annexes/anexo_i.h"
#include "annexes/anexo_ii.h"
#include "annexes/ui/annex_page.h"
#include "annexes/ui/lookup_dialogs.h"
#include "base/messages.h"
#include "base/ui/month_box.h"
#include "base/ui/window_fit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mirax::annexes {

namespace {

QLabel *titleBar(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setStyleSheet(
        QStringLiteral("background: #008080; color: white; font-weight: bold; padding: 6px;"));
    return l;
}

} // namespace

// ---------------------------------------------------------------- Anexo I

TfrmAnexo_I_Novo::TfrmAnexo_I_Novo(db::Connection &connection, Messenger &messenger,
    AnnexSelectionSource selection, QWidget *owner)
    : QDialog(owner)
    , m_conn(connection)
    , m_messenger(messenger)
    , m_selection(std::move(selection))
{
    setObjectName(QStringLiteral("frmAnexo_I_Novo"));
    setWindowTitle(QStringLiteral("Anexo I"));
    auto *layout = new QVBoxLayout(this);
    // The caption takes the entity as it stands when the dialog opens; printing reads the
    // selection again later.
    Panel10 = titleBar(this, QStringLiteral("Panel10"), anexoICaption(m_selection().entity));
    layout->addWidget(Panel10);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Conta"), this));
    edConta = new QLineEdit(this);
    edConta->setObjectName(QStringLiteral("edConta"));
    edConta->setMaxLength(12);
    row->addWidget(edConta, 1);
    BitBtn2 = new QPushButton(QStringLiteral("..."), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    row->addWidget(BitBtn2);
    layout->addLayout(row);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btncancelar = new QPushButton(QStringLiteral("&Voltar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    bar->addWidget(btnOK);
    bar->addWidget(btncancelar);
    layout->addLayout(bar);
    setFixedWidth(420);

    // editingFinished fires on Return and when focus leaves the edit, so an account typed and then
    // tabbed away from is checked before OK.
    connect(edConta, &QLineEdit::editingFinished, this, &TfrmAnexo_I_Novo::edContaExit);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmAnexo_I_Novo::BitBtn2Click);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The preview is shown first and the dialog is accepted afterwards, so the dialog is still
    // open while showAnnex runs.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        Imprime();
        accept();
    });
}

void TfrmAnexo_I_Novo::edContaExit()
{
    const QString a = edConta->text().trimmed();
    // An empty edit is left alone, which lets the annex run with an empty "account". Only a
    // non-empty, unknown account is cleared and replaced through the lookup.
    if (a.isEmpty() || bankAccountExists(m_conn, a))
        return;
    edConta->clear();
    BitBtn2Click();
}

void TfrmAnexo_I_Novo::BitBtn2Click()
{
    TFrmpesqconta lookup(m_conn, m_messenger, m_selection().entity, this);
    // The edit is filled only when the lookup is accepted. When it is cancelled after edContaExit
    // cleared the edit, the edit stays empty. Focus comes back to the edit in both cases.
    if (lookup.exec() == QDialog::Accepted)
        edConta->setText(lookup.value(QStringLiteral("conta")));
    edConta->setFocus();
}

void TfrmAnexo_I_Novo::Imprime()
{
    AnnexOptions o;
    o.insert(QStringLiteral("account"), edConta->text().trimmed());
    const AnnexOutput out = buildAnnex(anexoIDeclaration(), m_conn, m_selection(), o, m_messenger);
    showAnnex(out, m_messenger, this);
}

// ---------------------------------------------------------------- Anexo II

TFAnexo_II_Novo::TFAnexo_II_Novo(db::Connection &connection, Messenger &messenger,
    AnnexSelectionSource selection, QWidget *owner)
    : QDialog(owner)
    , m_conn(connection)
    , m_messenger(messenger)
    , m_selection(std::move(selection))
{
    setObjectName(QStringLiteral("FAnexo_II_Novo"));
    // The selection is read once here, both for the caption and for the initial month.
    const AnnexSelection s = m_selection();
    setWindowTitle(anexoIICaption(s.entity));
    auto *layout = new QVBoxLayout(this);
    Panel7 = titleBar(
        this, QStringLiteral("Panel7"), QStringLiteral("Demonstivo do Fluxo do Almoxarifado"));
    layout->addWidget(Panel7);
    auto *monthRow = new QHBoxLayout;
    monthRow->addWidget(new QLabel(QStringLiteral("MÊS"), this));
    cbMes = new QComboBox(this);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    fillMonthBox(cbMes);
    chooseMonth(cbMes, s.month());
    monthRow->addWidget(cbMes);
    monthRow->addStretch();
    layout->addLayout(monthRow);
    auto *radio = new QGroupBox(QStringLiteral(" Opções de Filtro "), this);
    auto *rl = new QVBoxLayout(radio);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList items {QStringLiteral("Unidade / Setor"),
        QStringLiteral("Entidade Contábil (Cadastro de Unidade / Setor)")};
    // The button ids 0 and 1 are the values that filterOption() returns: 0 means by unit and 1
    // means by entity.
    for (int i = 0; i < 2; ++i) {
        auto *rb = new QRadioButton(items[i], radio);
        RadioGroup1->addButton(rb, i);
        rl->addWidget(rb);
    }
    // Unit is checked at the start, so checkedId is 0 and the unit box is visible from the
    // beginning.
    RadioGroup1->button(0)->setChecked(true);
    layout->addWidget(radio);
    GbDestino = new QGroupBox(QStringLiteral(" Unidade / Setor "), this);
    GbDestino->setObjectName(QStringLiteral("GbDestino"));
    auto *gl = new QHBoxLayout(GbDestino);
    EditCodDestino = new QLineEdit(GbDestino);
    EditCodDestino->setObjectName(QStringLiteral("EditCodDestino"));
    EditCodDestino->setInputMask(QStringLiteral("999999999;_"));
    EditCodDestino->setFixedWidth(90);
    startTypingAtFirstFreePosition(EditCodDestino);
    EditDestino = new QLineEdit(GbDestino);
    EditDestino->setObjectName(QStringLiteral("EditDestino"));
    EditDestino->setReadOnly(true);
    // The name edit is for display only: ClickFocus keeps it out of the Tab order, and
    // BtnCoDestinoClick and EditCodDestinoExit write to it.
    EditDestino->setFocusPolicy(Qt::ClickFocus);
    EditDestino->setStyleSheet(QStringLiteral("background: palette(window);"));
    BtnCoDestino = new QPushButton(QStringLiteral("..."), GbDestino);
    BtnCoDestino->setObjectName(QStringLiteral("BtnCoDestino"));
    BtnCoDestino->setToolTip(QStringLiteral("Consulta - F2"));
    gl->addWidget(EditCodDestino);
    gl->addWidget(EditDestino, 1);
    gl->addWidget(BtnCoDestino);
    layout->addWidget(GbDestino);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    btncancel = new QPushButton(QStringLiteral("Voltar"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    bar->addWidget(BtnImprimir);
    bar->addWidget(btncancel);
    layout->addLayout(bar);
    setMinimumWidth(480);
    keepCaptionWhole(this);

    // This default shows the annex through showAnnex; tests can replace it.
    showOutput = [this](const AnnexOutput &out) { showAnnex(out, m_messenger, this); };
    connect(RadioGroup1, &QButtonGroup::idClicked, this, &TFAnexo_II_Novo::RadioGroup1Click);
    connect(
        EditCodDestino, &QLineEdit::editingFinished, this, &TFAnexo_II_Novo::EditCodDestinoExit);
    connect(BtnCoDestino, &QPushButton::clicked, this, &TFAnexo_II_Novo::BtnCoDestinoClick);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFAnexo_II_Novo::Imprime);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    EditCodDestino->installEventFilter(this);
}

bool TFAnexo_II_Novo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditCodDestino && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // These keys are consumed so that the edit and the dialog never see them; otherwise Return
        // could trigger a default button. Moving the focus away fires editingFinished, which runs
        // EditCodDestinoExit.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
        // F2 opens the same lookup as the "..." button, which its tooltip shows.
        if (k == Qt::Key_F2) {
            BtnCoDestinoClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TFAnexo_II_Novo::filterOption() const
{
    // checkedId is -1 when no button is checked, and that case is treated as option 0 (unit).
    return std::max(0, RadioGroup1->checkedId());
}

void TFAnexo_II_Novo::RadioGroup1Click()
{
    // Only the by-entity option hides the unit box.
    GbDestino->setVisible(filterOption() != 1);
}

void TFAnexo_II_Novo::EditCodDestinoExit()
{
    const QString k = EditCodDestino->text().trimmed();
    if (k.isEmpty()) {
        EditDestino->clear();
        return;
    }
    // A code that is found shows its name. An unknown code opens the lookup. If the lookup is
    // cancelled, the typed code and the previous name both stay as they were.
    if (const auto name = unitName(m_conn, k))
        EditDestino->setText(*name);
    else
        BtnCoDestinoClick();
}

void TFAnexo_II_Novo::BtnCoDestinoClick()
{
    TFrmPesqDestino lookup(m_conn, m_messenger, this);
    if (lookup.exec() == QDialog::Accepted) {
        EditCodDestino->setText(lookup.value(QStringLiteral("Codigo")));
        EditDestino->setText(lookup.value(QStringLiteral("Descricao")));
    }
    EditCodDestino->setFocus();
}

AnnexOptions TFAnexo_II_Novo::options() const
{
    AnnexOptions o;
    // The month is always set. The unit keys and "by-entity" never appear together.
    setDialogMonth(o, chosenMonth(cbMes));
    if (filterOption() == 1) {
        o.insert(QStringLiteral("by-entity"), QStringLiteral("1"));
    } else {
        // The unit and its name may be empty here, for example when nothing was typed.
        o.insert(QStringLiteral("unit"), EditCodDestino->text().trimmed());
        o.insert(QStringLiteral("unit-name"), EditDestino->text());
    }
    return o;
}

void TFAnexo_II_Novo::Imprime()
{
    // The selection is read at print time, so changes made on the page since the dialog opened are
    // included.
    showOutput(buildAnnex(anexoIIDeclaration(), m_conn, m_selection(), options(), m_messenger));
}

} // namespace mirax::annexes
