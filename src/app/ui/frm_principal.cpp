/*
 * Main window of the module. The constructor builds the teal header, the left bar, four stacked
 * pages (home, annexes, SAGRES generation, state), the menus and a four-panel status bar. The
 * database is opened only on the first FormShow(): it calls the connector once, keeps the
 * connection, the year and the parameters, reads the client record, and hands the session to the
 * annex and SAGRES pages. Menu windows go through openModal, which needs that connection.
 * closeEvent and the destructor wait for a SAGRES run before the connection is closed.
 */
#include "app/ui/frm_principal.h"

#include "annexes/annex_selection.h"
#include "annexes/ui/annex_page.h"
#include "app/ui/caption.h"
#include "app/ui/external_tool.h"
#include "app/ui/frm_ente.h"
#include "base/connection.h"
#include "base/entities.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/settings.h"
#include "base/ui/gui_messenger.h"
#include "base/ui/month_box.h"
#include "base/ui/window_fit.h"
#include "export/setup_messages.h"
#include "mapping/ui/frm_conta_pi.h"
#include "mapping/ui/frm_relacionar_fonte.h"
#include "mapping/ui/fsagre_entidade.h"
#include "mapping/ui/tfm9.h"
#include "tools/ui/frm_acerto.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace mirax::app {

using namespace mirax::mapping;
using namespace mirax::tools;

namespace {

// Header background.
const QColor kTeal(0x00, 0x6D, 0x77);
const QColor kTealDark(0x33, 0x62, 0x73);

// 330 x 61 fits inside the 71-pixel header with its 4-pixel top and bottom margins (71 - 8 = 63).
QPixmap bannerPixmap()
{
    QPixmap pix(330, 61);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // A court's portico: pediment, four columns, base.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xF2, 0xE8));
    QPainterPath roof;
    roof.moveTo(8, 20);
    roof.lineTo(34, 6);
    roof.lineTo(60, 20);
    roof.closeSubpath();
    p.drawPath(roof);
    // Columns at x = 13, 25, 37 and 49, each 6 wide, stand between the roof's corners at 8 and 60.
    // They reach y = 45, just above the base at 47.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(13 + i * 12, 23, 6, 22));
    p.drawRect(QRectF(8, 47, 52, 5));
    p.setPen(Qt::white);
    QFont big(QStringLiteral("Arial"), 20, QFont::Bold);
    p.setFont(big);
    p.drawText(QRect(72, 2, 260, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORBE 8"));
    QFont small(QStringLiteral("Arial"), 10, QFont::Bold);
    p.setFont(small);
    p.setPen(QColor(0xF7, 0xDE, 0x9C));
    p.drawText(QRect(72, 34, 260, 22), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("MÓDULO TCE-PI  ·  SAGRES"));
    return pix;
}

// A door with an arrow leaving it, white on the teal header.
QIcon exitIcon()
{
    QPixmap pix(28, 28);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(15, 7), QPointF(15, 3), QPointF(4, 3), QPointF(4, 25),
        QPointF(15, 25), QPointF(15, 21)}));
    p.drawLine(QPointF(10, 14), QPointF(25, 14));
    p.drawPolyline(QPolygonF({QPointF(20, 9), QPointF(25, 14), QPointF(20, 19)}));
    p.end();
    return QIcon(pix);
}

QLabel *groupCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(24);
    label->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-weight: bold; "
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4F8A99, stop:1 #336273); "
        "border-radius: 3px; }"));
    return label;
}

// Expanding width lets each button fill the fixed-width left bar.
QToolButton *barButton(const QString &name, const QString &text, const QIcon &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(64);
    return button;
}

} // namespace

TFrmPrincipal::TFrmPrincipal(Options options, QWidget *parent)
    : QMainWindow(parent)
    , m_user(options.user)
    , m_connector(std::move(options.connector))
{
    setObjectName(QStringLiteral("FrmPrincipal"));
    // A messenger passed in is not owned. Otherwise the window makes its own and keeps it in
    // m_ownMessenger.
    if (options.messenger) {
        m_messenger = options.messenger;
    } else {
        m_ownMessenger = std::make_unique<GuiMessenger>(this);
        m_messenger = m_ownMessenger.get();
    }
    m_programFolder
        = options.programFolder.isEmpty() ? mirax::programFolder() : options.programFolder;
    // m_programFolder is set first because orbeIniPath() reads it. The ini path is taken once here
    // and captured by the default connector.
    if (!m_connector) {
        const QString ini = orbeIniPath();
        m_connector = [ini](Messenger &messenger) { return standardConnection(messenger, ini); };
    }

    // The running executable stands for mirax8.exe.
    const QString exe = options.executablePath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                         : options.executablePath;
    setWindowTitle(mainWindowCaption(exe));
    setFocusPolicy(Qt::StrongFocus);

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // buildHeader creates m_pnlTopo, so it must run before the layout adds it; the same holds for
    // buildLeftBar and m_pnlBarra.
    buildHeader(central);
    outer->addWidget(m_pnlTopo);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    buildLeftBar(central);
    body->addWidget(m_pnlBarra);

    // Pages without tab headers: the left bar switches them.
    m_PageControl1 = new QStackedWidget(central);
    m_PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_tabPrincipal = new QWidget;
    m_tabPrincipal->setObjectName(QStringLiteral("tabPrincipal"));
    m_tabPrincipal->setStyleSheet(QStringLiteral("#tabPrincipal { background: #EFEFE6; }"));
    m_tabPrincipal->setAttribute(Qt::WA_StyledBackground);
    mirax::annexes::AnnexPage::Context annexes;
    annexes.messenger = m_messenger;
    // The pages hold pointers to m_conexao and m_connectParams. FormShow fills these members
    // later, and the pages see the new values through the same pointers.
    annexes.connection = &m_conexao;
    annexes.connectParams = &m_connectParams;
    m_ANEXOS2005 = new mirax::annexes::AnnexPage(std::move(annexes));
    sagres::SagresPage::Context sagres;
    sagres.messenger = m_messenger;
    sagres.connection = &m_conexao;
    // Evaluated each time the page asks, so it always follows the current ini file.
    sagres.dataFolder = [this] { return dataFolder(); };
    sagres.chooseFolder = std::move(options.chooseFolder);
    m_tabGera = new sagres::SagresPage(std::move(sagres));
    // Closing during a run waits for the file in progress; the page says when it is done.
    connect(m_tabGera, &sagres::SagresPage::readyToClose, this, &QWidget::close);
    m_tbEstadual = new QWidget;
    m_tbEstadual->setObjectName(QStringLiteral("tbEstadual"));
    m_PageControl1->addWidget(m_tabPrincipal);
    m_PageControl1->addWidget(m_ANEXOS2005);
    m_PageControl1->addWidget(m_tabGera);
    // Pages are chosen by widget, never by index. m_tbEstadual stays an empty page.
    m_PageControl1->addWidget(m_tbEstadual);
    m_PageControl1->setCurrentWidget(m_tabPrincipal);
    body->addWidget(m_PageControl1, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    // buildStatusBar must come before setStatusPanelText, which writes into the labels it creates.
    buildMenus();
    buildStatusBar();
    // Panel 2: the version; panel 3: the user.
    setStatusPanelText(2, QStringLiteral("Versão : ") + VersaoPrograma());
    setStatusPanelText(3, QStringLiteral("Usuário: ") + m_user);

    resize(1024, 720);
}

TFrmPrincipal::~TFrmPrincipal()
{
    // A run in progress ends before the messenger and the connection it may use go.
    m_tabGera->shutDown();
    m_tabGera->waitForRun();
    // Closed only after the run has stopped and waitForRun has returned.
    m_conexao.close();
}

void TFrmPrincipal::buildHeader(QWidget *parent)
{
    m_pnlTopo = new QFrame(parent);
    m_pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    m_pnlTopo->setFixedHeight(71);
    m_pnlTopo->setAutoFillBackground(true);
    QPalette pal = m_pnlTopo->palette();
    pal.setColor(QPalette::Window, kTeal);
    m_pnlTopo->setPalette(pal);

    m_imgBanner = new QLabel(m_pnlTopo);
    m_imgBanner->setObjectName(QStringLiteral("imgBanner"));
    m_imgBanner->setPixmap(bannerPixmap());

    m_lblResolucao = new QLabel(m_pnlTopo);
    m_lblResolucao->setObjectName(QStringLiteral("lblResolucao"));
    m_lblResolucao->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 13pt; }"));

    m_SpeedButton1 = new QToolButton(m_pnlTopo);
    m_SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    m_SpeedButton1->setText(QStringLiteral("Sair"));
    m_SpeedButton1->setIcon(exitIcon());
    m_SpeedButton1->setIconSize(QSize(24, 24));
    m_SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_SpeedButton1->setAutoRaise(true);
    m_SpeedButton1->setFixedSize(64, 60);
    m_SpeedButton1->setStyleSheet(
        QStringLiteral("QToolButton { color: white; font-weight: bold; }"));
    // "Sair" goes through close(), so closeEvent's check for a running generation applies.
    connect(m_SpeedButton1, &QToolButton::clicked, this, &QWidget::close);

    auto *layout = new QHBoxLayout(m_pnlTopo);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_imgBanner);
    layout->addSpacing(24);
    layout->addWidget(m_lblResolucao);
    layout->addStretch();
    layout->addWidget(m_SpeedButton1);
}

void TFrmPrincipal::buildLeftBar(QWidget *parent)
{
    m_pnlBarra = new QFrame(parent);
    m_pnlBarra->setObjectName(QStringLiteral("pnlBarra"));
    m_pnlBarra->setFixedWidth(129);
    m_pnlBarra->setStyleSheet(
        QStringLiteral("#pnlBarra { background: #DCE5E2; border-right: 1px solid #9FB4B9; }"
                       "QToolButton { font-weight: bold; color: #1F3F4A; }"
                       "QToolButton:hover { background: #F7DE9C; border-radius: 4px; }"));
    auto *layout = new QVBoxLayout(m_pnlBarra);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(4);

    // The button is reparented into its group. Each group is a gradient caption with one button
    // under it, added in order to the bar.
    auto makeGroup = [&](const QString &name, const QString &caption, QToolButton *button) {
        auto *group = new QWidget(m_pnlBarra);
        group->setObjectName(name);
        auto *g = new QVBoxLayout(group);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(2);
        g->addWidget(groupCaption(caption, group));
        button->setParent(group);
        g->addWidget(button);
        layout->addWidget(group);
        return group;
    };

    m_SpeedButton2 = barButton(QStringLiteral("SpeedButton2"), QStringLiteral("ANEXOS"),
        style()->standardIcon(QStyle::SP_FileDialogDetailedView), m_pnlBarra);
    m_SpeedButton3 = barButton(QStringLiteral("SpeedButton3"), QStringLiteral("Gerar Arquivos"),
        style()->standardIcon(QStyle::SP_DialogSaveButton), m_pnlBarra);
    // Labelled "ANEXOS" like SpeedButton2 but placed in the hidden state group, so it is never
    // reachable.
    m_SpeedButton6 = barButton(QStringLiteral("SpeedButton6"), QStringLiteral("ANEXOS"),
        style()->standardIcon(QStyle::SP_FileDialogListView), m_pnlBarra);
    m_grpMunicipal
        = makeGroup(QStringLiteral("grpMunicipal"), QStringLiteral("MUNICIPAL"), m_SpeedButton2);
    m_grpSagres
        = makeGroup(QStringLiteral("grpSagres"), QStringLiteral("S A G R E S"), m_SpeedButton3);
    m_grpEstadual
        = makeGroup(QStringLiteral("grpEstadual"), QStringLiteral("ESTADUAL"), m_SpeedButton6);
    // The state reports are not offered.
    m_grpEstadual->setVisible(false);
    layout->addStretch();

    connect(m_SpeedButton2, &QToolButton::clicked, this, &TFrmPrincipal::SpeedButton2Click);
    connect(m_SpeedButton3, &QToolButton::clicked, this, &TFrmPrincipal::SpeedButton3Click);
    connect(m_SpeedButton6, &QToolButton::clicked, this,
        [this] { m_PageControl1->setCurrentWidget(m_tbEstadual); });
}

void TFrmPrincipal::buildMenus()
{
    auto add = [this](QMenu *menu, const QString &name, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        return action;
    };
    // The leading spaces are part of the menu titles.
    m_mnuConfiguracao = menuBar()->addMenu(QStringLiteral("   Parâmetros de Configuração"));
    m_mnuConfiguracao->setObjectName(QStringLiteral("mnuConfiguracao"));
    m_mnuParametros = add(m_mnuConfiguracao, QStringLiteral("mnuParametros"),
        QStringLiteral("Parâmetros de Transferência (SAGRES)"));
    m_mnuContaCorrente = add(m_mnuConfiguracao, QStringLiteral("mnuContaCorrente"),
        QStringLiteral("Acertar Envio das Contas Correntes"));
    m_mnuElenco = add(m_mnuConfiguracao, QStringLiteral("mnuElenco"),
        QStringLiteral("Acertar Envio do Elenco Contábil"));

    m_mnuRelacionamento = menuBar()->addMenu(QStringLiteral("   Relacionamento das Tabelas"));
    m_mnuRelacionamento->setObjectName(QStringLiteral("mnuRelacionamento"));
    m_mnuEntidades = add(m_mnuRelacionamento, QStringLiteral("mnuEntidades"),
        QStringLiteral("Relacionamento das Entidades Contábeis (ORBE - SAGRES)"));
    m_mnuRecExtra = add(m_mnuRelacionamento, QStringLiteral("mnuRecExtra"),
        QStringLiteral("09. Relacionamento Receita Extra"));
    m_mnuDespExtra = add(m_mnuRelacionamento, QStringLiteral("mnuDespExtra"),
        QStringLiteral("10. Relacionamento Despesa Extra"));
    m_mnuRecOrc = add(m_mnuRelacionamento, QStringLiteral("mnuRecOrc"),
        QStringLiteral("11. Relacionamento Receita Orçamentária"));
    m_mnuFonte = add(m_mnuRelacionamento, QStringLiteral("mnuFonte"),
        QStringLiteral("01. Relacionamento dos Vinculos de Aplicação"));

    m_mnuUtilitarios = menuBar()->addMenu(QStringLiteral("   Utilitários"));
    m_mnuUtilitarios->setObjectName(QStringLiteral("mnuUtilitarios"));
    // "Duplicador" is part of the menu text as shown to users.
    m_mnuDuplicados = add(m_mnuUtilitarios, QStringLiteral("mnuDuplicados"),
        QStringLiteral("Acerta Cadastros Duplicador  (Fornecedores)"));
    m_mnuAcerto = add(m_mnuUtilitarios, QStringLiteral("mnuAcerto"),
        QStringLiteral("Acerta Informações Gerais para Importação"));

    connect(m_mnuParametros, &QAction::triggered, this, &TFrmPrincipal::mnuParametrosClick);
    connect(m_mnuRecExtra, &QAction::triggered, this, &TFrmPrincipal::mnuRecExtraClick);
    connect(m_mnuDespExtra, &QAction::triggered, this, &TFrmPrincipal::mnuDespExtraClick);
    // Unlike the relation windows, the duplicate tool and the parameters dialog do not need a
    // database connection.
    connect(m_mnuDuplicados, &QAction::triggered, this, &TFrmPrincipal::mnuDuplicadosClick);
    connect(m_mnuContaCorrente, &QAction::triggered, this, &TFrmPrincipal::mnuContaCorrenteClick);
    connect(m_mnuElenco, &QAction::triggered, this, &TFrmPrincipal::mnuElencoClick);
    connect(m_mnuEntidades, &QAction::triggered, this, &TFrmPrincipal::mnuEntidadesClick);
    connect(m_mnuRecOrc, &QAction::triggered, this, &TFrmPrincipal::mnuRecOrcClick);
    connect(m_mnuFonte, &QAction::triggered, this, &TFrmPrincipal::mnuFonteClick);
    connect(m_mnuAcerto, &QAction::triggered, this, &TFrmPrincipal::mnuAcertoClick);
}

void TFrmPrincipal::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Panels 0 to 2 have fixed widths of 108, 360 and 110. Panel 3, the user, takes the rest
    // through stretch factor 1. Panel 0 shows the year and panel 1 the client name, both set by
    // FormShow.
    const int widths[3] = {108, 360, 110};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // widths has three entries, so the guard keeps panel 3 from reading past it.
        if (i < 3)
            panel->setFixedWidth(widths[i]);
        bar->addWidget(panel, i < 3 ? 0 : 1);
        m_panels[i] = panel;
    }
}

QString TFrmPrincipal::statusPanelText(int panel) const
{
    // A panel number outside 0..3 gives an empty string; setStatusPanelText ignores it.
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}

void TFrmPrincipal::setStatusPanelText(int panel, const QString &text)
{
    if (panel >= 0 && panel < 4)
        m_panels[panel]->setText(text);
}

QString TFrmPrincipal::orbeIniPath() const
{
    const QDir folder(m_programFolder);
    const QString name = QStringLiteral("Orbe.ini");
    // A case-insensitive match among the folder's *.ini files is tried, so "ORBE.INI" is also
    // found. With no match the path to "Orbe.ini" is returned even though it does not exist.
    if (!folder.exists(name)) {
        // The host's installers do not agree on the spelling of the name.
        for (const QString &entry : folder.entryList({QStringLiteral("*.ini")}, QDir::Files))
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return folder.filePath(entry);
    }
    return folder.filePath(name);
}

QString TFrmPrincipal::dataFolder() const
{
    // Recomputed on each call from the ini file's "D" entry.
    return CaminhoSistema(orbeIniPath(), QStringLiteral("D"));
}

std::optional<TFrmPrincipal::Session> TFrmPrincipal::standardConnection(
    Messenger &messenger, const QString &orbeIniPath)
{
    MainConnection main = ConexaoBeforeConnect(messenger, orbeIniPath);
    // On failure no Session is made and FormShow returns false.
    if (!main.ok)
        return std::nullopt;
    return Session {std::move(main.connection), main.ano, main.params};
}

bool TFrmPrincipal::FormShow()
{
    // The connector runs once. Later calls only report whether the connection is open.
    if (m_shown)
        return isConnected();
    m_shown = true;
    m_lblResolucao->setVisible(false);

    std::optional<Session> session = m_connector(*m_messenger);
    // A connection that came back closed counts the same as none.
    if (!session || !session->connection.isOpen())
        return false;
    m_conexao = std::move(session->connection);
    m_ano = session->ano;
    m_connectParams = session->params;
    // The exercise starts as the connection's year and is replaced by the client record's mexer
    // when that is non-empty.
    m_mexer = session->ano;
    setStatusPanelText(0, m_ano);

    const QString dbTitle = QStringLiteral("Erro na Base de Dados");
    QString secretary;
    try {
        // qrCliente: the client record gives the exercise, the secretary and the municipality.
        const auto client = readClientRecord(m_conexao);
        if (!client) {
            m_messenger->error(dbTitle,
                QStringLiteral("A Base de Dados não possui o Cadastro do Cliente "
                               "(CADCLI) !!! O Sistema será finalizado."));
            // With no client record the connection is closed, so openModal refuses the relation
            // windows.
            m_conexao.close();
            return false;
        }
        if (!client->mexer.isEmpty())
            m_mexer = client->mexer;
        secretary = client->secn;
        setStatusPanelText(1, client->clnt1);

        // These depend on the final exercise, so they come after the client record is read.
        m_tituloAnexos = annexes::tituloAnexos(m_mexer);
        m_lblResolucao->setText(annexes::resolucaoCaption(m_mexer));

        // CdsEntidade
        m_ANEXOS2005->showSession(m_mexer, entityBoxEntities(m_conexao));
    } catch (const db::DbError &e) {
        m_messenger->error(dbTitle, e.message());
        m_conexao.close();
        return false;
    }

    // Reached only when the client record and the entity list were read without error. On a
    // DbError the SAGRES page never gets the session.
    m_tabGera->showSession(m_mexer, secretary, m_connectParams);
    return true;
}

void TFrmPrincipal::SpeedButton2Click()
{
    m_PageControl1->setVisible(true);
    // The resolution label, hidden by FormShow, first appears with the annex page. It is not
    // hidden again on other pages.
    m_lblResolucao->setVisible(true);
    m_PageControl1->setCurrentWidget(m_ANEXOS2005);
}

void TFrmPrincipal::SpeedButton3Click()
{
    m_PageControl1->setVisible(true);
    m_PageControl1->setCurrentWidget(m_tabGera);
}

// Works without a database connection; only the parameter file is needed.
void TFrmPrincipal::mnuParametrosClick()
{
    try {
        TFrmEnte dialog(MiraxParam(dataFolder()), *m_messenger, this);
        dialog.exec();
    } catch (const std::exception &e) {
        m_messenger->warning(QStringLiteral("Atenção"), exceptionText(e));
    }
}

// A blank extra-revenue code only raises a warning; an error reading the file is shown the same
// way.
void TFrmPrincipal::mnuRecExtraClick()
{
    try {
        if (MiraxParam(dataFolder()).readTransfer().camRecExtra.trimmed().isEmpty())
            m_messenger->warning(QStringLiteral("Atenção"), sagres::missingReceitaExtraText());
    } catch (const std::exception &e) {
        m_messenger->warning(QStringLiteral("Atenção"), exceptionText(e));
    }
    // The window opens all the same.
    openModal([this] { return relationWindow<TFM9>(TFM9::Mode::ReceitaExtra); });
}

void TFrmPrincipal::mnuDespExtraClick()
{
    try {
        if (MiraxParam(dataFolder()).readTransfer().camDepExtra.trimmed().isEmpty())
            m_messenger->warning(QStringLiteral("Atenção"), sagres::missingDespesaExtraText());
    } catch (const std::exception &e) {
        m_messenger->warning(QStringLiteral("Atenção"), exceptionText(e));
    }
    openModal([this] { return relationWindow<TFM9>(TFM9::Mode::DespesaExtra); });
}

void TFrmPrincipal::mnuRecOrcClick()
{
    openModal([this] { return relationWindow<TFM9>(TFM9::Mode::ReceitaOrcamentaria); });
}

void TFrmPrincipal::mnuFonteClick()
{
    openModal([this] { return relationWindow<TFrmRelacionarFonte>(); });
}

void TFrmPrincipal::mnuContaCorrenteClick()
{
    openModal([this] { return relationWindow<TfrmContaCorrentePI>(); });
}

void TFrmPrincipal::mnuElencoClick()
{
    openModal([this] { return relationWindow<TfrmContaContabilPI>(); });
}

void TFrmPrincipal::mnuEntidadesClick()
{
    openModal([this] { return relationWindow<TFSagreEntidade>(); });
}

void TFrmPrincipal::mnuAcertoClick()
{
    openModal([this] { return std::make_unique<TfrmAcerto>(m_conexao, *m_messenger, this); });
}

// Returns silently when not connected. Errors from building the window or from exec() become a
// warning. The unique_ptr destroys the dialog when openModal returns.
void TFrmPrincipal::openModal(const std::function<std::unique_ptr<QDialog>()> &make)
{
    // The windows work on the shared connection, which the first showing opened.
    if (!isConnected())
        return;
    try {
        std::unique_ptr<QDialog> dialog = make();
        dialog->exec();
    } catch (const std::exception &e) {
        m_messenger->warning(QStringLiteral("Atenção"), exceptionText(e));
    }
}

template<typename Window, typename... Args>
std::unique_ptr<QDialog> TFrmPrincipal::relationWindow(Args... args)
{
    // A fresh context each time, so folder changes in the ini file are picked up. The list data
    // folder is the same as the data folder, and the table definitions come from "TD".
    MappingContext context;
    context.connection = &m_conexao;
    context.messenger = m_messenger;
    context.dataFolder = dataFolder();
    context.tabdefFolder = CaminhoSistema(orbeIniPath(), QStringLiteral("TD"));
    context.listDataFolder = context.dataFolder;
    // Extra arguments go between the context and the parent.
    // relationWindow<TFM9>(TFM9::Mode::ReceitaExtra) builds TFM9(context, Mode::ReceitaExtra,
    // this).
    return std::make_unique<Window>(context, args..., this);
}

void TFrmPrincipal::mnuDuplicadosClick()
{
    const QString tool = duplicateSupplierToolPath(m_programFolder);
    // A missing tool gives an information message naming the folder searched. A failed start gives
    // a warning instead.
    if (!QFileInfo(tool).isFile()) {
        m_messenger->info(QStringLiteral("Atenção"), duplicateSupplierToolMissingText(tool));
        return;
    }
    if (!ExecutaPrograma(tool))
        m_messenger->show(
            QStringLiteral("Atenção"), duplicateSupplierToolFailedText(), MessageIcon::Warning);
}

void TFrmPrincipal::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the window when the window itself has the focus.
    QWidget *focus = QApplication::focusWidget();
    // Only Esc with no modifier, and only when no widget or the window itself has the focus. Esc
    // inside an edit or a page goes to the base handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && (focus == nullptr || focus == this)) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TFrmPrincipal::closeEvent(QCloseEvent *event)
{
    // Closing during a run: the run stops after the file in progress, then the window closes.
    if (m_tabGera->stopForClose()) {
        event->ignore();
        return;
    }
    // The connection is closed before the base class accepts the close.
    m_conexao.close();
    QMainWindow::closeEvent(event);
}

} // namespace mirax::app
