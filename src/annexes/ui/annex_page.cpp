/*
 * The annexes page: a month box, an entity box, fund-link edits and the catalogue list. A left
 * click on the list goes to lstMunicipaisClick, which checks the month, decides whether the
 * fund-link box shows, and then calls runAnnex. runAnnex defaults to runRow, which opens the
 * option dialog of I, II, VII, IX or XVI, or else builds the annex with its default options and
 * shows it through showAnnex. selection() combines the month, the session value set by
 * showSession, the entity chosen in cboEnt and the fund-link edits. It is passed to the dialogs as
 * a function, so each reads the page at the time it prints. SalvarTodosClick writes the month's
 * whole pack to a folder while a progress dialog runs.
 */
#include "annexes/ui/annex_page.h"

#include "annexes/annex_catalogue.h"
#include "annexes/annex_pack.h"
#include "annexes/ui/annex_dialogs.h"
#include "annexes/ui/cash_payment_dialogs.h"
#include "annexes/ui/frm_aguarde.h"
#include "annexes/ui/frm_anexo_xvi.h"
#include "annexes/ui/lookup_dialogs.h"
#include "base/messages.h"
#include "base/ui/gui_messenger.h"
#include "base/ui/month_box.h"
#include "base/ui/window_fit.h"
#include "report/layout.h"
#include "report/ui/report_preview.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>

namespace mirax::annexes {

namespace {

// Draws a 16×16 rounded square in the fill colour with a white bold mark, and uses it as the icon
// of a catalogue row.
QIcon dot(const QColor &fill, const QString &mark)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    p.setPen(fill.darker(140));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, mark);
    return QIcon(pm);
}

} // namespace

void showAnnex(const AnnexOutput &annex, Messenger &messenger, QWidget *parent)
{
    // An annex that produced no report shows its own message instead of a preview.
    if (annex.noReport) {
        messenger.show(annex.noReport->title, annex.noReport->text, annex.noReport->icon);
        return;
    }
    // Without a GUI the report is rendered only to find out whether it has pages; there is no
    // preview, only a warning when nothing came out.
    if (GuiMessenger::headless()) {
        const report::RenderedReport pages = report::render(annex.report);
        if (pages.noReport)
            messenger.warning(QStringLiteral("Atenção"), pages.message);
        return;
    }
    report::previewReport(annex.report, parent, annex.sheet, annex.report.title, &messenger);
}

QIcon catalogueIconImage(int index)
{
    // Only indexes 0 and 3 have their own icons; every other index returned by catalogueIcon gets
    // the grey dash.
    switch (index) {
    case 0:
        return dot(QColor(0x2E, 0x8B, 0x57), QStringLiteral("R")); // printed here
    case 3:
        return dot(QColor(0x33, 0x62, 0x73), QStringLiteral("C")); // module CONTAS
    default:
        return dot(QColor(0xA0, 0xA0, 0xA0), QStringLiteral("-")); // not available
    }
}

QIcon usedRowImage()
{
    return dot(QColor(0xE0, 0x9B, 0x1E), QStringLiteral("\u2713"));
}

AnnexPage::AnnexPage(Context context, QWidget *parent)
    : QWidget(parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("ANEXOS2005"));
    // runAnnex and chooseFolder are replaceable members. These defaults run the row and ask for a
    // folder with the directory dialog.
    runAnnex = [this](int row) { runRow(row); };
    chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(
            window(), QStringLiteral("Salvar Todos em PDF"), QDir::homePath());
    };
    // buildControls has to come first, because fillCatalogue uses GVin, BitBtn2, lstMunicipais and
    // the layout that buildControls creates.
    buildControls();
    fillCatalogue();
}

void AnnexPage::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;

    CBMES = new QComboBox(this);
    CBMES->setObjectName(QStringLiteral("CBMES"));
    fillMonthBox(CBMES);
    CBMES->setMinimumWidth(150);

    cboEnt = new QComboBox(this);
    cboEnt->setObjectName(QStringLiteral("cboEnt"));
    cboEnt->setMinimumWidth(320);

    GVin = new QGroupBox(this);
    GVin->setObjectName(QStringLiteral("GVin"));
    auto *vin = new QHBoxLayout(GVin);
    vin->setContentsMargins(6, 2, 6, 2);
    VGRUPO = new QLineEdit(GVin);
    VGRUPO->setObjectName(QStringLiteral("VGRUPO"));
    VGRUPO->setInputMask(QStringLiteral("999"));
    VGRUPO->setFixedWidth(44);
    startTypingAtFirstFreePosition(VGRUPO);
    VCODIGO = new QLineEdit(GVin);
    VCODIGO->setObjectName(QStringLiteral("VCODIGO"));
    VCODIGO->setInputMask(QStringLiteral("999"));
    VCODIGO->setFixedWidth(44);
    startTypingAtFirstFreePosition(VCODIGO);
    BitBtn2 = new QToolButton(GVin);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setText(QStringLiteral("..."));
    vin->addWidget(fieldLabel(QStringLiteral("Vínculo"), GVin));
    vin->addWidget(VGRUPO);
    vin->addWidget(VCODIGO);
    vin->addWidget(BitBtn2);
    // Shown by the annexes that take a fund link. Hidden, it keeps its room: the catalogue
    // under it must not move between two clicks.
    QSizePolicy keepRoom = GVin->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    GVin->setSizePolicy(keepRoom);
    GVin->setVisible(false);

    top->addWidget(fieldLabel(QStringLiteral("Mês de Referência:"), this));
    top->addWidget(CBMES);
    top->addSpacing(12);
    top->addWidget(fieldLabel(QStringLiteral("Entidade:"), this));
    top->addWidget(cboEnt);
    top->addSpacing(12);
    top->addWidget(GVin);
    top->addStretch();
    layout->addLayout(top);

    lstMunicipais = new QTreeWidget(this);
    lstMunicipais->setObjectName(QStringLiteral("lstMunicipais"));
    lstMunicipais->setHeaderLabels({QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVOS")});
    lstMunicipais->setColumnWidth(0, 150);
    lstMunicipais->setColumnWidth(1, 500);
    lstMunicipais->setRootIsDecorated(false);
    lstMunicipais->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstMunicipais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstMunicipais->setFont(QFont(QStringLiteral("Courier New"), 9));
    layout->addWidget(lstMunicipais, 1);

    // The entity used in selection() changes only through this slot. showSession blocks it while
    // it refills the box.
    connect(cboEnt, &QComboBox::currentIndexChanged, this, &AnnexPage::cboEntChange);
}

void AnnexPage::fillCatalogue()
{
    QTreeWidget *list = lstMunicipais;
    list->clear();
    list->setIconSize(QSize(16, 16));
    const auto &rows = catalogueRows();
    for (int i = 0; i < int(rows.size()); ++i) {
        auto *item
            = new QTreeWidgetItem(list, {rows[size_t(i)].anexo, rows[size_t(i)].demonstrativo});
        item->setIcon(0, catalogueIconImage(catalogueIcon(i)));
        item->setData(0, Qt::UserRole, i);
    }
    // The fund-link box shows until the first click decides for the annex chosen.
    GVin->setVisible(true);
    // Mouse events on a tree widget arrive at its viewport, not at the widget itself, so the
    // filter is installed there.
    list->viewport()->installEventFilter(this);
    connect(BitBtn2, &QToolButton::clicked, this, &AnnexPage::BitBtn2Click);
    // The month's pack, under the catalogue.
    btnSalvarTodos = new QPushButton(QStringLiteral("Salvar Todos em PDF..."), this);
    btnSalvarTodos->setObjectName(QStringLiteral("btnSalvarTodos"));
    // The cast depends on buildControls having set a QVBoxLayout on this widget. The button goes
    // directly below the list.
    auto *box = static_cast<QBoxLayout *>(layout());
    box->insertWidget(box->indexOf(list) + 1, btnSalvarTodos, 0, Qt::AlignRight);
    connect(btnSalvarTodos, &QPushButton::clicked, this, &AnnexPage::SalvarTodosClick);
}

void AnnexPage::showSession(const QString &mexer, const std::vector<Entity> &entities)
{
    m_mexer = mexer;
    // The blocker keeps cboEntChange from running while the box is refilled. m_entity is then
    // reset to an empty Entity, and it stays empty until the box's index changes, even though the
    // first entity is displayed.
    const QSignalBlocker block(cboEnt);
    cboEnt->clear();
    for (const Entity &e : entities)
        cboEnt->addItem(e.boxText(), QVariant::fromValue(e));
    cboEnt->setCurrentIndex(0);
    m_entity = Entity {};
}

void AnnexPage::cboEntChange()
{
    const QVariant chosen = cboEnt->currentData();
    // An item without Entity data leaves the previous entity in place.
    if (chosen.canConvert<Entity>())
        m_entity = chosen.value<Entity>();
}

bool AnnexPage::eventFilter(QObject *watched, QEvent *event)
{
    // Every click on the list counts, also one on empty space (it asks for the month first).
    // The event's type first: the filter also sees the list's events while the window is
    // being destroyed, when its members may no longer be read.
    if (event->type() == QEvent::MouseButtonRelease && watched == lstMunicipais->viewport()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A click on empty space falls back to the current item, which can be null when no row has
        // been selected yet.
        QTreeWidgetItem *item
            = lstMunicipais->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        lstMunicipaisClick(item ? item : lstMunicipais->currentItem());
    }
    return QWidget::eventFilter(watched, event);
}

AnnexSelection AnnexPage::selection() const
{
    return annexSelection(chosenMonth(CBMES), m_mexer, m_entity, VGRUPO->text(), VCODIGO->text());
}

void AnnexPage::lstMunicipaisClick(QTreeWidgetItem *item)
{
    Messenger &msg = messenger();
    // An index of -1 means no month has been chosen. Nothing runs, and the fund-link box keeps its
    // state.
    if (CBMES->currentIndex() < 0) {
        msg.info(QStringLiteral("Atenção"), chooseMonthText());
        CBMES->setFocus();
        return;
    }
    // The box is hidden on every click and shown again only for rows marked showsFundLink, so it
    // always reflects the last row clicked.
    GVin->setVisible(false);
    // When there is no item nothing runs and no row is marked.
    if (!item)
        return;
    const int row = item->data(0, Qt::UserRole).toInt();
    const CatalogueRow &r = catalogueRows().at(size_t(row));
    switch (r.kind) {
    case CatalogueRow::Kind::Elsewhere:
    case CatalogueRow::Kind::NotAvailable:
        msg.info(reportsCaption(), r.message);
        break;
    default:
        if (!catalogueRowBuilt(row)) {
            msg.info(reportsCaption(), inDevelopmentText());
            break;
        }
        // Anexo III warns by itself when an entity is chosen before 2007 (its declaration).
        if (r.showsFundLink)
            GVin->setVisible(true);
        {
            // The wait window belongs to this block, so it is destroyed when runAnnex returns or
            // throws.
            std::unique_ptr<Tfrmaguarde> wait;
            if (r.waitWindow) {
                wait = std::make_unique<Tfrmaguarde>(window());
                if (const AnnexEntry *e = findAnnex(r.numeral))
                    wait->setNote(e->waitNote);
                wait->showNow();
            }
            // Errors in a row are shown here and do not escape the click; the row is still marked
            // afterwards.
            try {
                runAnnex(row);
            } catch (const db::DbError &e) {
                msg.error(QStringLiteral("Erro"), e.message());
            } catch (const std::exception &e) {
                msg.error(QStringLiteral("Erro"), exceptionText(e));
            }
        }
        break;
    }
    // The rows used since the program started are marked.
    item->setIcon(1, usedRowImage());
}

void AnnexPage::runRow(int row)
{
    const CatalogueRow &r = catalogueRows().at(size_t(row));
    // The dialogs keep this lambda and call it when they print, so it reads the page's current
    // state and not a copy taken now.
    const auto source = [this] { return selection(); };
    if (r.numeral == QLatin1String("I")) {
        TfrmAnexo_I_Novo dialog(connection(), messenger(), source, window());
        dialog.exec();
    } else if (r.numeral == QLatin1String("II")) {
        TFAnexo_II_Novo dialog(connection(), messenger(), source, window());
        dialog.exec();
    } else if (r.numeral == QLatin1String("VII")) {
        TFrmAnexo_VII_novo dialog(connection(), messenger(), source, window());
        dialog.exec();
    } else if (r.numeral == QLatin1String("IX")) {
        TFAnexo_IX dialog(connection(), messenger(), source, window());
        dialog.exec();
    } else if (r.numeral == QLatin1String("XVI")) {
        TFrmAnexo_XVI_Res1605 dialog(connection(), messenger(), source, window());
        dialog.exec();
    } else if (const AnnexEntry *e = findAnnex(r.numeral)) {
        // The other annexes read the selection once and run with their default options, without
        // asking the user anything.
        const AnnexOutput out
            = e->build(connection(), selection(), e->defaultOptions(), messenger());
        showAnnex(out, messenger(), window());
    }
}

void AnnexPage::SalvarTodosClick()
{
    Messenger &msg = messenger();
    if (CBMES->currentIndex() < 0) {
        msg.info(QStringLiteral("Atenção"), chooseMonthText());
        CBMES->setFocus();
        return;
    }
    // When chooseFolder is not set, or the user cancels the folder dialog, the folder is empty and
    // nothing happens.
    const QString folder = chooseFolder ? chooseFolder() : QString();
    if (folder.isEmpty())
        return;
    // This guards against starting a second pack while one is running, since the window keeps
    // processing events during writeAnnexPack.
    if (m_packing)
        return;
    PackRun run;
    run.selection = selection();
    run.folder = folder;
    // Nothing has been written before the user confirms.
    if (!msg.ask(reportsCaption(), packConfirmationText(run.selection, folder)))
        return;
    // The annexes run side by side on workers, each with a connection of its own.
    if (m_context.connectParams && !m_context.connectParams->database.isEmpty()) {
        const db::ConnectParams params = *m_context.connectParams;
        run.openConnection = [params] { return db::Connection::open(params); };
    }

    QProgressDialog progress(
        QStringLiteral("Gerando os anexos..."), QStringLiteral("Cancelar"), 0, 1, window());
    progress.setWindowTitle(QStringLiteral("Salvar Todos em PDF"));
    keepCaptionWhole(&progress);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // The annexes run without questions (each takes its defaults) and without messages; what
    // became of each is listed at the end. The window keeps painting while they run; Cancel
    // starts no further annex and lets the running ones finish.
    bool stopping = false;
    // The built-in cancel() slot would reset and hide the dialog, so it is disconnected. Cancel
    // then only sets stopping and changes the label. wasCanceled may therefore stay false, which
    // is why the check below also looks at stopping.
    QObject::disconnect(&progress, &QProgressDialog::canceled, &progress, &QProgressDialog::cancel);
    connect(&progress, &QProgressDialog::canceled, &progress, [&progress, &stopping] {
        stopping = true;
        progress.setLabelText(QStringLiteral("Cancelando: aguardando os anexos em andamento..."));
    });
    // Returning false tells the pack not to start the next annex. The label stops changing once
    // stopping is set, so the cancel text remains visible.
    run.beforeAnnex = [this, &progress, &stopping](int done, int total, const QString &anexo) {
        progress.setMaximum(total);
        progress.setValue(done);
        if (!stopping)
            progress.setLabelText(QStringLiteral("Gerando o %1...").arg(anexo));
        if (packProgressHook)
            packProgressHook(&progress, done);
        return !progress.wasCanceled() && !stopping;
    };
    // Updates the bar as each annex finishes, including annexes that were still running when
    // Cancel was pressed.
    run.afterAnnex = [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
    };
    PackResult result;
    {
        // m_packing is restored when the block ends, including on the early returns from the catch
        // clauses.
        const QScopedValueRollback<bool> packing(m_packing, true);
        try {
            result = writeAnnexPack(connection(), run);
        } catch (const db::DbError &e) {
            msg.error(QStringLiteral("Erro"), e.message());
            return;
        } catch (const std::exception &e) {
            msg.error(QStringLiteral("Erro"), exceptionText(e));
            return;
        }
    }
    progress.close();
    // A folder error replaces the per-annex report, and no list is shown.
    if (!result.folderError.isEmpty()) {
        msg.error(QStringLiteral("Erro"), result.folderError);
        return;
    }
    QStringList lines;
    for (const PackLine &l : result.lines)
        lines << l.text();
    if (result.cancelled)
        lines << QStringLiteral("Cancelado: os anexos seguintes não foram gerados.");
    // Worked example: folder C:/out with two lines gives "Pasta: C:\out", a blank line, then the
    // two lines, with native separators on Windows.
    const QString text = QStringLiteral("Pasta: %1\n\n%2")
                             .arg(QDir::toNativeSeparators(folder), lines.join(QLatin1Char('\n')));
    // If any annex failed the summary is shown as a warning; otherwise it is shown as information.
    if (result.anyFailed())
        msg.warning(reportsCaption(), text);
    else
        msg.info(reportsCaption(), text);
}

void AnnexPage::BitBtn2Click()
{
    TFrmPesquisaVinculo lookup(connection(), messenger(), window());
    // Both fund-link edits are filled only when the lookup is accepted; cancelling leaves them as
    // they were.
    if (lookup.exec() == QDialog::Accepted) {
        VGRUPO->setText(lookup.value(QStringLiteral("vingrupo")));
        VCODIGO->setText(lookup.value(QStringLiteral("vincodigo")));
    }
}

} // namespace mirax::annexes
