// The main window without a database: its controls, menus, tools and the refusals of the
// connection step.
#include <gtest/gtest.h>

#include "app/ui/application.h"
#include "app/ui/external_tool.h"
#include "app/ui/frm_package.h"
#include "app/ui/frm_principal.h"
#include "base/db/firebird_client.h"
#include "support/named_child.h"
#include "support/recording_messenger.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>

using namespace mirax::app;
using namespace mirax::sagres;
using mirax::test::namedChild;

namespace {

using Recorder = mirax::test::RecordingMessenger;

// ASSERT_TRUE inside a void helper only returns from the helper, so a failed open is reported but
// the calling test keeps running; Truncate makes each call replace the whole file rather than add
// to it.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Each test gets a fresh temporary folder holding an Orbe.ini for the year 2008 whose database
// path points back at that folder, plus the empty ARQ2008 subfolder, so the window can be built
// without any database.
class MainWindowNoDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing '/' lets every other path here be formed by plain concatenation, as in home
        // + "Orbe.ini".
        home = dir.path() + QLatin1Char('/');
        // The data of the exercise lie under ARQ2008 of the installation folder, named as the
        // system writes paths.
        writeFile(home + QStringLiteral("Orbe.ini"),
            "[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + nativeHome() + "\r\n");
        // Without this folder the year's parameter file could not be written by the tests that
        // need it.
        QDir(home).mkpath(QStringLiteral("ARQ2008"));
    }
    // The window gets the recorder instead of real message boxes, so tests read each message's
    // title, icon and text afterwards; the user name given here is what status panel 3 shows.
    std::unique_ptr<TFrmPrincipal> makeWindow()
    {
        TFrmPrincipal::Options o;
        o.messenger = &recorder;
        o.user = QStringLiteral("MARIA");
        o.programFolder = home;
        // Points at a file that is never created in the folder.
        o.executablePath = home + QStringLiteral("mirax8-missing");
        // The lambda reads chosenFolder when the dialog is asked for, not when the window is
        // built, so a test sets it just before clicking; an empty string plays the cancelled
        // dialog.
        o.chooseFolder = [this](QWidget *, const QString &) { return chosenFolder; };
        return std::make_unique<TFrmPrincipal>(o);
    }
    // The year's parameter file; it does not exist until a test writes it, which is the case the
    // warning tests start from.
    QString param() const { return home + QStringLiteral("ARQ2008/MIRAXPARAM.ini"); }
    // Same form as the Caminho_Base_Dados value in SetUp: native separators, local 8-bit encoding.
    QByteArray nativeHome() const { return QDir::toNativeSeparators(home).toLocal8Bit(); }

    // Deleted with everything in it when the fixture is destroyed, after each test.
    QTemporaryDir dir;
    QString home;
    Recorder recorder;
    QString chosenFolder;
};

// findChild searches all descendants by default and yields nullptr when no object has that name,
// hence the ASSERT_NE checks before the pointers are used.
template<typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(MainWindowNoDb, ControlsCarryTheirNamesAndCaptions)
{
    auto w = makeWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tribunal de Contas do Estado do Piauí"));
    // Panel 2 carries the build's version macro, so the test follows whatever version the program
    // is built with.
    EXPECT_EQ(w->statusPanelText(2), QStringLiteral("Versão : ") + QStringLiteral(MIRAX_VERSION));
    EXPECT_EQ(w->statusPanelText(3), QStringLiteral("Usuário: MARIA"));
    // Before any database is read, the annex page's entity has code "00".
    EXPECT_EQ(w->annexPage()->entity().code(), QStringLiteral("00"));

    // Pages switch only through the left bar.
    auto *pages = child<QStackedWidget>(w.get(), "PageControl1");
    ASSERT_NE(pages, nullptr);
    // Four pages, starting on tabPrincipal; the button clicks below are the only way the test
    // moves between them.
    EXPECT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tabPrincipal"));
    child<QToolButton>(w.get(), "SpeedButton3")->click();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tabGera"));
    child<QToolButton>(w.get(), "SpeedButton2")->click();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("ANEXOS2005"));
    EXPECT_FALSE(namedChild<QLabel>(w.get(), "lblResolucao")->isHidden());
    EXPECT_TRUE(child<QWidget>(w.get(), "grpEstadual")->isHidden());
    EXPECT_EQ(child<QToolButton>(w.get(), "SpeedButton1")->text(), QStringLiteral("Sair"));
    EXPECT_EQ(namedChild<QFrame>(w.get(), "pnlTopo")->height(), 71);
    EXPECT_EQ(namedChild<QFrame>(w.get(), "pnlBarra")->width(), 129);

    auto *mes = child<QComboBox>(w.get(), "cboMesSAGRES");
    ASSERT_NE(mes, nullptr);
    ASSERT_EQ(mes->count(), 12);
    EXPECT_EQ(mes->itemText(0), QStringLiteral("01 - Janeiro"));
    EXPECT_EQ(mes->itemText(2), QStringLiteral("03 - Março"));
    EXPECT_EQ(mes->itemText(11), QStringLiteral("12 - Dezembro"));
    // Index -1 means no month is chosen yet, which is what makes the placeholder text visible.
    EXPECT_EQ(mes->currentIndex(), -1);
    EXPECT_EQ(mes->placeholderText(), QStringLiteral(" <Escolha o Mês>"));
    EXPECT_EQ(child<QComboBox>(w.get(), "CBMES")->count(), 12);
    // Both month boxes keep the month itself beside the text they show.
    for (const char *name : {"cboMesSAGRES", "CBMES"}) {
        auto *box = child<QComboBox>(w.get(), name);
        // The item data is the month number, one more than the index: index 2, "03 - Março",
        // carries 3.
        for (int i = 0; i < box->count(); ++i)
            EXPECT_EQ(box->itemData(i).toInt(), i + 1) << name << " " << i;
    }

    auto *ato = child<QComboBox>(w.get(), "cbAto");
    ASSERT_NE(ato, nullptr);
    EXPECT_EQ(ato->count(), 4);
    EXPECT_EQ(ato->itemText(1), QStringLiteral("2 - Decreto"));
    // Four items, but no current selection, so the box shows empty text.
    EXPECT_TRUE(ato->currentText().isEmpty());

    for (const char *name :
        {"edNome", "edCPF", "edCaminho", "edEmpresa", "edUnidade", "VGRUPO", "VCODIGO"})
        EXPECT_NE(child<QLineEdit>(w.get(), name), nullptr) << name;
    for (const char *name : {"btnAbrir", "btnEntidade", "BitBtn2"})
        EXPECT_NE(child<QToolButton>(w.get(), name), nullptr) << name;
    for (const char *name : {"pTitulo", "lblNome", "lblStatus", "lblResolucao"})
        EXPECT_NE(child<QLabel>(w.get(), name), nullptr) << name;
    EXPECT_NE(child<QComboBox>(w.get(), "cboEnt"), nullptr);
    EXPECT_NE(child<QTreeWidget>(w.get(), "lstMunicipais"), nullptr);

    auto *inicial = child<QCheckBox>(w.get(), "chINICIAL");
    auto *consolidado = child<QCheckBox>(w.get(), "chConsolidado");
    auto *elenco = child<QCheckBox>(w.get(), "chElenco");
    // One combined assertion before the three pointers are dereferenced below.
    ASSERT_TRUE(inicial && consolidado && elenco);
    EXPECT_EQ(inicial->text(), QStringLiteral("Não Exportar Arquivos Iniciais"));
    EXPECT_EQ(inicial->toolTip(),
        QStringLiteral("01. ORÇAMENTO\n24. RESTOS INSCRITOS\n29. SALDO INICIAL"));
    EXPECT_TRUE(consolidado->isChecked());
    EXPECT_FALSE(elenco->isChecked());

    auto *status = child<QTreeWidget>(w.get(), "lstStatus");
    ASSERT_NE(status, nullptr);
    const QStringList heads {QStringLiteral("Arquivo Gerado"), QStringLiteral("Linhas"),
        QStringLiteral("Data"), QStringLiteral("Tamanho")};
    // Expected widths, in the same order as the header captions above.
    const int widths[] = {330, 75, 90, 99};
    ASSERT_EQ(status->columnCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(status->headerItem()->text(i), heads[i]);
        EXPECT_EQ(status->columnWidth(i), widths[i]);
    }
    EXPECT_EQ(status->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(status->selectionBehavior(), QAbstractItemView::SelectRows);

    const char *legend[] = {"Dados incorretos no arquivo", "Gerado com Sucesso", "Sendo Preenchido",
        "Nenhuma Informação Encontrada"};
    for (int i = 0; i < 4; ++i) {
        // The legend labels are numbered 0 to 3, and each matches the status image of the same
        // index.
        auto *caption = w->findChild<QLabel *>(QStringLiteral("lblLegenda%1").arg(i));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), QString::fromUtf8(legend[i]));
        // Asking for an 18 by 18 pixmap and getting that size back shows each of the four statuses
        // has an image.
        EXPECT_EQ(SagresPage::imgStatus(i).pixmap(18, 18).size(), QSize(18, 18));
    }

    EXPECT_EQ(child<QPushButton>(w.get(), "btnGeraArq")->text(), QStringLiteral("Gerar Arquivos"));
    EXPECT_EQ(child<QPushButton>(w.get(), "BitParar")->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(
        child<QPushButton>(w.get(), "btnVisualizar")->text(), QStringLiteral("Visualizar Erros"));
    EXPECT_TRUE(child<QPushButton>(w.get(), "btnVisualizar")->isHidden());
    EXPECT_TRUE(child<QPlainTextEdit>(w.get(), "Memo1")->isHidden());
    EXPECT_EQ(child<QProgressBar>(w.get(), "GParte")->maximum(), 100);
    EXPECT_EQ(child<QProgressBar>(w.get(), "GTodos")->maximum(), 100);

    // Labels of the SAGRES header, as the users know them.
    QStringList labels;
    // Collects the text of every label under the SAGRES page, so the check below does not depend
    // on label names.
    for (auto *label : w->sagresPage()->findChildren<QLabel *>())
        labels << label->text();
    for (const char *text : {"Nome do Secretário Municipal Resnponsável:", "CPF: (99999999999)",
             "Tipo de Ato Juridico:", " Salvo Arquivos em: ", " Entidade Contábil: ",
             " Unidade Gestora: ", "Sagres Versão 1.04"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;

    // "Cancelar" with no run in progress leaves nothing behind for the next run.
    w->sagresPage()->BitPararClick();
    // Neither a run nor a pending cancel request is left after cancelling while idle.
    EXPECT_FALSE(w->sagresPage()->isRunning());
    EXPECT_FALSE(w->sagresPage()->cancelRequested());
}

TEST_F(MainWindowNoDb, MenusHoldEveryItem)
{
    auto w = makeWindow();
    struct Item
    {
        const char *menu, *name, *text;
        bool enabled;
    };
    // Menu titles are compared exactly, leading spaces included.
    const Item items[] = {
        {"   Parâmetros de Configuração", "mnuParametros", "Parâmetros de Transferência (SAGRES)",
            true},
        {"   Parâmetros de Configuração", "mnuContaCorrente", "Acertar Envio das Contas Correntes",
            true},
        {"   Parâmetros de Configuração", "mnuElenco", "Acertar Envio do Elenco Contábil", true},
        {"   Relacionamento das Tabelas", "mnuEntidades",
            "Relacionamento das Entidades Contábeis (ORBE - SAGRES)", true},
        {"   Relacionamento das Tabelas", "mnuRecExtra", "09. Relacionamento Receita Extra", true},
        {"   Relacionamento das Tabelas", "mnuDespExtra", "10. Relacionamento Despesa Extra", true},
        {"   Relacionamento das Tabelas", "mnuRecOrc", "11. Relacionamento Receita Orçamentária",
            true},
        {"   Relacionamento das Tabelas", "mnuFonte",
            "01. Relacionamento dos Vinculos de Aplicação", true},
        {"   Utilitários", "mnuDuplicados", "Acerta Cadastros Duplicador  (Fornecedores)", true},
        {"   Utilitários", "mnuAcerto", "Acerta Informações Gerais para Importação", true},
    };
    // Recursive search, so submenus at any depth are found.
    const auto menus = w->menuBar()->findChildren<QMenu *>();
    // Exactly three top-level entries on the menu bar.
    ASSERT_EQ(w->menuBar()->actions().size(), 3);
    for (const auto &item : items) {
        auto *action = w->findChild<QAction *>(QString::fromLatin1(item.name));
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(item.text));
        EXPECT_EQ(action->isEnabled(), item.enabled) << item.name;
        bool inMenu = false;
        // An item passes when any menu with the expected title holds its action.
        for (auto *menu : menus)
            if (menu->title() == QString::fromUtf8(item.menu) && menu->actions().contains(action))
                inMenu = true;
        EXPECT_TRUE(inMenu) << item.name;
    }
}

TEST_F(MainWindowNoDb, ExtraRelationshipsWarnWithoutTheirTransferCode)
{
    auto w = makeWindow();
    // No parameter file exists yet, so both transfer codes are missing and each click records one
    // warning.
    w->mnuRecExtraClick();
    w->mnuDespExtraClick();
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(recorder.messages[0].icon, mirax::MessageIcon::Warning);
    // Only the start of each text is compared; it contains a literal double quote and a bare CR.
    EXPECT_TRUE(recorder.messages[0].text.startsWith(QStringLiteral(
        "Antes de Relacionar as Receitas-Extra Orçamentárias\"\rInforme a Receita")));
    EXPECT_TRUE(recorder.messages[1].text.startsWith(
        QStringLiteral("Antes de Relacionar as Despesa-Extra Orçamentárias\"\rInforme a Despesa")));

    // Blanks alone count as empty; a code set keeps the item quiet.
    recorder.messages.clear();
    // The receipt code is only blanks and the expense code is set, so only the receipt click may
    // warn.
    writeFile(param(), "[PCEPI]\r\nCAM_REC_EXTRA=   \r\nCAM_DEP_EXTRA=2.1.1\r\n");
    w->mnuRecExtraClick();
    w->mnuDespExtraClick();
    ASSERT_EQ(recorder.messages.size(), 1u);
    // The one message left is the receipt warning.
    EXPECT_TRUE(recorder.messages[0].text.contains(QStringLiteral("Receitas-Extra")));
}

TEST_F(MainWindowNoDb, DuplicateSupplierTool)
{
    auto w = makeWindow();
    // Missing: the program and the folder it was looked for in, and no made-up address.
    w->mnuDuplicadosClick();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(recorder.messages[0].icon, mirax::MessageIcon::Information);
    // The program's name as the message spells it.
    EXPECT_TRUE(recorder.messages[0].text.contains(QStringLiteral("VezAroviruvuz")));
    // The folder searched is named as an absolute path with the system's separators.
    EXPECT_TRUE(
        recorder.messages[0].text.contains(QDir::toNativeSeparators(QDir(home).absolutePath())))
        << recorder.messages[0].text.toStdString();
    EXPECT_FALSE(recorder.messages[0].text.contains(QStringLiteral("://")))
        << recorder.messages[0].text.toStdString();

    // Present but not runnable: the failure message.
    recorder.messages.clear();
    // Tool path derived from the installation folder, so it lies inside the temporary directory.
    const QString tool = mirax::app::duplicateSupplierToolPath(home);
#ifdef Q_OS_WIN
    // Windows has no execute permission: a file that is no program is refused by the system.
    writeFile(tool, "not a program\r\n");
#else
    // The script leaves a file named "ran" in its own folder, which is how the last step sees that
    // it really ran.
    writeFile(tool, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    // Read and write only, no execute bit, so starting it must fail.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner);
#endif
    w->mnuDuplicadosClick();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].text.startsWith(
        QStringLiteral("Houve Algum Problema Com o \"Acerta Cadastros Duplicados\" !")));

    // Runnable: started without waiting, no message.
    recorder.messages.clear();
#ifdef Q_OS_WIN
    // A Windows program of ours that leaves "ran" beside itself, in the tool's place.
    ASSERT_TRUE(QFile::remove(tool));
    // Replaces the tool with a prebuilt program that leaves the same "ran" file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIRAX_TOOL_STAND_IN_PATH), tool));
#else
    // Adding the owner's execute bit makes the same script startable.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
    w->mnuDuplicadosClick();
    // No message is recorded even though the tool may not have finished, because the click does
    // not wait for it.
    EXPECT_TRUE(recorder.messages.empty());
    QElapsedTimer t;
    t.start();
    // Polls for up to 10 seconds in 50 ms steps; qWait keeps the event loop running meanwhile.
    while (!QFile::exists(home + QStringLiteral("ran")) && t.elapsed() < 10000)
        QTest::qWait(50);
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("ran")));
}

// Three answers from the dialog: a folder without a trailing separator gets exactly one, "/"
// already ends in one and stays "/" rather than "//", and an empty answer changes nothing.
TEST_F(MainWindowNoDb, FolderButtonEndsWithOneSeparator)
{
    auto w = makeWindow();
    // The folder dialog answers with "/" on every system; the field shows the system's own
    // separators ("\\srv\\sagres\\" on Windows).
    const auto native
        = [](const char *path) { return QDir::toNativeSeparators(QString::fromUtf8(path)); };
    w->sagresPage()->edCaminho->setText(native("/old/"));
    chosenFolder = QStringLiteral("/srv/sagres");
    w->sagresPage()->btnAbrir->click();
    EXPECT_EQ(w->sagresPage()->edCaminho->text(), native("/srv/sagres/"));
    chosenFolder = QStringLiteral("/");
    w->sagresPage()->btnAbrir->click();
    EXPECT_EQ(w->sagresPage()->edCaminho->text(), native("/"));
    // Cancelled dialog: the folder stays.
    chosenFolder.clear();
    w->sagresPage()->btnAbrir->click();
    EXPECT_EQ(w->sagresPage()->edCaminho->text(), native("/"));
}

TEST_F(MainWindowNoDb, EscapeClosesTheWindowWhenItHasTheFocus)
{
    auto w = makeWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Esc is first sent to a field that has the focus, which must not close the window.
    w->sagresPage()->edNome->setFocus();
    QTest::keyClick(w->sagresPage()->edNome, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible()) << "Esc in a field does not close the window";
    // With the window itself focused, the same key must hide it.
    w->setFocus();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// Every broken installation ends with the database message and no connection.
TEST_F(MainWindowNoDb, BrokenInstallationRefusesToStart)
{
    // opensTheDatabase marks the one case whose Orbe.ini is read well enough to go on to the
    // database client.
    struct Case
    {
        const char *name;
        QByteArray orbeIni; // empty name: no file
        bool write;
        QString reason;
        bool opensTheDatabase = false; // gets as far as the database client
    };
    // Without the client (a Windows desktop without the host's fbclient.dll) the database is
    // not even tried: the window names the missing library instead.
    const QString clientMissing = mirax::db::firebirdClientError();
    // Four cases: no file, an empty file, bytes with no usable section, and a valid file for 1999
    // whose database file does not exist.
    const Case cases[] = {
        {"missing", {}, false, QStringLiteral("Arquivo de configuração não encontrado")},
        {"empty", "", true, QStringLiteral("está vazio")},
        {"garbled", "\x01\x02=\xff\xfe[[[\nAno\n=\n", true, QStringLiteral("[ORBE]")},
        {"year without database",
            "[ORBE]\r\nAno=1999\r\nCaminho_Base_Dados=" + nativeHome() + "\r\n", true,
            QStringLiteral("O arquivo da base de dados não existe."), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp already wrote a good Orbe.ini, so it is removed first; the "missing" case depends
        // on this.
        QFile::remove(home + QStringLiteral("Orbe.ini"));
        if (c.write)
            writeFile(home + QStringLiteral("Orbe.ini"), c.orbeIni);
        recorder.messages.clear();
        auto w = makeWindow();
        // FormShow reports failure and leaves the window unconnected.
        EXPECT_FALSE(w->FormShow());
        EXPECT_FALSE(w->isConnected());
        ASSERT_FALSE(recorder.messages.empty());
        EXPECT_EQ(recorder.messages.front().icon, mirax::MessageIcon::Error);
        EXPECT_EQ(recorder.messages.front().title, QStringLiteral("Erro na Base de Dados"));
        // The host product's text, then the reason: the Orbe.ini's fault or the database's.
        const QString text = recorder.messages.front().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral(
            "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\r\r")))
            << text.toStdString();
        // Example: for "year without database" on a machine without the client, the expected text
        // is the library error, not "O arquivo da base de dados não existe."; the other three fail
        // before the client is reached.
        const QString reason
            = c.opensTheDatabase && !clientMissing.isEmpty() ? clientMissing : c.reason;
        EXPECT_TRUE(text.contains(reason)) << text.toStdString();
        // Exactly one message: the failure must not set off further ones.
        EXPECT_EQ(recorder.messages.size(), 1u) << "one message, no cascade";
    }
}

// Three refused argument lists: none, "no", and "OK" in capitals, which fails even though the
// lowercase "ok" used further down gets past this check.
TEST(MainProgram, RefusesToRunWithoutTheHostsToken)
{
    for (const QStringList &args : {QStringList {}, QStringList {QStringLiteral("no")},
             QStringList {QStringLiteral("OK"), QStringLiteral("MARIA")}}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_GUI_PATH), args);
        // Gives the program at most 30 seconds to end on its own.
        ASSERT_TRUE(p.waitForFinished(30000)) << args.join(' ').toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(p.exitCode(), 0);
        // Our messages reach a pipe in UTF-8 on every system.
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(
            QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !")))
            << err.toStdString();
    }
}

// Each broken installation ends the program with the database message, a non-zero status and
// no crash.
TEST(MainProgram, EndsWhenTheDatabaseCannotBeFound)
{
    // The same breakages as above, run through the whole program instead of one window.
    struct Case
    {
        const char *name;
        QByteArray orbeIni;
        bool write;
    };
    const Case cases[] = {
        {"no Orbe.ini", {}, false},
        {"empty Orbe.ini", "", true},
        {"garbled Orbe.ini", "\xff\xfe[\x01\n=\n[ORBE\nAno==\n\0\0", true},
        {"year without database",
            "[ORBE]\r\nAno=1999\r\nCaminho_Base_Dados="
                + QDir::toNativeSeparators(QStringLiteral("/nonexistent/")).toLatin1() + "\r\n",
            true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new empty folder per case; when write is false it holds no Orbe.ini at all.
        QTemporaryDir home;
        if (c.write)
            writeFile(home.filePath(QStringLiteral("Orbe.ini")), c.orbeIni);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // MIRAX_HOME points the program at this case's folder.
        env.insert(QStringLiteral("MIRAX_HOME"), home.path());
        p.setProcessEnvironment(env);
        // Lowercase "ok" passes the argument check, so the program goes on to read the
        // installation.
        p.start(QStringLiteral(MIRAX_GUI_PATH), {QStringLiteral("ok"), QStringLiteral("MARIA")});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(p.exitCode(), 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Without the database client (Windows without the host's fbclient.dll) the program
        // ends at once, naming the library: the Orbe.ini is never read.
        const QString clientMissing = mirax::db::firebirdClientError();
        // Which text is expected depends on whether the database client library can be loaded
        // here.
        const QString message = clientMissing.isEmpty()
            ? QStringLiteral("Base de Dados do sistema não encontrada")
            : clientMissing;
        // count must be exactly 1: the message appears, and only once.
        EXPECT_EQ(err.count(message), 1) << err.toStdString();
    }
}

TEST(PackageInformation, ListsTheLoadedModulesAndClosesOnEscape)
{
    // The tree is already filled when construction ends, since it is read straight away.
    TFrmPackage window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Package Information"));
    QTreeWidget *tree = window.TreeView1;
    // More than one top-level entry: the executable and at least one library.
    ASSERT_GT(tree->topLevelItemCount(), 1);

    // The executable first, as the main unit, with what it needs and where it lies.
    QTreeWidgetItem *exe = tree->topLevelItem(0);
    EXPECT_EQ(exe->text(0), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // Three children under the executable: Contains, Requires and the description line.
    ASSERT_EQ(exe->childCount(), 3);
    EXPECT_EQ(exe->child(0)->text(0), QStringLiteral("Contains"));
    ASSERT_EQ(exe->child(0)->childCount(), 1);
    EXPECT_TRUE(exe->child(0)->child(0)->text(0).endsWith(QStringLiteral(" (Main Unit )")));
    EXPECT_EQ(exe->child(1)->text(0), QStringLiteral("Requires"));
#ifdef Q_OS_WIN
    // The DLLs of the import table; the file's path as Windows writes it.
    const QString widgetsLibrary = QStringLiteral("Qt6Widgets.dll");
    const QString description = QStringLiteral("Description: ")
        + QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    // Windows file names are compared without regard to case.
    const Qt::CaseSensitivity fileNameCase = Qt::CaseInsensitive;
#else
    const QString widgetsLibrary = QStringLiteral("libQt6Widgets.so.6");
    // Elsewhere only the prefix is checked, which shows the description holds an absolute path.
    const QString description = QStringLiteral("Description: /");
    const Qt::CaseSensitivity fileNameCase = Qt::CaseSensitive;
#endif
    QStringList needed;
    for (int i = 0; i < exe->child(1)->childCount(); ++i)
        needed << exe->child(1)->child(i)->text(0);
    EXPECT_TRUE(needed.contains(widgetsLibrary, fileNameCase)) << needed.join(u' ').toStdString();
    EXPECT_TRUE(exe->child(2)->text(0).startsWith(description, fileNameCase))
        << exe->child(2)->text(0).toStdString();

    // A shared library is a package unit.
    bool widgets = false;
    // Starts at 1 to skip the executable, which is the main unit.
    for (int i = 1; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        if (item->text(0).compare(widgetsLibrary, fileNameCase) == 0) {
            widgets = true;
            // Each library's unit line is its own name followed by " (Package Unit )".
            EXPECT_EQ(item->child(0)->child(0)->text(0),
                item->text(0) + QStringLiteral(" (Package Unit )"));
        }
    }
    EXPECT_TRUE(widgets);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Esc hides the package window.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(UnhandledErrors, ShownWithTheApplicationTitle)
{
    Recorder recorder;
    // Two kinds of error: a database error carrying a code, and a plain standard exception.
    mirax::app::showUnhandledError(recorder,
        std::make_exception_ptr(mirax::db::DbError(QStringLiteral("Table unknown CADCLI"), -204)));
    mirax::app::showUnhandledError(
        recorder, std::make_exception_ptr(std::runtime_error("disco cheio")));
    ASSERT_EQ(recorder.messages.size(), 2u);
    // Messages for unhandled errors use the application name as their title.
    EXPECT_EQ(recorder.messages[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(recorder.messages[0].icon, mirax::MessageIcon::Error);
    // For the database error only containment is checked, so more text may surround the server's
    // message.
    EXPECT_TRUE(recorder.messages[0].text.contains(QStringLiteral("Table unknown CADCLI")));
    // A standard exception's message is shown exactly as it is, with nothing added.
    EXPECT_EQ(recorder.messages[1].text, QStringLiteral("disco cheio"));
}
