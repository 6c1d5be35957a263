#pragma once
// The SAGRES page (`tabGera`): the month, the header of the submission, the options, the status
// list with its legend and bars, and the buttons that drive the monthly run. "Gerar Arquivos"
// runs it on a worker thread with a database connection of its own, so the window stays
// responsive and its bars move while a long statement runs; "Cancelar" asks the run to stop
// after the file in progress; "Visualizar Erros" opens the error report.
//
// The page owns its controls and knows nothing of the window that holds it: the window gives
// it the exercise, the session's connection parameters and the header of the last run.

#include "base/db/database.h"
#include "base/messages.h"
#include "export/sagres_run.h"

#include <QIcon>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QTreeWidgetItem;

namespace mirax::sagres {

class SagresPage : public QWidget
{
    Q_OBJECT
public:
    struct Context
    {
        mirax::Messenger *messenger = nullptr;
        // The window's connection, on this thread: the entity lookup and the error report's
        // header read it. The run never does.
        mirax::db::Connection *connection = nullptr;
        // CaminhoSistema("D"): the folder of MIRAXPARAM.ini. May throw.
        std::function<QString()> dataFolder;
        // The folder chooser of btnAbrir; empty: the platform's folder dialog.
        std::function<QString(QWidget *parent, const QString &start)> chooseFolder;
    };

    explicit SagresPage(Context context, QWidget *parent = nullptr);
    ~SagresPage() override;

    // The window is connected: the exercise (title and period), the secretary of the client
    // record, how to open the run's own connection; then the header fields of the last run
    // from MIRAXPARAM.ini.
    void showSession(
        const QString &mexer, const QString &secretary, const mirax::db::ConnectParams &params);

    // The month chosen in cboMesSAGRES, 1..12; 0 when none is.
    int month() const;
    // What "Gerar Arquivos" hands the run, as the page shows it now.
    mirax::sagres::RunInput runInput() const;

    // The four state images of the status list (18 x 18): 0 incorrect data, 1 generated,
    // 2 being filled, 3 nothing found.
    static QIcon imgStatus(int index);

    // --- handlers ---
    void cboMesSAGRESChange();
    void btnAbrirClick();
    void btnEntidadeClick();
    void btnGeraArqClick();
    void BitPararClick();
    void btnVisualizarClick();

    // --- the run ---
    bool isRunning() const { return m_thread != nullptr; }
    // Parar of the run in progress: "Cancelar" was pressed. The run reads it after each file;
    // false when no run is in progress.
    bool cancelRequested() const;
    // Blocks (processing events) until the run in progress has ended.
    void waitForRun();
    // The same for at most `milliseconds`; true when no run is left.
    bool waitForRun(int milliseconds);
    // The program is ending (SIGTERM): the run stops without a message, its staged files are
    // dropped, and the statement it runs is interrupted.
    void shutDown();
    // The window is closing: false when no run is in progress. Otherwise the run is asked to
    // stop after the file in progress, and readyToClose() follows when it has ended.
    bool stopForClose();
    // The files a run writes (tests narrow it).
    void setFileTable(mirax::sagres::FileTable table) { m_table = std::move(table); }
    // The result of the last run that ended.
    const mirax::sagres::RunResult &lastResult() const { return m_lastResult; }

    // --- controls, by the names the users' documentation and the tests use ---
    QLabel *pTitulo = nullptr;
    QComboBox *cboMesSAGRES = nullptr;
    QLineEdit *edNome = nullptr;
    QLineEdit *edCPF = nullptr;
    QComboBox *cbAto = nullptr;
    QLineEdit *edCaminho = nullptr;
    QToolButton *btnAbrir = nullptr;
    QLineEdit *edEmpresa = nullptr;
    QToolButton *btnEntidade = nullptr;
    QLabel *lblNome = nullptr;
    QLineEdit *edUnidade = nullptr;
    QCheckBox *chINICIAL = nullptr;
    QCheckBox *chConsolidado = nullptr;
    QCheckBox *chElenco = nullptr;
    QLabel *lblStatus = nullptr;
    QTreeWidget *lstStatus = nullptr;
    QProgressBar *GParte = nullptr;
    QProgressBar *GTodos = nullptr;
    QPushButton *btnGeraArq = nullptr;
    QPushButton *BitParar = nullptr;
    QPushButton *btnVisualizar = nullptr;
    QPlainTextEdit *Memo1 = nullptr; // the error log

signals:
    void runFinished();
    void readyToClose();

private:
    class Bridge;
    struct Job;
    void buildControls();
    QWidget *buildTitle();
    QWidget *buildHeaderFields();
    void buildRunControls(QVBoxLayout *layout);
    void onFinished();

    Context m_context;
    QString m_exercise;
    mirax::db::ConnectParams m_params;
    mirax::sagres::FileTable m_table;
    QThread *m_thread = nullptr;
    std::shared_ptr<Job> m_job; // the run in progress, shared with its worker thread
    std::atomic<bool> m_quiet {false};
    bool m_closeAfterRun = false;
    mirax::sagres::RunResult m_lastResult;
    QTreeWidgetItem *m_current = nullptr; // ilst: the status row of the file being written
};

} // namespace mirax::sagres
