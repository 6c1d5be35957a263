/*
 * Tests the TFrmEnte settings dialog against an ini file in a temporary folder. Each time the
 * dialog is shown, it loads ENTE_TRANS, CAM_REC_EXTRA, CAM_DEP_EXTRA and LICITACAO into named
 * widgets. The Salvar button writes them back and reports the result through the Messenger. The
 * fixture owns the folder, a Recorder in place of message boxes, and the MiraxParam that points at
 * the folder. putIni seeds the file's raw bytes, and child finds widgets by object name.
 */
#include <gtest/gtest.h>

#include "app/ui/frm_ente.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace mirax::app;

using namespace mirax;

namespace {

// Keeps every message instead of showing it.
class Recorder : public Messenger
{
public:
    // One recorded show() call, kept in order so tests can check its title, text and icon.
    struct Message
    {
        QString title, text;
        MessageIcon icon;
    };
    std::vector<Message> messages;
    void show(const QString &title, const QString &text, MessageIcon icon) override
    {
        messages.push_back({title, text, icon});
    }
    // A question is never shown; the answer is always false.
    bool ask(const QString &, const QString &) override { return false; }
};

class FrmEnteTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    Recorder recorder;
    // dir is declared before param, so it is built first and its path is ready when param is
    // built; the path ends with a separator.
    MiraxParam param {dir.path() + QLatin1Char('/')};

    // Writes the bytes exactly as given, so a test controls line endings and the section. A failed
    // ASSERT here only leaves this helper; the calling test goes on.
    void putIni(const QByteArray &bytes) const
    {
        QFile f(param.ini().path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    template<typename T>
    static T *child(const QWidget &w, const char *name)
    {
        // A missing widget is reported as a failure with its name, yet null is still returned, so
        // callers check with ASSERT before using it.
        T *found = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

} // namespace

TEST_F(FrmEnteTest, ShowsTheStoredValuesAndSavesThemBack)
{
    // The file uses CRLF endings and has a NOME key the dialog does not show; the saved file below
    // must keep both.
    putIni("[PCEPI]\r\nNOME=Fulano\r\nENTE_TRANS=201002\r\nCAM_REC_EXTRA=1.1.2\r\n"
           "CAM_DEP_EXTRA=2.1.2\r\nLICITACAO=1\r\n");
    TFrmEnte dlg(param, recorder);
    dlg.show();
    auto *edEnte = child<QLineEdit>(dlg, "edEnte");
    auto *edReceita = child<QLineEdit>(dlg, "edReceita");
    auto *edDespesa = child<QLineEdit>(dlg, "edDespesa");
    auto *chLicita = child<QCheckBox>(dlg, "chLicita");
    ASSERT_TRUE(edEnte && edReceita && edDespesa && chLicita);
    EXPECT_EQ(edEnte->text(), QStringLiteral("201002"));
    EXPECT_EQ(edReceita->text(), QStringLiteral("1.1.2"));
    EXPECT_EQ(edDespesa->text(), QStringLiteral("2.1.2"));
    EXPECT_TRUE(chLicita->isChecked());
    // The licitação box holds the stored value even though the user cannot see it.
    EXPECT_FALSE(chLicita->isVisibleTo(&dlg));

    // Blanks are not trimmed: the file below stores ' 201003 ', and the trailing blank typed into
    // the expense field through key events is kept too.
    edEnte->setText(QStringLiteral(" 201003 "));
    edReceita->setText(QStringLiteral("1.1.9"));
    edDespesa->clear();
    QTest::keyClicks(edDespesa, QStringLiteral("2.1.9 "));
    QTest::mouseClick(child<QPushButton>(dlg, "btnOK"), Qt::LeftButton);

    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("Parâmetro Salvo Com Sucesso!"));
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Information);
    // Saving does not close the dialog; success is marked only by the information message.
    EXPECT_TRUE(dlg.isVisible()); // the dialog stays open after saving

    QFile f(param.ini().path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is compared byte for byte. Key order, CRLF endings and the untouched NOME line all
    // survive the rewrite, and LICITACAO stays 1 because the box was checked.
    EXPECT_EQ(f.readAll(),
        QByteArray("[PCEPI]\r\nNOME=Fulano\r\nENTE_TRANS= 201003 \r\n"
                   "CAM_REC_EXTRA=1.1.9\r\nCAM_DEP_EXTRA=2.1.9 \r\n"
                   "LICITACAO=1\r\n"));
}

TEST_F(FrmEnteTest, LicitacaoMissingOrOtherThanOneIsWrittenAsZero)
{
    // Three inputs: no file at all (the null array), a letter instead of a digit, and a zero with
    // a leading blank. None of them checks the box, and saving writes 0.
    const QByteArray files[] = {QByteArray(), QByteArray("[PCEPI]\r\nLICITACAO=S\r\n"),
        QByteArray("[PCEPI]\r\nLICITACAO= 0\r\n")};
    for (const QByteArray &content : files) {
        // Each pass removes the file first, so one case's save cannot feed the next case.
        QFile::remove(param.ini().path());
        if (!content.isNull())
            putIni(content);
        TFrmEnte dlg(param, recorder);
        dlg.show();
        EXPECT_FALSE(child<QCheckBox>(dlg, "chLicita")->isChecked()) << content.constData();
        child<QPushButton>(dlg, "btnOK")->click();
        EXPECT_EQ(param.value(QStringLiteral("LICITACAO")), QStringLiteral("0"))
            << content.constData();
    }
}

TEST_F(FrmEnteTest, EachShowReadsTheFileAgain)
{
    TFrmEnte dlg(param, recorder);
    dlg.show();
    // With no file, the fields start empty.
    EXPECT_TRUE(child<QLineEdit>(dlg, "edEnte")->text().isEmpty());
    dlg.hide();
    // The file is written while the dialog is hidden, and the same object is shown again, so the
    // value must be read at show time, not at construction.
    putIni("[PCEPI]\r\nENTE_TRANS=7\r\n");
    dlg.show();
    EXPECT_EQ(child<QLineEdit>(dlg, "edEnte")->text(), QStringLiteral("7"));
}

TEST_F(FrmEnteTest, WriteFailureIsShownInsteadOfSuccess)
{
    // The folder path does not exist, so writing the ini fails.
    const MiraxParam nowhere(dir.filePath(QStringLiteral("no/such/folder/")));
    TFrmEnte dlg(nowhere, recorder);
    dlg.show();
    child<QLineEdit>(dlg, "edEnte")->setText(QStringLiteral("1"));
    child<QPushButton>(dlg, "btnOK")->click();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(recorder.messages[0].title, QStringLiteral("ATENÇÃO"));
    // The error text names the ini path that could not be written.
    EXPECT_TRUE(recorder.messages[0].text.contains(nowhere.ini().path()));
    EXPECT_NE(recorder.messages[0].text, QStringLiteral("Parâmetro Salvo Com Sucesso!"));
}

TEST_F(FrmEnteTest, VoltarAndEscapeClose)
{
    {
        TFrmEnte dlg(param, recorder);
        dlg.show();
        QTest::mouseClick(child<QPushButton>(dlg, "btncancelar"), Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
        // Voltar hides the dialog with a Rejected result.
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    {
        TFrmEnte dlg(param, recorder);
        dlg.show();
        // Escape sent to a line edit still reaches the dialog and closes it.
        QTest::keyClick(child<QLineEdit>(dlg, "edReceita"), Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_TRUE(recorder.messages.empty());
    // Neither way of closing writes the file or shows a message.
    EXPECT_FALSE(QFile::exists(param.ini().path())); // nothing saved
}

TEST_F(FrmEnteTest, CaptionsAndLayout)
{
    TFrmEnte dlg(param, recorder);
    // These checks run before the dialog is shown, so the captions are set when it is constructed.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Parâmetros de Configuração ..."));
    EXPECT_EQ(child<QPushButton>(dlg, "btnOK")->text(), QStringLiteral("&Salvar"));
    EXPECT_EQ(child<QPushButton>(dlg, "btncancelar")->text(), QStringLiteral("&Voltar"));
    EXPECT_EQ(child<QCheckBox>(dlg, "chLicita")->text(),
        QStringLiteral("Usar Cadastro de Licitação do Módulo TCE-PI (ORBE 8)"));
    QStringList titles;
    // Group boxes and labels are gathered and searched by text, so their order and object names do
    // not matter here.
    for (const QGroupBox *g : dlg.findChildren<QGroupBox *>())
        titles << g->title();
    EXPECT_TRUE(
        titles.contains(QStringLiteral("..:: Código da Unidade Gestora transferidora  ::..")));
    EXPECT_TRUE(titles.contains(
        QStringLiteral("..:: Codificação das Transferências Recebidas e Concedidas  ::..")));
    EXPECT_TRUE(titles.contains(QStringLiteral("..:: Parâmetros de Licitação ::..")));
    QStringList texts;
    for (const QLabel *l : dlg.findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Obs: Informe o Código do SAGRES para a\nEntidade "
                                      "que Transfere para a Prefeitura (Código da Câmara)")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Código da Receita Extra")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Código da Despesa Extra")));
    // The note is compared whole, with its line breaks, blank lines and trailing spaces on some
    // lines.
    const QString nine
        = QStringLiteral("Obs: Informe o Códido de Receita e Despesa Extra-Orçamentária usado\n"
                         "para fazer Transferências para a Câmara.\n\n"
                         "A Orientação do TCE é que seja informado no Arquivo de Transferências \n"
                         "Recebidas e ou Concedidas Somente as Transferências Relacionadas com \n"
                         "a Câmara Municipal, as Demais devem ser Relacionadas em Receita e ou\n"
                         "Despesa Extra-Orçamentária.\n\n"
                         "Preencha os Campos abaixo com suas Respectivas Codificações:");
    EXPECT_TRUE(texts.contains(nine));
}

TEST_F(FrmEnteTest, NotesAndCaptionsReadWhole)
{
    TFrmEnte dlg(param, recorder);
    dlg.show();
    // Fixed, never smaller than 424 x 400.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_GE(dlg.width(), 424);
    EXPECT_GE(dlg.height(), 400);
    const QList<QLabel *> labels = dlg.findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    for (const QLabel *label : labels) {
        // Only widgets visible in the dialog are measured.
        if (!label->isVisibleTo(&dlg))
            continue;
        // A label narrower or shorter than its size hint would cut off its text, so each must get
        // at least its hint.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->text().toStdString();
    }
    for (const QGroupBox *group : dlg.findChildren<QGroupBox *>()) {
        if (!group->isVisibleTo(&dlg))
            continue;
        EXPECT_GE(group->width(), group->sizeHint().width()) << group->title().toStdString();
    }
}
