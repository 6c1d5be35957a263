/*
 * Drives the main window's SAGRES run. btnGeraArqClick reads the run's input from the window's
 * controls and starts a worker thread, which opens its own connection or borrows the window's and
 * runs SagresRun. The worker reports through a Bridge: progress changes are posted to the
 * controller's thread as queued calls, and messages and questions block the worker until the
 * window's messenger returns. Cancel, shut-down and a held-back close reach the run through m_run,
 * which the worker publishes under m_runMutex only while the run exists. When the thread ends,
 * onFinished deletes it on the controller's thread and closes the window if a close was held back.
 */
#include "export/ui/sagres_page_controller.h"

#include "app/ui/column_fit.h"
#include "app/ui/frm_principal.h"
#include "export/ui/frm_erros.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

namespace mirax::sagres {

// Lives on the worker thread: forwards the run's progress to the window (queued) and its
// messages to the window's messenger (waiting for the user's OK, as a modal box does).
class SagresPageController::Bridge : public RunObserver, public Messenger
{
public:
    explicit Bridge(SagresPageController *c) : m_c(c), m_window(c->m_window) {}

    // Messenger
    void show(const QString &title, const QString &text, MessageIcon icon) override
    {
        if (m_c->m_quiet.load()) // the program is ending: no box waits for a click
            return;
        // The window is checked inside the lambda, on the main thread, so a message that arrives
        // after the window is gone is dropped. The blocking call keeps the worker waiting until
        // the box is dismissed.
        QPointer<TFrmPrincipal> w = m_window;
        QMetaObject::invokeMethod(
            qApp,
            [w, title, text, icon] {
                if (w)
                    w->messenger().show(title, text, icon);
            },
            Qt::BlockingQueuedConnection);
    }
    bool ask(const QString &title, const QString &text) override
    {
        QPointer<TFrmPrincipal> w = m_window;
        bool answer = false;
        // Capturing answer by reference works only because the call blocks until the lambda has
        // run. A window that is gone answers false.
        QMetaObject::invokeMethod(
            qApp, [w, title, text, &answer] { answer = w && w->messenger().ask(title, text); },
            Qt::BlockingQueuedConnection);
        return answer;
    }

    // RunObserver
    void cleared() override
    {
        // The list's items are deleted here, so m_current is cleared with them; otherwise a later
        // fileFinished would write to a deleted row.
        post([](SagresPageController *c, TFrmPrincipal *w) {
            w->lstStatus->clear();
            c->m_current = nullptr;
            w->GParte->setValue(0);
            w->GTodos->setValue(0);
            w->lblStatus->clear();
            w->btnVisualizar->setVisible(false);
            w->Memo1->clear();
            w->setParar(false);
        });
    }
    void started() override
    {
        post([](SagresPageController *, TFrmPrincipal *w) {
            w->btnGeraArq->setEnabled(false);
            w->btnVisualizar->setEnabled(false);
        });
    }
    void fileCount(int count) override
    {
        post([count](SagresPageController *, TFrmPrincipal *w) {
            // A range of 0..0 would turn the bar into a busy indicator, so a run with no files
            // still gets a range of 0..1 and shows an empty bar.
            w->GTodos->setRange(0, std::max(count, 1));
            w->GTodos->setValue(0);
        });
    }
    void fileStarted(int, const QString &listName, const QString &caption) override
    {
        post([listName, caption](SagresPageController *c, TFrmPrincipal *w) {
            // ESCREVE_ESTATUS (name, "2")
            auto *item = new QTreeWidgetItem(w->lstStatus, QStringList{listName});
            item->setIcon(0, TFrmPrincipal::imgStatus(2));
            // A long file name is shown whole: the column only grows.
            fitColumnToValues(
                w->lstStatus, w->lstStatus->header(), 0, w->lstStatus->columnWidth(0));
            // m_current is read and written only inside posted lambdas, all on the controller's
            // thread, so it needs no lock.
            c->m_current = item;
            w->lstStatus->scrollToItem(item);
            w->lblStatus->setText(caption);
        });
    }
    void rowsFound(int count) override
    {
        // m_rows and m_sent are used only on the worker thread, by rowProgress, and are never
        // posted.
        m_rows = count;
        m_sent = 0;
        post([count](SagresPageController *, TFrmPrincipal *w) {
            w->GParte->setRange(0, std::max(count, 1));
            w->GParte->setValue(0);
        });
    }
    void rowsStreaming() override
    {
        // -1 marks a file without a row total; rowProgress then posts nothing.
        m_rows = -1;
        m_sent = 0;
        // No total: the bar shows that work goes on.
        post([](SagresPageController *, TFrmPrincipal *w) {
            // Qt shows a 0..0 range as a busy indicator.
            w->GParte->setRange(0, 0);
            w->GParte->setValue(0);
        });
    }
    void rowProgress(int done) override
    {
        if (m_rows < 0)
            return;
        // A bar has only so many pixels: a hundred steps per file are plenty.
        const int step = std::max(1, m_rows / 100);
        // For example, 25,000 rows give a step of 250, so posts happen at 250, 500 and so on, and
        // always at done == 25,000. With 50 rows the step is 1 and every row is posted.
        if (done != m_rows && done - m_sent < step)
            return;
        m_sent = done;
        post([done](SagresPageController *, TFrmPrincipal *w) { w->GParte->setValue(done); });
    }
    void fileFinished(const FileResult &r, int filesDone) override
    {
        post([r, filesDone](SagresPageController *c, TFrmPrincipal *w) {
            QTreeWidgetItem *item = c->m_current;
            // No row exists when fileFinished arrives without a fileStarted since the last clear.
            if (item) {
                item->setIcon(0, TFrmPrincipal::imgStatus(r.image));
                // Rows with image 0 or 1 get the line count, date and size columns; other images
                // leave them empty.
                if (r.image == 0 || r.image == 1) {
                    item->setText(1, QString::number(r.lines));
                    item->setText(2, r.date);
                    item->setText(3, r.size);
                }
            }
            // A streamed file's bar had no total: it ends full.
            if (w->GParte->maximum() == 0) {
                // A maximum of 0 comes only from rowsStreaming, because the other range setters
                // use at least 1.
                w->GParte->setRange(0, 1);
                w->GParte->setValue(1);
            }
            // GTodos counts the files done against the range that fileCount set.
            w->GTodos->setValue(filesDone);
        });
    }
    void logAppended(const QStringList &lines) override
    {
        post([lines](SagresPageController *, TFrmPrincipal *w) {
            for (const QString &line : lines)
                w->Memo1->appendPlainText(line);
        });
    }
    void finished(const RunResult &result) override
    {
        post([result](SagresPageController *c, TFrmPrincipal *w) {
            w->GParte->setValue(0);
            w->GTodos->setValue(0);
            w->lblStatus->clear();
            w->btnGeraArq->setEnabled(true);
            w->BitParar->setEnabled(true);
            w->btnVisualizar->setEnabled(true);
            w->btnVisualizar->setVisible(result.outcome == RunOutcome::CompletedWithErrors);
            // This lambda is queued before the thread's finished signal, and both go to the
            // controller's thread, so m_lastResult is set before onFinished emits runFinished.
            c->m_lastResult = result;
            QWidget *focus = nullptr;
            // The field named by the result gets the focus, so the user lands on the value to
            // correct; None leaves the focus where it is.
            switch (result.focus) {
            case FocusField::Month: focus = w->cboMesSAGRES; break;
            case FocusField::Nome: focus = w->edNome; break;
            case FocusField::Cpf: focus = w->edCPF; break;
            case FocusField::Ato: focus = w->cbAto; break;
            case FocusField::Caminho: focus = w->edCaminho; break;
            case FocusField::Empresa: focus = w->edEmpresa; break;
            case FocusField::Unidade:
                focus = w->edUnidade;
                break;
            case FocusField::None: break;
            }
            if (focus)
                focus->setFocus();
        });
    }

private:
    template<typename F>
    void post(F fn)
    {
        SagresPageController *c = m_c;
        QPointer<TFrmPrincipal> w = m_window;
        // Each call is queued to the controller's thread with a copy of fn. The window is checked
        // when the lambda runs, not when it is posted.
        QMetaObject::invokeMethod(
            c,
            [c, w, fn] {
                if (w)
                    fn(c, w.data());
            },
            Qt::QueuedConnection);
    }

    SagresPageController *m_c;
    QPointer<TFrmPrincipal> m_window;
    int m_rows = 0;
    int m_sent = 0;
};

// Parented to the window, so the controller is destroyed with it. The event filter lets
// eventFilter hold back the window's close during a run.
SagresPageController::SagresPageController(TFrmPrincipal *window,
                                           std::function<db::ConnectParams()> connectParams,
                                           FileTable table)
    : QObject(window)
    , m_window(window)
    , m_connectParams(std::move(connectParams))
    , m_table(std::move(table))
{
    setObjectName(QStringLiteral("sagresPage"));
    connect(window->btnGeraArq, &QPushButton::clicked, this,
            &SagresPageController::btnGeraArqClick);
    connect(window->BitParar, &QPushButton::clicked, this, &SagresPageController::BitPararClick);
    connect(window->btnVisualizar, &QPushButton::clicked, this,
            &SagresPageController::btnVisualizarClick);
    window->installEventFilter(this);
}

SagresPageController::~SagresPageController()
{
    if (m_thread) {
        // The worker may be blocked in a BlockingQueuedConnection that needs this thread's events,
        // so plain wait() could deadlock. Events are processed between 20 ms waits until the
        // worker ends.
        BitPararClick();
        // The worker may be waiting for a message box on this thread.
        while (!m_thread->wait(20))
            QCoreApplication::processEvents();
        delete m_thread;
        m_thread = nullptr;
    }
}

void SagresPageController::btnGeraArqClick()
{
    // Only one run at a time; clicks during a run, or after the window is gone, are ignored.
    if (m_thread || !m_window)
        return;
    TFrmPrincipal *w = m_window;

    RunInput in;
    const int index = w->cboMesSAGRES->currentIndex();
    // The month is the number in the first two characters of the combo's text: text starting with
    // "03" gives 3. With no selection (index -1) the month is 0.
    in.month = index < 0 ? 0 : w->cboMesSAGRES->currentText().left(2).toInt();
    in.exercise = w->mexer();
    in.nome = w->edNome->text();
    in.cpf = w->edCPF->text();
    in.ato = w->cbAto->currentText();
    in.caminho = w->edCaminho->text();
    in.empresa = w->edEmpresa->text();
    in.unidade = w->edUnidade->text();
    in.skipInitial = w->chINICIAL->isChecked();
    in.consolidated = w->chConsolidado->isChecked();
    in.fullChart = w->chElenco->isChecked();
    in.saveHeader = true;
    // dataFolder may throw; the error is shown and no thread is started.
    try {
        in.dataFolder = w->dataFolder();
    } catch (const std::exception &e) {
        w->messenger().error(QStringLiteral("TCE-PI"), QString::fromUtf8(e.what()));
        return;
    }
    // With no provider the parameters are empty, so the worker falls back to the window's
    // connection.
    const db::ConnectParams params = m_connectParams ? m_connectParams() : db::ConnectParams();

    // The flag is reset before the thread exists, so a cancel left over from the last run cannot
    // stop this one.
    m_cancelRequested.store(false);
    m_closeAfterRun = false;
    m_lastResult = RunResult();
    // The table and the input are copied into the lambda, so setFileTable or edits during the run
    // do not affect the worker.
    FileTable table = m_table;
    m_thread = QThread::create([this, in, params, table] {
        Bridge bridge(this);
        // The worker's own connection lives on the worker's stack and is closed when the lambda
        // returns.
        std::optional<db::Connection> own;
        db::Connection *connection = nullptr;
        try {
            if (!params.database.isEmpty()) {
                own.emplace(db::Connection::open(params));
                connection = &*own;
            } else if (m_window) {
                connection = &m_window->Conexao();
            }
        } catch (const db::DbError &e) {
            // An open failure is shown through the bridge, which blocks until it is dismissed,
            // then the run reports Failed below.
            bridge.show(QStringLiteral("TCE-PI"), e.message(), MessageIcon::Error);
        }
        // Without a connection the Failed result still goes through finished, so the buttons are
        // re-enabled and the thread's end reaches onFinished.
        if (!connection) {
            RunResult failed;
            failed.outcome = RunOutcome::Failed;
            bridge.finished(failed);
            return;
        }
        SagresRun run(*connection, bridge, &bridge, table);
        {
            std::lock_guard lock(m_runMutex);
            m_run = &run;
            m_runConnection = connection;
            // BitPararClick stores the flag before taking the lock, so either it finds m_run here
            // or this check finds the flag; a cancel pressed before this point is not lost.
            if (m_cancelRequested.load()) // "Cancelar" before the run got going
                run.requestCancel();
        }
        run.run(in);
        // m_run is cleared under the lock before run goes out of scope, so BitPararClick and
        // shutDown never call a destroyed run.
        std::lock_guard lock(m_runMutex);
        m_run = nullptr;
        m_runConnection = nullptr;
    });
    m_thread->setObjectName(QStringLiteral("sagresRun"));
    // Queued, so onFinished runs on the controller's thread, where m_thread is owned.
    connect(m_thread, &QThread::finished, this, &SagresPageController::onFinished,
            Qt::QueuedConnection);
    m_thread->start();
}

void SagresPageController::BitPararClick()
{
    m_cancelRequested.store(true);
    std::lock_guard lock(m_runMutex);
    if (m_run)
        m_run->requestCancel();
}

void SagresPageController::shutDown()
{
    // m_quiet is set first, so messages the cancelled run sends are dropped instead of waiting for
    // a click. cancelOperation interrupts the statement on the run's connection.
    m_quiet.store(true);
    m_cancelRequested.store(true);
    std::lock_guard lock(m_runMutex);
    if (m_run)
        m_run->requestCancel();
    if (m_runConnection)
        m_runConnection->cancelOperation();
}

bool SagresPageController::waitForRun(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // m_thread is cleared only by onFinished, which runs from the events processed here. With 1000
    // ms and a run still going, the function returns false after about a second.
    while (m_thread && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return m_thread == nullptr;
}

void SagresPageController::btnVisualizarClick()
{
    if (!m_window)
        return;
    TFrmPrincipal *w = m_window;
    const QString exercise = w->mexer();
    TFrmErros dialog(
        w->Memo1->toPlainText(),
        [w, exercise] { return readErrorReportHeader(w->Conexao(), exercise); }, w);
    dialog.exec();
}

void SagresPageController::onFinished()
{
    if (m_thread) {
        // wait() makes sure the thread has fully returned before it is deleted.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    emit runFinished();
    if (m_closeAfterRun && m_window)
        QTimer::singleShot(0, m_window.data(), &QWidget::close);
}

void SagresPageController::waitForRun()
{
    while (m_thread) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // One more pass of events after the run has ended.
    QCoreApplication::processEvents();
}

bool SagresPageController::eventFilter(QObject *watched, QEvent *event)
{
    // The event's type first: the filter also sees the window's events while it is being
    // destroyed, when it is no longer a TFrmPrincipal that m_window may be read as.
    if (event->type() == QEvent::Close && m_thread && watched == m_window) {
        // Closing during a run: the run stops after the file in progress, then the window
        // closes.
        event->ignore();
        // onFinished closes the window once the run has ended.
        m_closeAfterRun = true;
        BitPararClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mirax::sagres
