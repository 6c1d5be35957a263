// The main window's menu items open the relationship windows and the data-fix utility over
// its open connection.

#include "app/ui/frm_principal.h"
#include "mapping/ui/frm_conta_pi.h"
#include "mapping/ui/frm_relacionar_fonte.h"
#include "mapping/ui/fsagre_entidade.h"
#include "mapping/ui/tfm9.h"
#include "support/named_child.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"
#include "tools/ui/frm_acerto.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace mirax::app;

using namespace mirax;
using namespace mirax::mapping;
using namespace mirax::tools;
using namespace mirax::test;

namespace {

// Writes the whole content, replacing any earlier file. ASSERT_TRUE here only leaves the helper.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

} // namespace

// Builds an installation (Orbe.ini and MIRAXPARAM.ini) and a project database with one client row
// and one entity. It then opens the main window and triggers each menu item, checking which modal
// dialog appears and its title.
TEST(MenuWindows, EachItemOpensItsWindow)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path() + QLatin1Char('/');
    const QString data = home + QStringLiteral("ARQ2008/");
    ASSERT_TRUE(QDir().mkpath(data));
    writeFile(home + QStringLiteral("Orbe.ini"),
        "[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + home.toLocal8Bit() + "\r\n");
    writeFile(data + QStringLiteral("MIRAXPARAM.ini"),
        "[PCEPI]\r\nCAM_REC_EXTRA=4121\r\nCAM_DEP_EXTRA=2199\r\n");

    // The rows are committed before the window connects, because the connector opens a separate
    // connection, which sees only committed data.
    TempDatabase database(TempDatabase::Schema::Project);
    {
        db::Transaction tx = database.connection().begin();
        tx.execute(QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('OEIRAS', '2008')"));
        tx.execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')"));
        tx.commit();
    }

    RecordingMessenger messenger;
    TFrmPrincipal::Options o;
    o.messenger = &messenger;
    o.user = QStringLiteral("MARIA");
    o.programFolder = home;
    o.executablePath = home + QStringLiteral("mirax8-missing");
    // Each call hands the window another connection to the same database, for year 2008 as in
    // Orbe.ini.
    o.connector = [&database](Messenger &) -> std::optional<TFrmPrincipal::Session> {
        return TFrmPrincipal::Session {database.openAnother(), QStringLiteral("2008"), {}};
    };
    TFrmPrincipal w(o);
    // On failure, the messenger's transcript shows what the window reported.
    ASSERT_TRUE(w.FormShow()) << messenger.transcript().toStdString();

    // isIt tells the expected dialog apart. The three TFM9 items share one title, so they are
    // distinguished by their label text or their mode.
    struct Item
    {
        QAction *action;
        std::function<bool(QWidget *)> isIt;
        QString title;
    };
    const std::vector<Item> items = {
        {namedChild<QAction>(&w, "mnuRecExtra"),
            [](QWidget *d) {
                auto *f = qobject_cast<TFM9 *>(d);
                return f
                    && f->pNome->text()
                    == QStringLiteral("   09 - Relacionamento da Receita Extra");
            },
            QStringLiteral("9. Relacionamento Receita Extra")},
        {namedChild<QAction>(&w, "mnuDespExtra"),
            [](QWidget *d) {
                auto *f = qobject_cast<TFM9 *>(d);
                return f && f->mode() == TFM9::Mode::DespesaExtra;
            },
            QStringLiteral("9. Relacionamento Receita Extra")},
        {namedChild<QAction>(&w, "mnuRecOrc"),
            [](QWidget *d) {
                auto *f = qobject_cast<TFM9 *>(d);
                return f && f->mode() == TFM9::Mode::ReceitaOrcamentaria;
            },
            QStringLiteral("9. Relacionamento Receita Extra")},
        {namedChild<QAction>(&w, "mnuFonte"),
            [](QWidget *d) { return qobject_cast<TFrmRelacionarFonte *>(d) != nullptr; },
            QStringLiteral("Relacionamento dos Vinculos de Aplicação com a Tabelas do SAGRES")},
        {namedChild<QAction>(&w, "mnuContaCorrente"),
            [](QWidget *d) { return qobject_cast<TfrmContaCorrentePI *>(d) != nullptr; },
            QStringLiteral("Acerta Conta Corrente para Exportar para o  SAGRES")},
        {namedChild<QAction>(&w, "mnuElenco"),
            [](QWidget *d) { return qobject_cast<TfrmContaContabilPI *>(d) != nullptr; },
            QStringLiteral("Acerta Elenco Contábil para Exportar para o  SAGRES")},
        {namedChild<QAction>(&w, "mnuEntidades"),
            [](QWidget *d) { return qobject_cast<TFSagreEntidade *>(d) != nullptr; },
            QStringLiteral("Relacionamento das Entidades Contábeis (ORBE - SAGRES)")},
        {namedChild<QAction>(&w, "mnuAcerto"),
            [](QWidget *d) { return qobject_cast<TfrmAcerto *>(d) != nullptr; },
            QStringLiteral("Acerta Informações Gerais para Importação")},
    };
    for (const Item &item : items) {
        SCOPED_TRACE(item.action->objectName().toStdString());
        ASSERT_TRUE(item.action->isEnabled());
        bool opened = false;
        // Queued before trigger(): the action runs the dialog modally, whose event loop fires this
        // timer. The timer inspects the active modal widget and rejects it so trigger() returns.
        // With no modal dialog, opened stays false and the expectation below fails.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened = item.isIt(modal);
            EXPECT_EQ(modal->windowTitle(), item.title);
            // The cast to QDialog is needed to call reject().
            static_cast<QDialog *>(modal)->reject();
        });
        item.action->trigger();
        EXPECT_TRUE(opened);
    }
    // Opening and closing every dialog leaves the main window connected.
    EXPECT_TRUE(w.isConnected());
}
