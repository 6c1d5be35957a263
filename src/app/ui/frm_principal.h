#pragma once
// The main window of the module: header, left bar, the pages (start, annexes, SAGRES, state
// reports), the menus, and the selection state the other windows read (exercise, entity, fund
// link). The annex and SAGRES pages are widgets of their own (annexes/ui/annex_page.h,
// export/ui/sagres_page.h); the controls are reached by their object names.

#include "annexes/ui/annex_page.h"
#include "base/db/database.h"
#include "base/messages.h"
#include "export/ui/sagres_page.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace mirax::app {

class TFrmPrincipal : public QMainWindow
{
    Q_OBJECT
public:
    // The open database and the year key of Orbe.ini it was opened for.
    struct Session
    {
        mirax::db::Connection connection;
        QString ano;
        mirax::db::ConnectParams params; // for further connections (worker threads)
    };
    // The connection step: reads Orbe.ini, opens the exercise's database, or tells the user
    // why not (through the messenger) and gives nothing.
    using Connector = std::function<std::optional<Session>(mirax::Messenger &)>;

    struct Options
    {
        mirax::Messenger *messenger = nullptr; // null: message boxes
        QString user; // second argument of the command line
        QString programFolder; // empty: mirax::programFolder()
        QString executablePath; // empty: the running executable
        Connector connector; // empty: the standard connection step
        // Folder chooser of the SAGRES page; empty: the platform's folder dialog.
        std::function<QString(QWidget *parent, const QString &start)> chooseFolder;
    };

    explicit TFrmPrincipal(Options options, QWidget *parent = nullptr);
    ~TFrmPrincipal() override;

    // First showing: connects, reads the client record, restores the SAGRES header fields
    // and fills the entity box. False when the program cannot go on (the user has been told).
    bool FormShow();

    // --- state read by the other windows ---
    mirax::Messenger &messenger() const { return *m_messenger; }
    QString programFolder() const { return m_programFolder; }
    QString orbeIniPath() const;
    QString dataFolder() const; // CaminhoSistema("D")
    QString user() const { return m_user; }
    QString mexer() const { return m_mexer; }
    QString ano() const { return m_ano; }
    QString TituloAnexos() const { return m_tituloAnexos; }
    bool isConnected() const { return m_conexao.isOpen(); }
    mirax::db::Connection &Conexao() { return m_conexao; }
    // How Conexao was opened, for connections of their own (the SAGRES run's worker thread).
    const mirax::db::ConnectParams &connectParams() const { return m_connectParams; }
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString &text);

    // --- handlers ---
    void SpeedButton2Click(); // ANEXOS
    void SpeedButton3Click(); // Gerar Arquivos
    void mnuParametrosClick();
    void mnuRecExtraClick(); // 09. Relacionamento Receita Extra
    void mnuDespExtraClick(); // 10. Relacionamento Despesa Extra
    void mnuDuplicadosClick();
    void mnuContaCorrenteClick(); // Acertar Envio das Contas Correntes
    void mnuElencoClick(); // Acertar Envio do Elenco Contábil
    void mnuEntidadesClick(); // Relacionamento das Entidades Contábeis (ORBE - SAGRES)
    void mnuRecOrcClick(); // 11. Relacionamento Receita Orçamentária
    void mnuFonteClick(); // 01. Relacionamento dos Vinculos de Aplicação
    void mnuAcertoClick(); // Acerta Informações Gerais para Importação

    // --- the pages, for the program's shutdown and the tests ---
    mirax::annexes::AnnexPage *annexPage() const { return m_ANEXOS2005; }
    sagres::SagresPage *sagresPage() const { return m_tabGera; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildHeader(QWidget *parent);
    void buildLeftBar(QWidget *parent);
    void buildMenus();
    void buildStatusBar();
    // Creates one of the maintenance windows over the open connection, shows it modally and
    // destroys it.
    void openModal(const std::function<std::unique_ptr<QDialog>()> &make);
    template<typename Window, typename... Args>
    std::unique_ptr<QDialog> relationWindow(Args... args);
    static std::optional<Session> standardConnection(
        mirax::Messenger &messenger, const QString &orbeIniPath);

    std::unique_ptr<mirax::Messenger> m_ownMessenger;
    mirax::Messenger *m_messenger = nullptr;
    QString m_user;
    QString m_programFolder;
    Connector m_connector;

    mirax::db::Connection m_conexao;
    mirax::db::ConnectParams m_connectParams;
    bool m_shown = false;
    QString m_mexer;
    QString m_ano;
    QString m_tituloAnexos;
    QLabel *m_panels[4] = {};

    // The controls; each carries its member name (without m_) as its object name.
    QFrame *m_pnlTopo = nullptr;
    QLabel *m_imgBanner = nullptr;
    QLabel *m_lblResolucao = nullptr;
    QToolButton *m_SpeedButton1 = nullptr; // Sair
    QFrame *m_pnlBarra = nullptr;
    QWidget *m_grpMunicipal = nullptr;
    QWidget *m_grpSagres = nullptr;
    QWidget *m_grpEstadual = nullptr;
    QToolButton *m_SpeedButton2 = nullptr; // ANEXOS
    QToolButton *m_SpeedButton3 = nullptr; // Gerar Arquivos
    QToolButton *m_SpeedButton6 = nullptr; // ANEXOS (state)
    QStackedWidget *m_PageControl1 = nullptr;
    QWidget *m_tabPrincipal = nullptr;
    mirax::annexes::AnnexPage *m_ANEXOS2005 = nullptr;
    sagres::SagresPage *m_tabGera = nullptr; // S A G R E S
    QWidget *m_tbEstadual = nullptr;

    // menus
    QMenu *m_mnuConfiguracao = nullptr;
    QMenu *m_mnuRelacionamento = nullptr;
    QMenu *m_mnuUtilitarios = nullptr;
    QAction *m_mnuParametros = nullptr;
    QAction *m_mnuContaCorrente = nullptr;
    QAction *m_mnuElenco = nullptr;
    QAction *m_mnuEntidades = nullptr;
    QAction *m_mnuRecExtra = nullptr;
    QAction *m_mnuDespExtra = nullptr;
    QAction *m_mnuRecOrc = nullptr;
    QAction *m_mnuFonte = nullptr;
    QAction *m_mnuDuplicados = nullptr;
    QAction *m_mnuAcerto = nullptr;
};

} // namespace mirax::app
