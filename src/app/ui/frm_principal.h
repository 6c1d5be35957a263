#pragma once
// The main window of the module: header, left bar, the pages (start, annexes, SAGRES, state
// reports), the menus, and the selection state the other windows read (exercise, entity, fund
// link). The SAGRES page is a widget of its own (app/ui/sagres_page.h).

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

    // --- controls, by the names the other parts use ---
    QFrame *pnlTopo = nullptr;
    QLabel *imgBanner = nullptr;
    QLabel *lblResolucao = nullptr;
    QToolButton *SpeedButton1 = nullptr; // Sair
    QFrame *pnlBarra = nullptr;
    QWidget *grpMunicipal = nullptr;
    QWidget *grpSagres = nullptr;
    QWidget *grpEstadual = nullptr;
    QToolButton *SpeedButton2 = nullptr; // ANEXOS
    QToolButton *SpeedButton3 = nullptr; // Gerar Arquivos
    QToolButton *SpeedButton6 = nullptr; // ANEXOS (state)
    QStackedWidget *PageControl1 = nullptr;
    QWidget *tabPrincipal = nullptr;
    mirax::annexes::AnnexPage *ANEXOS2005 = nullptr;
    sagres::SagresPage *tabGera = nullptr; // S A G R E S
    QWidget *tbEstadual = nullptr;

    // menus
    QMenu *mnuConfiguracao = nullptr;
    QMenu *mnuRelacionamento = nullptr;
    QMenu *mnuUtilitarios = nullptr;
    QAction *mnuParametros = nullptr;
    QAction *mnuContaCorrente = nullptr;
    QAction *mnuElenco = nullptr;
    QAction *mnuEntidades = nullptr;
    QAction *mnuRecExtra = nullptr;
    QAction *mnuDespExtra = nullptr;
    QAction *mnuRecOrc = nullptr;
    QAction *mnuFonte = nullptr;
    QAction *mnuDuplicados = nullptr;
    QAction *mnuAcerto = nullptr;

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
};

} // namespace mirax::app
