// The main window over an accounting database of its own: start-up, restored header fields,
// the entity box, the period of the chosen month and the entity lookup.
#include <gtest/gtest.h>

#include "app/ui/frm_principal.h"
#include "export/ui/frm_pesquisa_empresa.h"
#include "support/named_child.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace mirax::app;
using namespace mirax::sagres;
using mirax::test::namedChild;

using mirax::test::TempDatabase;

namespace {

using Recorder = mirax::test::RecordingMessenger;

// Truncate drops any earlier content, so a test can replace the ini that SetUp wrote.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// An installation in a temporary folder: Orbe.ini for 2008, the exercise's database under
// ARQ2008 with a client record and two entities, and the module's MIRAXPARAM.ini.
class MainWindowDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        ASSERT_TRUE(dir.isValid());
        // home ends with '/', so file names below join by plain concatenation, and Orbe.ini's
        // Caminho_Base_Dados carries the same trailing separator.
        home = dir.path() + QLatin1Char('/');
        data = home + QStringLiteral("ARQ2008/");
        ASSERT_TRUE(QDir().mkpath(data));
        // Ano and the folder give the database path: home + ARQ2008/ORBE2008.FDB, which is the
        // file makeDatabase fills.
        writeFile(home + QStringLiteral("Orbe.ini"),
            "[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + home.toLocal8Bit() + "\r\n");
        // These header values from the last run reappear in the SAGRES page fields after FormShow.
        writeFile(data + QStringLiteral("MIRAXPARAM.ini"),
            "[PCEPI]\r\nNOME=ANA MARIA SOUSA\r\nCPF=12345678901\r\nTIPO=2 - Decreto\r\n"
            "CAMINHO=/srv/sagres/\r\nUNIDADE=999\r\n");
        // A one-byte file under the executable's name; only its modification time is used, for the
        // window caption.
        exe = home + QStringLiteral("mirax8");
        writeFile(exe, "#");
        QFile f(exe);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The file is reopened to set its modification time, which the caption expected in
        // StartUpFillsTheWindow is formatted from.
        ASSERT_TRUE(f.setFileTime(
            QDateTime(QDate(2008, 11, 30), QTime(9, 8, 7)), QFileDevice::FileModificationTime));
    }

    // The schema is built once; each case gets its own copy with the rows it inserts.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        // The project schema is built once and its connection closed, so each case copies a file
        // that no connection holds open.
        schema = std::make_unique<TempDatabase>(
            TempDatabase::Schema::Project, QStringLiteral("ORBE2008.FDB"));
        schema->closeConnection();
    }
    // The shared schema lives until every case in the suite has run.
    static void TearDownTestSuite() { schema.reset(); }

    void makeDatabase(const std::function<void(mirax::db::Transaction &)> &fill)
    {
        const QString path = data + QStringLiteral("ORBE2008.FDB");
        // QFile::copy refuses an existing target; each case has its own temporary folder, so the
        // copy lands fresh where Orbe.ini points.
        ASSERT_TRUE(QFile::copy(schema->path(), path));
        // The owner gets read and write on the copy, so the connection below can insert rows.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // Reuses the schema's credentials and swaps only the database path, so the same user opens
        // the copy.
        mirax::db::ConnectParams params = schema->params();
        params.database = path;
        auto connection = mirax::db::Connection::open(params);
        auto tx = connection.begin();
        // The rows are committed and the connection closed before any window opens its own
        // connection.
        fill(tx);
        tx.commit();
        connection.close();
    }
    // The default mexer matches Orbe.ini's Ano; passing another value lets a case make the client
    // record disagree with it.
    static void standardRows(
        mirax::db::Transaction &tx, const QString &mexer = QStringLiteral("2008"))
    {
        tx.execute(QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER, SECN) VALUES (?, ?, ?)"),
            {QStringLiteral("PREFEITURA MUNICIPAL DE OEIRAS"), mexer,
                QStringLiteral("JOSÉ DA SILVA")});
        // Entity 2 goes in before entity 1 and has a null CODAUDESP. The window lists entities by
        // number, the lookup lists them by name, and the null code triggers the warning in the
        // lookup test.
        tx.execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (?, ?, ?)"),
            {2, QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"), mirax::db::Null {}});
        tx.execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (?, ?, ?)"),
            {1, QStringLiteral("PREFEITURA MUNICIPAL"), 201});
    }

    // Each call builds a new window that reports to the fixture's recorder, with home as program
    // folder and the timed file as executable.
    std::unique_ptr<TFrmPrincipal> makeWindow()
    {
        TFrmPrincipal::Options o;
        o.messenger = &recorder;
        o.user = QStringLiteral("MARIA");
        o.programFolder = home;
        o.executablePath = exe;
        return std::make_unique<TFrmPrincipal>(o);
    }

    // Shared by every case in the suite and reset in TearDownTestSuite.
    static std::unique_ptr<TempDatabase> schema;
    QTemporaryDir dir;
    QString home, data, exe;
    Recorder recorder;
};

std::unique_ptr<TempDatabase> MainWindowDb::schema;

// Runs `step` on the next modal dialog as soon as it is shown.
void onModal(std::function<void(QWidget *)> step)
{
    // The timer lives on the heap and deletes itself once it finds a modal. It must be armed
    // before the call that opens the dialog, because that call blocks in the modal loop until the
    // step closes it.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        // Polls every 20 ms, because the dialog does not yet exist when onModal returns.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // The timer is stopped before step runs, so it cannot fire again while the step's own
            // events are processed.
            timer->stop();
            timer->deleteLater();
            step(modal);
        }
    });
    timer->start();
}

} // namespace

TEST_F(MainWindowDb, StartUpFillsTheWindow)
{
    makeDatabase([](auto &tx) { standardRows(tx); });
    auto w = makeWindow();
    // On failure, the first recorded message is printed to explain why.
    ASSERT_TRUE(w->FormShow()) << (recorder.messages.empty()
            ? std::string()
            : recorder.messages[0].text.toStdString());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(w->isConnected());

    // The caption joins the modification time set in SetUp with MIRAX_VERSION.
    EXPECT_EQ(w->windowTitle(),
        QStringLiteral("ORBE 8.0 - MODULO TCE-PI - Atualizado dia "
                       "30/11/2008 09:08:07   Versão : ")
            + QStringLiteral(MIRAX_VERSION));
    // The status panels, in order, are exercise, client name from CADCLI, version and user.
    EXPECT_EQ(w->statusPanelText(0), QStringLiteral("2008"));
    EXPECT_EQ(w->statusPanelText(1), QStringLiteral("PREFEITURA MUNICIPAL DE OEIRAS"));
    EXPECT_EQ(w->statusPanelText(2), QStringLiteral("Versão : ") + QStringLiteral(MIRAX_VERSION));
    EXPECT_EQ(w->statusPanelText(3), QStringLiteral("Usuário: MARIA"));
    EXPECT_EQ(w->mexer(), QStringLiteral("2008"));
    EXPECT_EQ(w->ano(), QStringLiteral("2008"));
    EXPECT_EQ(w->sagresPage()->pTitulo->text(), QStringLiteral("S A G R E S  -  2008"));
    EXPECT_EQ(w->TituloAnexos(), QStringLiteral("Anexos - Resolução nº 1.605/2007"));
    EXPECT_EQ(namedChild<QLabel>(w.get(), "lblResolucao")->text(),
        QStringLiteral("Resolução nº 1.605/2007"));
    // The label holds the resolution text but stays hidden.
    EXPECT_TRUE(namedChild<QLabel>(w.get(), "lblResolucao")->isHidden());

    // The header of the last run.
    EXPECT_EQ(w->sagresPage()->edNome->text(), QStringLiteral("ANA MARIA SOUSA"));
    EXPECT_EQ(w->sagresPage()->edCPF->text(), QStringLiteral("12345678901"));
    EXPECT_EQ(w->sagresPage()->cbAto->currentText(), QStringLiteral("2 - Decreto"));
    EXPECT_EQ(w->sagresPage()->edCaminho->text(), QStringLiteral("/srv/sagres/"));
    EXPECT_EQ(w->sagresPage()->edUnidade->text(), QStringLiteral("999"));

    // Three entries: the consolidated one first, then the entities by number, although entity 2
    // was inserted first.
    ASSERT_EQ(w->annexPage()->cboEnt->count(), 3);
    EXPECT_EQ(w->annexPage()->cboEnt->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    EXPECT_EQ(w->annexPage()->cboEnt->itemText(1), QStringLiteral("01 - PREFEITURA MUNICIPAL"));
    EXPECT_EQ(w->annexPage()->cboEnt->itemText(2), QStringLiteral("02 - FUNDO MUNICIPAL DE SAÚDE"));
    EXPECT_EQ(w->annexPage()->cboEnt->currentIndex(), 0);
    EXPECT_EQ(w->annexPage()->entity().code(), QStringLiteral("00"));
    w->annexPage()->cboEnt->setCurrentIndex(2);
    // entity().code() follows the box's current item, so index 2 gives 02.
    EXPECT_EQ(w->annexPage()->entity().code(), QStringLiteral("02"));

    // Closing lets the database go.
    w->show();
    // Closing the shown window releases the database connection.
    w->close();
    EXPECT_FALSE(w->isConnected());
}

TEST_F(MainWindowDb, EmptyNameKeepsTheClientRecordsSecretary)
{
    makeDatabase([](auto &tx) { standardRows(tx, QStringLiteral("2009")); });
    // NOME is empty and TIPO absent. The name falls back to CADCLI's SECN, CPF still comes from
    // the file, and the act box stays empty.
    writeFile(data + QStringLiteral("MIRAXPARAM.ini"), "[PCEPI]\r\nNOME=\r\nCPF=1\r\n");
    auto w = makeWindow();
    ASSERT_TRUE(w->FormShow());
    EXPECT_EQ(w->sagresPage()->edNome->text(), QStringLiteral("JOSÉ DA SILVA"));
    EXPECT_EQ(w->sagresPage()->edCPF->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->sagresPage()->cbAto->currentText().isEmpty());
    // The client record's exercise wins over Orbe.ini's.
    EXPECT_EQ(w->mexer(), QStringLiteral("2009"));
    EXPECT_EQ(w->ano(), QStringLiteral("2008"));
    EXPECT_EQ(w->sagresPage()->pTitulo->text(), QStringLiteral("S A G R E S  -  2009"));
    EXPECT_EQ(namedChild<QLabel>(w.get(), "lblResolucao")->text(),
        QStringLiteral("Resolução nº 1.804/2008"));
    EXPECT_EQ(w->TituloAnexos(), QStringLiteral("Anexos - Resolução nº 1.804/2008"));
}

TEST_F(MainWindowDb, SagresMonthBoxGivesTheRunItsMonth)
{
    makeDatabase([](auto &tx) { standardRows(tx); });
    auto w = makeWindow();
    ASSERT_TRUE(w->FormShow());
    SagresPage *page = w->sagresPage();
    // With no month chosen, both month() and runInput().month report 0.
    EXPECT_EQ(page->month(), 0);
    EXPECT_EQ(page->runInput().month, 0);

    // The month is the index plus one: index 1 gives 2.
    page->cboMesSAGRES->setCurrentIndex(1); // 02 - Fevereiro
    EXPECT_EQ(page->month(), 2);
    EXPECT_EQ(page->runInput().month, 2);
    EXPECT_EQ(page->runInput().exercise, QStringLiteral("2008"));
    // For any month after January, the skip-initial box is checked.
    EXPECT_TRUE(page->chINICIAL->isChecked());

    page->cboMesSAGRES->setCurrentIndex(0); // January sends the opening files
    // January, at index 0, gives month 1 and clears the box, so the opening files are sent.
    EXPECT_EQ(page->runInput().month, 1);
    EXPECT_FALSE(page->chINICIAL->isChecked());

    // The annex page's month box is the annexes' own: the SAGRES page keeps its month.
    w->annexPage()->CBMES->setCurrentIndex(11);
    // Changing the annex page's month box leaves the SAGRES page's month and box as they were.
    EXPECT_EQ(page->runInput().month, 1);
    EXPECT_FALSE(page->chINICIAL->isChecked());

    page->cboMesSAGRES->setCurrentIndex(11);
    EXPECT_EQ(page->runInput().month, 12);
    // skipInitial mirrors the box, which is checked for December.
    EXPECT_TRUE(page->runInput().skipInitial);
    // The user may still send the opening files with a later month.
    page->chINICIAL->setChecked(false);
    // Unchecking the box clears skipInitial even with month 12.
    EXPECT_FALSE(page->runInput().skipInitial);
}

TEST_F(MainWindowDb, EntityLookupFillsTheUnitOrWarns)
{
    makeDatabase([](auto &tx) { standardRows(tx); });
    auto w = makeWindow();
    ASSERT_TRUE(w->FormShow());
    // A chosen entity with a UG code replaces whatever unit was typed.
    w->sagresPage()->edUnidade->setText(QStringLiteral("777"));

    // The list by name: the fund first. Take the second row (PREFEITURA, UG 201).
    QStringList seen;
    QColor firstRow, secondRow;
    // Armed before btnEntidadeClick, which blocks in the lookup's modal loop until this step
    // presses Return.
    onModal([&](QWidget *modal) {
        auto *lookup = qobject_cast<TFrmPesquisaEmpresa *>(modal);
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->windowTitle(), QStringLiteral("Pesquisa de Empresas"));
        auto *grid = lookup->gridpesquisa;
        EXPECT_EQ(grid->headerItem()->text(0), QStringLiteral("EMPRESA"));
        EXPECT_EQ(grid->headerItem()->text(1), QStringLiteral("NOME"));
        EXPECT_EQ(grid->headerItem()->text(2), QStringLiteral("SAGRES"));
        EXPECT_EQ(grid->columnWidth(1), 270);
        for (int i = 0; i < grid->topLevelItemCount(); ++i)
            seen << grid->topLevelItem(i)->text(1);
        // The second row is selected before the viewport is grabbed, so the grab shows one row
        // unselected and one selected.
        grid->setCurrentItem(grid->topLevelItem(1));
        // Painted colours: unselected first row, selected second row.
        const QImage image = grid->viewport()->grab().toImage();
        const QRect r0 = grid->visualItemRect(grid->topLevelItem(0));
        const QRect r1 = grid->visualItemRect(grid->topLevelItem(1));
        // The right end of the code column holds no text.
        const int x = grid->columnViewportPosition(0) + grid->columnWidth(0) - 4;
        firstRow = image.pixelColor(x, r0.center().y());
        secondRow = image.pixelColor(x, r1.center().y());
        // Return on the grid accepts the current row, as the OK button does in the next step.
        QTest::keyClick(grid, Qt::Key_Return);
    });
    w->sagresPage()->btnEntidadeClick();
    EXPECT_EQ(seen,
        QStringList(
            {QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"), QStringLiteral("PREFEITURA MUNICIPAL")}));
    // Unselected and selected rows are painted in these fixed background colours.
    EXPECT_EQ(firstRow, QColor(0xEF, 0xEF, 0xE6));
    EXPECT_EQ(secondRow, QColor(0xF7, 0xDE, 0x9C));
    EXPECT_EQ(w->sagresPage()->edEmpresa->text(), QStringLiteral("1"));
    EXPECT_EQ(w->sagresPage()->lblNome->text(), QStringLiteral("PREFEITURA MUNICIPAL"));
    EXPECT_EQ(w->sagresPage()->edUnidade->text(), QStringLiteral("201"));
    EXPECT_TRUE(recorder.messages.empty());
    // After a pick, focus goes to the company field.
    EXPECT_EQ(w->focusWidget(), w->sagresPage()->edEmpresa);

    // The fund has no UG code: the unit stays, the user is told where to relate it.
    onModal([](QWidget *modal) {
        auto *lookup = qobject_cast<TFrmPesquisaEmpresa *>(modal);
        ASSERT_NE(lookup, nullptr);
        // Row 0 is the fund, first by name.
        lookup->gridpesquisa->setCurrentItem(lookup->gridpesquisa->topLevelItem(0));
        lookup->btnOk->click();
    });
    w->sagresPage()->btnEntidadeClick();
    EXPECT_EQ(w->sagresPage()->edEmpresa->text(), QStringLiteral("2"));
    EXPECT_EQ(w->sagresPage()->lblNome->text(), QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"));
    // The fund has no UG code, so the unit keeps 201 from the earlier pick and a warning is shown
    // instead.
    EXPECT_EQ(w->sagresPage()->edUnidade->text(), QStringLiteral("201"));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(recorder.messages[0].icon, mirax::MessageIcon::Warning);
    // The message uses bare carriage returns as line breaks.
    EXPECT_EQ(recorder.messages[0].text,
        QStringLiteral("Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da "
                       "\"Unidade Gestora\"\rEstão Corretos e de Acordo Com os Códigos do S "
                       "A G R E S!\r\rPara isso Utilize o Menu:\r   >Relacionamento das "
                       "Tabelas\r   >    >Relacionamento das Entidades Contábeis (ORBE - "
                       "SAGRES)"));

    // "&Voltar" and Esc change nothing.
    recorder.messages.clear();
    // Voltar, and Escape below, close the lookup without a pick: the company stays 2 and no
    // message is recorded.
    onModal([](QWidget *modal) { static_cast<TFrmPesquisaEmpresa *>(modal)->btnVoltar->click(); });
    w->sagresPage()->btnEntidadeClick();
    onModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    w->sagresPage()->btnEntidadeClick();
    EXPECT_EQ(w->sagresPage()->edEmpresa->text(), QStringLiteral("2"));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(MainWindowDb, DatabaseWithoutClientRecordEnds)
{
    // No rows at all, so there is no CADCLI record.
    makeDatabase([](auto &) {});
    auto w = makeWindow();
    // Without a client record, FormShow fails, leaves no connection open, and names CADCLI in a
    // single error.
    EXPECT_FALSE(w->FormShow());
    EXPECT_FALSE(w->isConnected());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, QStringLiteral("Erro na Base de Dados"));
    EXPECT_EQ(recorder.messages[0].icon, mirax::MessageIcon::Error);
    EXPECT_TRUE(recorder.messages[0].text.contains(QStringLiteral("CADCLI")));
}
