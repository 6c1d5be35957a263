// Qt's standard dialogs speak Portuguese, and Qt's runtime-folder warning stays off the terminal.
#include <gtest/gtest.h>

#include "app/ui/translations.h"
#include "base/qt_messages.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

using namespace mirax::app;

using namespace mirax;

TEST(QtTranslations, StandardButtonsSpeakPortuguese)
{
    QTranslator *translator = installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "qtbase_pt_BR.qm not found (package qt6-translations-l10n)";
    QDialogButtonBox box(
        QDialogButtonBox::Save | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("Abrir"));
    // The file dialog's "Tipo" column: Qt's catalogue lacks the kind names. On Windows Qt names
    // a folder as the Explorer does, and so do we.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
#ifdef Q_OS_WIN
    const QString folderKind = QStringLiteral("Pasta de arquivos");
#else
    const QString folderKind = QStringLiteral("Pasta");
#endif
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(folder.path())), folderKind);
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

TEST(QtMessageFilter, QuietsOnlyTheRuntimeFolderWarning)
{
    const struct
    {
        const char *message;
        bool quiet;
    } cases[] = {
        {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", true},
        {"QStandardPaths: wrong permissions on runtime directory /tmp/x, 0755 instead of 0700",
            false},
        {"QPainter::begin: Paint device returned engine == 0, type: 3", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isQuietQtMessage(QString::fromUtf8(c.message)), c.quiet) << c.message;
}

// The annex command starts a GUI application, which asks for the runtime folder: without
// XDG_RUNTIME_DIR, Qt's warning must not reach the user's terminal.
TEST(QtMessageFilter, CliPrintsNoRuntimeFolderWarning)
{
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(MIRAX_CLI_PATH), {QStringLiteral("annex"), QStringLiteral("--help")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_FALSE(err.contains(QLatin1String("XDG_RUNTIME_DIR"))) << qPrintable(err);
}
