/*
 * Drives the SAGRES export page: the header form, the file status list, two progress bars and the
 * error log. Gerar Arquivos reads the form into a RunInput and starts a QThread holding a shared
 * Job, whose SagresRun works through a connection of its own. The run reports through Bridge,
 * which queues every widget change back to the page's thread and blocks on message boxes until the
 * user answers. When the thread ends, onFinished deletes it and drops the Job, and only then can
 * another run start. Cancel, shutDown, stopForClose and waitForRun let the owner stop a run and
 * wait for it before the page goes away.
 */
#include "export/ui/sagres_page.h"

#include "base/messages.h"
#include "base/paths.h"
#include "base/settings.h"
#include "base/ui/column_fit.h"
#include "base/ui/month_box.h"
#include "base/ui/window_fit.h"
#include "export/setup_messages.h"
#include "export/ui/frm_erros.h"
#include "export/ui/frm_pesquisa_empresa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <mutex>

namespace mirax::sagres {

// Lives on the worker thread: forwards the run's progress to the page (queued) and its
// messages to the page's messenger (waiting for the user's OK, as a modal box does).
class SagresPage::Bridge : public RunObserver, public Messenger
{
public:
    explicit Bridge(SagresPage *page)
        : m_page(page)
    {
    }

    // Messenger
    void show(const QString &title, const QString &text, MessageIcon icon) override
    {
        if (!m_page || m_page->m_quiet.load()) // the program is ending: no box waits for a click
            return;
        QPointer<SagresPage> page = m_page;
        // BlockingQueuedConnection holds the worker until the box is closed on the GUI thread.
        // Called from the GUI thread itself, this would wait on its own thread, so only the worker
        // uses it.
        QMetaObject::invokeMethod(
            qApp,
            [page, title, text, icon] {
                // The page may be gone by the time the call is handled, and then the message is
                // dropped.
                if (page)
                    page->m_context.messenger->show(title, text, icon);
            },
            Qt::BlockingQueuedConnection);
    }
    bool ask(const QString &title, const QString &text) override
    {
        QPointer<SagresPage> page = m_page;
        bool answer = false;
        QMetaObject::invokeMethod(
            qApp,
            [page, title, text, &answer] {
                // A page that has gone counts as the answer no.
                answer = page && page->m_context.messenger->ask(title, text);
            },
            Qt::BlockingQueuedConnection);
        return answer;
    }

    // RunObserver
    void cleared() override
    {
        post([](SagresPage *p) {
            p->lstStatus->clear();
            // fileFinished writes into m_current, so the pointer is cleared together with the list
            // it pointed into.
            p->m_current = nullptr;
            p->GParte->setValue(0);
            p->GTodos->setValue(0);
            p->lblStatus->clear();
            p->btnVisualizar->setVisible(false);
            p->Memo1->clear();
        });
    }
    void started() override
    {
        post([](SagresPage *p) {
            p->btnGeraArq->setEnabled(false);
            p->btnVisualizar->setEnabled(false);
        });
    }
    void fileCount(int count) override
    {
        post([count](SagresPage *p) {
            // A count of 0 still gives a range of 0 to 1, because a range of 0 to 0 would switch
            // the bar to its busy look.
            p->GTodos->setRange(0, std::max(count, 1));
            p->GTodos->setValue(0);
        });
    }
    void fileStarted(int, const QString &listName, const QString &caption) override
    {
        post([listName, caption](SagresPage *p) {
            // ESCREVE_ESTATUS (name, "2")
            auto *item = new QTreeWidgetItem(p->lstStatus, QStringList {listName});
            // Image 2 is the amber "being filled" icon; fileFinished replaces it with the file's
            // outcome.
            item->setIcon(0, imgStatus(2));
            // A long file name is shown whole: the column only grows.
            fitColumnToValues(
                p->lstStatus, p->lstStatus->header(), 0, p->lstStatus->columnWidth(0));
            p->m_current = item;
            p->lstStatus->scrollToItem(item);
            p->lblStatus->setText(caption);
        });
    }
    void rowsFound(int count) override
    {
        m_rows = count;
        m_sent = 0;
        post([count](SagresPage *p) {
            p->GParte->setRange(0, std::max(count, 1));
            p->GParte->setValue(0);
        });
    }
    void rowsStreaming() override
    {
        // A value of -1 marks a file with no total, and rowProgress sends nothing until the next
        // rowsFound.
        m_rows = -1;
        m_sent = 0;
        // No total: the bar shows that work goes on.
        post([](SagresPage *p) {
            p->GParte->setRange(0, 0);
            p->GParte->setValue(0);
        });
    }
    void rowProgress(int done) override
    {
        if (m_rows < 0)
            return;
        // A bar has only so many pixels: a hundred steps per file are plenty.
        const int step = std::max(1, m_rows / 100);
        // The last row is always sent, so the bar ends full even when the final step is shorter
        // than the others.
        if (done != m_rows && done - m_sent < step)
            return;
        m_sent = done;
        post([done](SagresPage *p) { p->GParte->setValue(done); });
    }
    void fileFinished(const FileResult &r, int filesDone) override
    {
        post([r, filesDone](SagresPage *p) {
            if (QTreeWidgetItem *item = p->m_current) {
                item->setIcon(0, imgStatus(r.image));
                // Line count, date and size are filled in only for images 0 and 1. Other outcomes
                // keep just their icon.
                if (r.image == 0 || r.image == 1) {
                    item->setText(1, QString::number(r.lines));
                    item->setText(2, r.date);
                    item->setText(3, r.size);
                }
            }
            // A streamed file's bar had no total: it ends full.
            if (p->GParte->maximum() == 0) {
                p->GParte->setRange(0, 1);
                p->GParte->setValue(1);
            }
            p->GTodos->setValue(filesDone);
        });
    }
    void logAppended(const QStringList &lines) override
    {
        post([lines](SagresPage *p) {
            for (const QString &line : lines)
                p->Memo1->appendPlainText(line);
        });
    }
    void finished(const RunResult &result) override
    {
        // Re-enables the buttons that started() disabled. Visualizar Erros is shown only after a
        // run that completed with errors.
        post([result](SagresPage *p) {
            p->GParte->setValue(0);
            p->GTodos->setValue(0);
            p->lblStatus->clear();
            p->btnGeraArq->setEnabled(true);
            p->BitParar->setEnabled(true);
            p->btnVisualizar->setEnabled(true);
            p->btnVisualizar->setVisible(result.outcome == RunOutcome::CompletedWithErrors);
            p->m_lastResult = result;
            QWidget *focus = nullptr;
            // Puts the cursor in the field the run pointed at. FocusField::None leaves the focus
            // where it is.
            switch (result.focus) {
            case FocusField::Month:
                focus = p->cboMesSAGRES;
                break;
            case FocusField::Nome:
                focus = p->edNome;
                break;
            case FocusField::Cpf:
                focus = p->edCPF;
                break;
            case FocusField::Ato:
                focus = p->cbAto;
                break;
            case FocusField::Caminho:
                focus = p->edCaminho;
                break;
            case FocusField::Empresa:
                focus = p->edEmpresa;
                break;
            case FocusField::Unidade:
                focus = p->edUnidade;
                break;
            case FocusField::None:
                break;
            }
            if (focus)
                focus->setFocus();
        });
    }

private:
    // Every widget change goes through post: fn runs later on the page's thread, or not at all if
    // the page is destroyed first.
    template<typename F>
    void post(F fn)
    {
        QPointer<SagresPage> page = m_page;
        if (!page)
            return;
        // This call is queued, not blocking, so the worker goes on without waiting for the screen.
        QMetaObject::invokeMethod(
            page.data(),
            [page, fn] {
                if (page)
                    fn(page.data());
            },
            Qt::QueuedConnection);
    }

    QPointer<SagresPage> m_page;
    int m_rows = 0;
    int m_sent = 0;
};

// One run: its messages and progress, its own connection (opened on the worker thread) and
// the run itself, whose cancel flag is Parar.
struct SagresPage::Job
{
    // Members are built in declaration order. The bridge and the still-closed connection therefore
    // exist before run is handed references to them, and the worker opens the connection later.
    Job(SagresPage *page, FileTable table)
        : bridge(page)
        , run(connection, bridge, &bridge, std::move(table))
    {
    }

    Bridge bridge;
    db::Connection connection;
    SagresRun run;
    std::mutex mutex; // guards `connected` and the connection's handle while it is opened
    bool connected = false;
};

SagresPage::SagresPage(Context context, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
    , m_table(standardFileTable())
{
    setObjectName(QStringLiteral("tabGera"));
    // Without an injected chooser, the standard folder dialog is used, starting at the folder
    // already typed.
    if (!m_context.chooseFolder) {
        m_context.chooseFolder = [](QWidget *owner, const QString &start) {
            return QFileDialog::getExistingDirectory(owner, QString(), start);
        };
    }
    buildControls();
}

SagresPage::~SagresPage()
{
    if (m_thread) {
        // Asks the run to stop first, so the wait below is as short as the run's next cancel check
        // allows.
        BitPararClick();
        // The worker may be waiting for a message box on this thread.
        while (!m_thread->wait(20))
            QCoreApplication::processEvents();
        delete m_thread;
        m_thread = nullptr;
    }
}

void SagresPage::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->addWidget(buildTitle());
    layout->addWidget(buildHeaderFields());
    buildRunControls(layout);

    // The signals are connected only after all three builders have run, since each connect uses
    // widgets they create.
    connect(cboMesSAGRES, &QComboBox::currentIndexChanged, this, &SagresPage::cboMesSAGRESChange);
    connect(btnAbrir, &QToolButton::clicked, this, &SagresPage::btnAbrirClick);
    connect(btnEntidade, &QToolButton::clicked, this, &SagresPage::btnEntidadeClick);
    connect(btnGeraArq, &QPushButton::clicked, this, &SagresPage::btnGeraArqClick);
    connect(BitParar, &QPushButton::clicked, this, &SagresPage::BitPararClick);
    connect(btnVisualizar, &QPushButton::clicked, this, &SagresPage::btnVisualizarClick);
}

// Title panel with the month box and the layout version.
QWidget *SagresPage::buildTitle()
{
    pTitulo = new QLabel(this);
    pTitulo->setObjectName(QStringLiteral("pTitulo"));
    pTitulo->setFixedHeight(40);
    pTitulo->setText(QStringLiteral("S A G R E S  -  "));
    pTitulo->setIndent(10);
    pTitulo->setStyleSheet(QStringLiteral(
        "#pTitulo { color: white; font-weight: bold; font-size: 14pt; background: #336273; "
        "border-radius: 3px; }"));
    // The month box is a child of the title label and is laid out inside it.
    cboMesSAGRES = new QComboBox(pTitulo);
    cboMesSAGRES->setObjectName(QStringLiteral("cboMesSAGRES"));
    fillMonthBox(cboMesSAGRES);
    cboMesSAGRES->setMinimumWidth(160);
    cboMesSAGRES->setStyleSheet(QStringLiteral("font-size: 10pt; font-weight: normal;"));
    auto *versao = new QLabel(QStringLiteral("Sagres Versão 1.04"), pTitulo);
    versao->setObjectName(QStringLiteral("lblVersaoSagres"));
    versao->setStyleSheet(QStringLiteral("color: #F7DE9C; font-size: 9pt; font-weight: bold;"));
    auto *title = new QHBoxLayout(pTitulo);
    // The 220-pixel left margin keeps the month box and the version clear of the title text.
    title->setContentsMargins(220, 4, 10, 4);
    title->addStretch();
    title->addWidget(cboMesSAGRES);
    title->addSpacing(16);
    title->addWidget(versao);
    return pTitulo;
}

// Header of the submission: secretary, legal act, folder, entity, unit, what to export.
QWidget *SagresPage::buildHeaderFields()
{
    auto *dados = new QFrame(this);
    dados->setObjectName(QStringLiteral("pnlDados"));
    dados->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(dados);
    grid->setHorizontalSpacing(8);

    edNome = new QLineEdit(dados);
    edNome->setObjectName(QStringLiteral("edNome"));
    edCPF = new QLineEdit(dados);
    edCPF->setObjectName(QStringLiteral("edCPF"));
    // The CPF is typed as 11 digits with no punctuation, as the label's pattern shows.
    edCPF->setMaxLength(11);
    edCPF->setFixedWidth(120);
    cbAto = new QComboBox(dados);
    cbAto->setObjectName(QStringLiteral("cbAto"));
    cbAto->setEditable(true);
    cbAto->addItems({QStringLiteral("1 - Lei"), QStringLiteral("2 - Decreto"),
        QStringLiteral("3 - Portaria"), QStringLiteral("4 - Outros")});
    // No act type is chosen at first. The combo is editable, so currentText can also be a typed
    // value.
    cbAto->setCurrentIndex(-1);
    cbAto->setMinimumWidth(130);
    grid->addWidget(fieldLabel(QStringLiteral("Nome do Secretário Municipal Resnponsável:"), dados),
        0, 0, 1, 3);
    grid->addWidget(fieldLabel(QStringLiteral("CPF: (99999999999)"), dados), 0, 3);
    grid->addWidget(fieldLabel(QStringLiteral("Tipo de Ato Juridico:"), dados), 0, 4);
    grid->addWidget(edNome, 1, 0, 1, 3);
    grid->addWidget(edCPF, 1, 3);
    grid->addWidget(cbAto, 1, 4);

    edCaminho = new QLineEdit(dados);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    btnAbrir = new QToolButton(dados);
    btnAbrir->setObjectName(QStringLiteral("btnAbrir"));
    btnAbrir->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnAbrir->setToolTip(QStringLiteral("Escolher a pasta"));
    grid->addWidget(fieldLabel(QStringLiteral(" Salvo Arquivos em: "), dados), 2, 0);
    auto *caminho = new QHBoxLayout;
    caminho->addWidget(edCaminho);
    caminho->addWidget(btnAbrir);
    grid->addLayout(caminho, 2, 1, 1, 4);

    edEmpresa = new QLineEdit(dados);
    edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
    edEmpresa->setFixedWidth(60);
    btnEntidade = new QToolButton(dados);
    btnEntidade->setObjectName(QStringLiteral("btnEntidade"));
    btnEntidade->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnEntidade->setToolTip(QStringLiteral("Pesquisa de Empresas"));
    lblNome = new QLabel(dados);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    lblNome->setStyleSheet(QStringLiteral("QLabel { color: #336273; font-weight: bold; }"));
    grid->addWidget(fieldLabel(QStringLiteral(" Entidade Contábil: "), dados), 3, 0);
    auto *empresa = new QHBoxLayout;
    empresa->addWidget(edEmpresa);
    empresa->addWidget(btnEntidade);
    empresa->addWidget(lblNome, 1);
    grid->addLayout(empresa, 3, 1, 1, 4);

    edUnidade = new QLineEdit(dados);
    edUnidade->setObjectName(QStringLiteral("edUnidade"));
    edUnidade->setFixedWidth(100);
    grid->addWidget(fieldLabel(QStringLiteral(" Unidade Gestora: "), dados), 4, 0);
    grid->addWidget(edUnidade, 4, 1, Qt::AlignLeft);

    chINICIAL = new QCheckBox(QStringLiteral("Não Exportar Arquivos Iniciais"), dados);
    chINICIAL->setObjectName(QStringLiteral("chINICIAL"));
    chINICIAL->setToolTip(QStringLiteral("01. ORÇAMENTO\n24. RESTOS INSCRITOS\n29. SALDO INICIAL"));
    chConsolidado = new QCheckBox(QStringLiteral("Exportar Dados Consolidados"), dados);
    chConsolidado->setObjectName(QStringLiteral("chConsolidado"));
    chConsolidado->setChecked(true);
    chElenco = new QCheckBox(QStringLiteral("Exportar Elenco Contábil"), dados);
    chElenco->setObjectName(QStringLiteral("chElenco"));
    auto *checks = new QHBoxLayout;
    checks->addWidget(chINICIAL);
    checks->addSpacing(16);
    checks->addWidget(chConsolidado);
    checks->addSpacing(16);
    checks->addWidget(chElenco);
    checks->addStretch();
    grid->addLayout(checks, 5, 0, 1, 5);
    grid->setColumnStretch(2, 1);

    lblStatus = new QLabel(dados);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setStyleSheet(QStringLiteral("QLabel { color: #8B0000; font-weight: bold; }"));
    grid->addWidget(lblStatus, 6, 0, 1, 5);
    return dados;
}

// What a run shows and is driven by: the status list of its files with the legend of their
// images, the two progress bars, the buttons and the error log.
void SagresPage::buildRunControls(QVBoxLayout *layout)
{
    lstStatus = new QTreeWidget(this);
    lstStatus->setObjectName(QStringLiteral("lstStatus"));
    lstStatus->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Linhas"),
        QStringLiteral("Data"), QStringLiteral("Tamanho")});
    lstStatus->setColumnWidth(0, 330);
    lstStatus->setColumnWidth(1, 75);
    lstStatus->setColumnWidth(2, 90);
    lstStatus->setColumnWidth(3, 99);
    lstStatus->setRootIsDecorated(false);
    lstStatus->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstStatus->setSelectionMode(QAbstractItemView::SingleSelection);
    lstStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstStatus->setIconSize(QSize(18, 18));
    lstStatus->setUniformRowHeights(true);
    layout->addWidget(lstStatus, 1);

    // Legend of the state images.
    auto *legend = new QHBoxLayout;
    // Four legend entries, images 0 to 3 as drawn by imgStatus, each with the caption
    // legendCaption gives for that FileStatus.
    for (int i = 0; i < 4; ++i) {
        auto *image = new QLabel(this);
        image->setObjectName(QStringLiteral("imgLegenda%1").arg(i));
        image->setPixmap(imgStatus(i).pixmap(18, 18));
        auto *caption = new QLabel(legendCaption(FileStatus(i)), this);
        caption->setObjectName(QStringLiteral("lblLegenda%1").arg(i));
        legend->addWidget(image);
        legend->addWidget(caption);
        legend->addSpacing(14);
    }
    legend->addStretch();
    layout->addLayout(legend);

    GParte = new QProgressBar(this);
    GParte->setObjectName(QStringLiteral("GParte"));
    // Both bars start at 0 to 100 and are given new ranges from the run's counts.
    GParte->setRange(0, 100);
    GParte->setValue(0);
    GTodos = new QProgressBar(this);
    GTodos->setObjectName(QStringLiteral("GTodos"));
    GTodos->setRange(0, 100);
    GTodos->setValue(0);
    layout->addWidget(GParte);
    layout->addWidget(GTodos);

    btnGeraArq = new QPushButton(QStringLiteral("Gerar Arquivos"), this);
    btnGeraArq->setObjectName(QStringLiteral("btnGeraArq"));
    btnGeraArq->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    BitParar = new QPushButton(QStringLiteral("Cancelar"), this);
    BitParar->setObjectName(QStringLiteral("BitParar"));
    BitParar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar Erros"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVisualizar->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    btnVisualizar->setVisible(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnVisualizar);
    buttons->addWidget(btnGeraArq);
    buttons->addWidget(BitParar);
    layout->addLayout(buttons);

    // The error log of the run.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The log box stays hidden: it only collects the log text for the error dialog.
    Memo1->setVisible(false);
    layout->addWidget(Memo1);
}

void SagresPage::showSession(
    const QString &mexer, const QString &secretary, const db::ConnectParams &params)
{
    m_exercise = mexer;
    m_params = params;
    pTitulo->setText(QStringLiteral("S A G R E S  -  ") + mexer);
    edNome->setText(secretary);

    // The header as the last run left it.
    try {
        // The saved header replaces the fields. An empty saved name keeps the secretary given by
        // the caller, but the other fields take the saved values even when they are empty.
        const SagresHeader header = MiraxParam(m_context.dataFolder()).readHeader();
        if (!header.nome.isEmpty())
            edNome->setText(header.nome);
        edCPF->setText(header.cpf);
        cbAto->setCurrentText(header.tipo);
        edCaminho->setText(header.caminho);
        edUnidade->setText(header.unidade);
    } catch (const std::exception &e) {
        // A read failure only warns, and the fields keep what was set above.
        m_context.messenger->warning(QStringLiteral("Atenção"), exceptionText(e));
    }
}

int SagresPage::month() const
{
    return chosenMonth(cboMesSAGRES);
}

void SagresPage::cboMesSAGRESChange()
{
    const int m = month();
    // A month of 0 leaves the opening-files box as it is.
    if (m == 0)
        return;
    // The opening files go with January only.
    chINICIAL->setChecked(m != 1);
}

void SagresPage::btnAbrirClick()
{
    const QString folder = m_context.chooseFolder(this, edCaminho->text());
    // A cancelled chooser returns an empty string and leaves the path unchanged. A chosen folder
    // is stored with a separator at its end.
    if (!folder.isEmpty())
        edCaminho->setText(withTrailingSeparator(folder));
}

void SagresPage::btnEntidadeClick()
{
    try {
        // Without an open connection the button does nothing but return focus to edEmpresa.
        if (m_context.connection && m_context.connection->isOpen()) {
            TFrmPesquisaEmpresa lookup(*m_context.connection, this);
            if (lookup.exec() == QDialog::Accepted) {
                edEmpresa->setText(lookup.value(QStringLiteral("EMPRESA")));
                lblNome->setText(lookup.value(QStringLiteral("NOME")));
                // An entity without a UG code keeps the Unidade Gestora already typed and warns
                // the user instead.
                const QString ug = lookup.value(QStringLiteral("CODAUDESP"));
                if (!ug.isEmpty())
                    edUnidade->setText(ug);
                else
                    m_context.messenger->warning(
                        QStringLiteral("Atenção"), sagres::missingManagingUnitText());
            }
        }
    } catch (const db::DbError &e) {
        // Only database errors are caught here; any other exception leaves this method.
        m_context.messenger->error(QStringLiteral("Erro na Base de Dados"), e.message());
    }
    edEmpresa->setFocus();
}

RunInput SagresPage::runInput() const
{
    RunInput in;
    in.month = month();
    in.exercise = m_exercise;
    in.nome = edNome->text();
    in.cpf = edCPF->text();
    in.ato = cbAto->currentText();
    in.caminho = edCaminho->text();
    in.empresa = edEmpresa->text();
    in.unidade = edUnidade->text();
    in.skipInitial = chINICIAL->isChecked();
    in.consolidated = chConsolidado->isChecked();
    in.fullChart = chElenco->isChecked();
    in.saveHeader = true;
    return in;
}

void SagresPage::btnGeraArqClick()
{
    // Only one run at a time: while a thread exists the click is ignored, and m_thread is cleared
    // only in onFinished.
    if (m_thread)
        return;
    RunInput in = runInput();
    try {
        // Finding the data folder may throw, and then no run starts.
        in.dataFolder = m_context.dataFolder();
    } catch (const std::exception &e) {
        m_context.messenger->error(QStringLiteral("TCE-PI"), QString::fromUtf8(e.what()));
        return;
    }

    m_closeAfterRun = false;
    m_lastResult = RunResult();
    // The Job is shared between the page and the thread's function, so it lives until both have
    // let go; the page drops its share in onFinished.
    auto job = std::make_shared<Job>(this, m_table);
    m_job = job;
    // The input and parameters are copied into the function, so later edits of the form do not
    // reach a run in progress.
    const db::ConnectParams params = m_params;
    m_thread = QThread::create([job, in, params] {
        // The run reads the books through a connection of its own: the window's stays free
        // for the user, and a statement of the run can be interrupted alone.
        try {
            db::Connection opened = db::Connection::open(params);
            // The mutex is held only for the hand-over, so shutDown never sees a half-moved
            // connection.
            std::lock_guard lock(job->mutex);
            job->connection = std::move(opened);
            job->connected = true;
        } catch (const db::DbError &e) {
            // On a failed open, the worker shows the error itself and reports a Failed finish, so
            // the page re-enables its buttons as it does after any run.
            job->bridge.show(QStringLiteral("TCE-PI"), e.message(), MessageIcon::Error);
            RunResult failed;
            failed.outcome = RunOutcome::Failed;
            failed.errorMessage = e.message();
            job->bridge.finished(failed);
            return;
        }
        // The whole export runs on this thread and reports through job->bridge.
        job->run.run(in);
        std::lock_guard lock(job->mutex);
        // Closing under the mutex keeps shutDown from cancelling through a handle that is being
        // closed.
        job->connection.close();
        job->connected = false;
    });
    m_thread->setObjectName(QStringLiteral("sagresRun"));
    // The connection is queued, so onFinished runs on the page's thread after the thread's
    // function has returned.
    connect(m_thread, &QThread::finished, this, &SagresPage::onFinished, Qt::QueuedConnection);
    m_thread->start();
}

void SagresPage::BitPararClick()
{
    // Only sets the run's cancel flag. The run stops at its own next check, and the thread then
    // ends normally.
    if (m_job)
        m_job->run.requestCancel();
}

bool SagresPage::cancelRequested() const
{
    return m_job && m_job->run.cancelRequested();
}

void SagresPage::shutDown()
{
    // m_quiet is set first, so a box the cancelled run would show cannot hold the worker waiting
    // for a click.
    m_quiet.store(true);
    if (!m_job)
        return;
    m_job->run.requestCancel();
    std::lock_guard lock(m_job->mutex);
    // Under the mutex, the connection is either not yet opened or fully in place. cancelOperation
    // interrupts a statement that is running.
    if (m_job->connected)
        m_job->connection.cancelOperation();
}

bool SagresPage::stopForClose()
{
    if (!m_thread)
        return false;
    // The page closes later: onFinished sees this flag and sends readyToClose. A true result tells
    // the caller to wait for that signal.
    m_closeAfterRun = true;
    BitPararClick();
    return true;
}

bool SagresPage::waitForRun(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Events are processed so the queued onFinished can run and clear m_thread; otherwise the loop
    // would always wait the full time.
    while (m_thread && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // True once the run has ended within the given time.
    return m_thread == nullptr;
}

void SagresPage::waitForRun()
{
    while (m_thread) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Handles the events still queued after onFinished cleared the thread.
    QCoreApplication::processEvents();
}

void SagresPage::btnVisualizarClick()
{
    db::Connection *connection = m_context.connection;
    const QString exercise = m_exercise;
    TFrmErros dialog(
        Memo1->toPlainText(),
        [connection, exercise] { return readErrorReportHeader(*connection, exercise); }, this);
    dialog.exec();
}

void SagresPage::onFinished()
{
    if (m_thread) {
        // finished has already been emitted, so the wait covers only the thread's last steps.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_job.reset();
    emit runFinished();
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        // A zero timer sends readyToClose after this slot and the receivers of runFinished have
        // returned.
        QTimer::singleShot(0, this, &SagresPage::readyToClose);
    }
}

QIcon SagresPage::imgStatus(int index)
{
    // Each icon is 18 by 18 on a transparent pixmap, the icon size the status list uses.
    QPixmap pix(18, 18);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The 15-pixel disc, inset by 1.5, leaves room for its 1-pixel outline inside the pixmap.
    const QRectF disc(1.5, 1.5, 15, 15);
    QPen mark(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Index 0 is incorrect data, 1 is generated and 2 is being filled. Any other index, such as
    // the legend's 3, draws the grey nothing-found disc.
    switch (index) {
    case 0: // incorrect data: red disc with a cross
        p.setPen(QPen(QColor(0x8B, 0x10, 0x10), 1));
        p.setBrush(QColor(0xD9, 0x30, 0x25));
        p.drawEllipse(disc);
        p.setPen(mark);
        p.drawLine(QPointF(6, 6), QPointF(12, 12));
        p.drawLine(QPointF(12, 6), QPointF(6, 12));
        break;
    case 1: // generated: green disc with a tick
        p.setPen(QPen(QColor(0x1B, 0x5E, 0x20), 1));
        p.setBrush(QColor(0x3C, 0xA5, 0x3C));
        p.drawEllipse(disc);
        p.setPen(mark);
        p.drawPolyline(QPolygonF({QPointF(5, 9.5), QPointF(8, 12.5), QPointF(13, 6)}));
        break;
    case 2: // being filled: amber disc with an hourglass bar
        p.setPen(QPen(QColor(0x9A, 0x6B, 0x00), 1));
        p.setBrush(QColor(0xF2, 0xB1, 0x1B));
        p.drawEllipse(disc);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(5.5, 9), 1.5, 1.5);
        p.drawEllipse(QPointF(9, 9), 1.5, 1.5);
        p.drawEllipse(QPointF(12.5, 9), 1.5, 1.5);
        break;
    default: // nothing found: grey disc with a dash
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        p.setBrush(QColor(0xA8, 0xA8, 0xA8));
        p.drawEllipse(disc);
        p.setPen(mark);
        p.drawLine(QPointF(5.5, 9), QPointF(12.5, 9));
        break;
    }
    p.end();
    return QIcon(pix);
}

} // namespace mirax::sagres
