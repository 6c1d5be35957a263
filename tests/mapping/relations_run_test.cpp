// From the relationship window to the SAGRES run: an extra revenue flagged for export and not
// related stops the run at file 9; once a code is picked for it and saved, the run goes past
// file 9 and sends that code.

#include "base/settings.h"
#include "export/sagres_run.h"
#include "mapping/ui/tflista.h"
#include "mapping/ui/tfm9.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace mirax;
using namespace mirax::mapping;
using namespace mirax::test;

namespace {

// Holds one entity whose CODAUDESP 201 is also the unidade run() passes, one journal entry dated
// in March 2008 (the month and exercise run() asks for), and one extra revenue flagged for export
// with no BALCO_TCE, which is the row that stops the run.
class RelationsRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        // data receives the settings and out the generated files, while tabdef stays empty, so the
        // picker finds no list of codes there and falls back to its defaults.
        ASSERT_TRUE(data.isValid() && out.isValid() && tabdef.isValid());
        TransferParams t;
        t.enteTrans = QStringLiteral("9999");
        t.camRecExtra = QStringLiteral("4121");
        t.camDepExtra = QStringLiteral("2199");
        t.licitacao = QStringLiteral("0");
        // Same transfer settings as RelationsFixture, written into data before any run reads them.
        ASSERT_TRUE(MiraxParam(dataFolder()).writeTransfer(t));
        db::Transaction tx = database.connection().begin();
        for (const char *sql : {
                 "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201)",
                 "INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, EMPRESA) VALUES (1, '311101', "
                 "'2008-03-31', 1)",
                 "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2001', 'CONSIGNACOES')",
                 "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
                 "VALUES (10, '2001', 'S', 1, '211801', NULL, 'S')",
             })
            tx.execute(QString::fromUtf8(sql));
        // Committed before the first run reads these rows.
        tx.commit();
    }

    QString dataFolder() const { return data.path() + QLatin1Char('/'); }
    // Joins the out folder, a fixed prefix and the given name; the prefix must match the names the
    // run gives its files for the inputs set in run().
    QString outFile(const char *name) const
    {
        return out.path() + QStringLiteral("/201032008") + QLatin1String(name);
    }

    // Each call builds the same inputs and a new SagresRun over the main connection. It clears
    // runMessages first, so the transcript and last() reflect only this run.
    sagres::RunResult run()
    {
        sagres::RunInput in;
        in.month = 3;
        in.exercise = QStringLiteral("2008");
        in.nome = QStringLiteral("JOSE DA SILVA");
        in.cpf = QStringLiteral("12345678901");
        in.ato = QStringLiteral("2 - Decreto");
        in.caminho = out.path();
        in.empresa = QStringLiteral("1");
        in.unidade = QStringLiteral("201");
        in.dataFolder = dataFolder();
        runMessages.clear();
        sagres::SagresRun r(database.connection(), runMessages);
        return r.run(in);
    }

    TempDatabase database {TempDatabase::Schema::Project};
    QTemporaryDir data;
    QTemporaryDir out;
    QTemporaryDir tabdef;
    RecordingMessenger messenger;
    RecordingMessenger runMessages;
};

} // namespace

TEST_F(RelationsRun, PickedCodeLetsTheRunPassFile9)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    sagres::RunResult r = run();
    // The first run must stop at the relationship check; if it does not, the printed transcript
    // shows where it went instead.
    ASSERT_EQ(r.outcome, sagres::RunOutcome::RelationshipStop)
        << runMessages.transcript().toStdString();
    EXPECT_TRUE(
        runMessages.last().text.contains(QStringLiteral("09. Relacionamento Receita Extra")));
    // The expenditure relation file is not written while the run stops at the revenue check; after
    // the second run it must exist.
    EXPECT_FALSE(QFile::exists(outFile("RelacionamentoDespesaExtra.txt")));

    // The window with the real picker: the list of extra revenue codes is missing from the
    // table-definition folder, so the picker shows and writes its defaults.
    MappingContext context;
    context.connection = &database.connection();
    context.messenger = &messenger;
    context.dataFolder = dataFolder();
    context.tabdefFolder = tabdef.path() + QLatin1Char('/');
    context.listDataFolder = dataFolder();
    TFM9 w(context, ExtraRelations::Mode::ReceitaExtra);
    w.show();
    QAbstractItemModel *m = w.wwDBGrid1->model();
    ASSERT_EQ(m->rowCount(), 1);
    // Column 1 is the code column, and the same cell is read again after the picker closes.
    w.wwDBGrid1->setCurrentIndex(m->index(0, 1));

    QString status;
    // Queued before F1 because the picker is modal: its event loop runs this lambda, which reads
    // the status, selects code 10000012 from the defaults and presses OK. Queued after F1, the
    // lambda would run only once the picker had already closed.
    QTimer::singleShot(0, [&status] {
        auto *picker = qobject_cast<TFLista *>(QApplication::activeModalWidget());
        if (!picker) {
            ADD_FAILURE() << "the picker is not open";
            // Closing whatever modal window is open keeps the key click below from waiting
            // forever.
            if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        status = picker->lblStatus->text();
        QAbstractItemModel *list = picker->wwDBGrid1->model();
        for (int r = 0; r < list->rowCount(); ++r) {
            if (list->index(r, 0).data().toString() == QLatin1String("10000012"))
                picker->wwDBGrid1->setCurrentIndex(list->index(r, 0));
        }
        QTest::mouseClick(picker->btnOK, Qt::LeftButton);
    });
    // Returns only after the lambda has closed the picker.
    QTest::keyClick(w.wwDBGrid1, Qt::Key_F1);
    // The status line shows the CODRE and name of the revenue row being related.
    EXPECT_EQ(status, QStringLiteral("2001 - CONSIGNACOES"));
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("10000012"));
    // Cleared so that last() is the message of this save.
    messenger.clear();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(messenger.last().text, QStringLiteral("Informações Salvas Com Sucesso!"));
    w.close();

    r = run();
    EXPECT_NE(r.outcome, sagres::RunOutcome::RelationshipStop)
        << runMessages.transcript().toStdString();
    EXPECT_TRUE(QFile::exists(outFile("RelacionamentoDespesaExtra.txt")));
    QFile file9(outFile("RelacionamentoReceitaExtra.txt"));
    ASSERT_TRUE(file9.open(QIODevice::ReadOnly));
    const QByteArray records = file9.readAll();
    // The record holds the row's account 211801 and then, two characters later, the picked code.
    EXPECT_TRUE(records.contains("2118010110000012")) << records.constData();
}
