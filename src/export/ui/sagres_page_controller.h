#pragma once
// The SAGRES page of the main window driving the monthly run: "Gerar Arquivos" starts the run
// on a worker thread with a connection of its own, so the window stays responsive and its
// progress bars move while a long statement runs; "Cancelar" asks the run to stop after the
// file in progress; "Visualizar Erros" opens the error report. Closing the window during a
// run cancels it, lets the current file finish, then closes.

#include "app/database.h"
#include "export/sagres_run.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
class QTreeWidgetItem;
class TFrmPrincipal;

namespace mirax::sagres {

class SagresPageController : public QObject
{
    Q_OBJECT
public:
    // connectParams gives the parameters of the window's database for the worker's own
    // connection; when it gives an empty database the worker uses the window's connection.
    SagresPageController(TFrmPrincipal *window, std::function<db::ConnectParams()> connectParams,
                         FileTable table = standardFileTable());
    ~SagresPageController() override;

    void btnGeraArqClick();
    void BitPararClick();
    void btnVisualizarClick();

    bool isRunning() const { return m_thread != nullptr; }
    // Blocks (processing events) until the run in progress has ended.
    void waitForRun();
    // The same for at most `milliseconds`; true when no run is left.
    bool waitForRun(int milliseconds);
    // The program is ending (SIGTERM): the run stops without a message, its staged files are
    // dropped, and the statement it runs is interrupted.
    void shutDown();
    // The files a run writes (tests narrow it).
    void setFileTable(FileTable table) { m_table = std::move(table); }
    // The result of the last run that ended.
    const RunResult &lastResult() const { return m_lastResult; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void runFinished();

private:
    class Bridge;
    void onFinished();

    QPointer<TFrmPrincipal> m_window;
    std::function<db::ConnectParams()> m_connectParams;
    FileTable m_table;
    QThread *m_thread = nullptr;
    std::mutex m_runMutex;
    SagresRun *m_run = nullptr; // the worker's run, while it exists (guarded by m_runMutex)
    db::Connection *m_runConnection = nullptr; // its connection (guarded by m_runMutex)
    std::atomic<bool> m_quiet {false};
    std::atomic<bool> m_cancelRequested{false};
    bool m_closeAfterRun = false;
    RunResult m_lastResult;
    QTreeWidgetItem *m_current = nullptr; // ilst: the status row of the file being written
};

} // namespace mirax::sagres
