/*
 * Checks helpers behind the main window that need no database. They cover the caption built from
 * an executable's modification time and the program version, and the resolution chosen by
 * exercise. They also cover the entity code and box text, trailing separators for output folders,
 * and the path and not-found text for an external tool. Loaded modules are listed with their ELF
 * or import-table dependencies. Each test compares exact strings from fixed inputs, with
 * expectations per platform where paths or binary formats differ.
 */
#include <gtest/gtest.h>

#include "annexes/annex_selection.h"
#include "app/ui/caption.h"
#include "app/ui/external_tool.h"
#include "base/entities.h"
#include "base/paths.h"
#include "platform/loaded_modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace mirax::app;

using namespace mirax;

TEST(MainWindowCaption, NamesTheExecutablesDateAndVersion)
{
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("mirax8"));
    QFile file(exe);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    // The byte is flushed before the time is set, so it is not written afterwards and the
    // modification time stays as set.
    file.flush();
    const QDateTime stamp(QDate(2008, 3, 7), QTime(14, 5, 9));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    // The time appears as day/month/year with seconds, followed by three blanks and the version.
    EXPECT_EQ(mainWindowCaption(exe),
        QStringLiteral("ORBE 8.0 - MODULO TCE-PI - Atualizado dia 07/03/2008 14:05:09   "
                       "Versão : ")
            + VersaoPrograma());
}

TEST(MainWindowCaption, MissingExecutableKeepsTheDefault)
{
    QTemporaryDir dir;
    // A missing file, an empty path and a folder all give the default caption.
    EXPECT_EQ(mainWindowCaption(dir.filePath(QStringLiteral("nowhere"))),
        QStringLiteral("Tribunal de Contas do Estado do Piauí"));
    EXPECT_EQ(
        mainWindowCaption(QString()), QStringLiteral("Tribunal de Contas do Estado do Piauí"));
    // A folder is not the executable.
    EXPECT_EQ(
        mainWindowCaption(dir.path()), QStringLiteral("Tribunal de Contas do Estado do Piauí"));
}

TEST(MainWindowCaption, VersionHasFourNumbers)
{
    const QStringList parts = VersaoPrograma().split(QLatin1Char('.'));
    // The version must have exactly four dot-separated parts, each parsing as an integer.
    ASSERT_EQ(parts.size(), 4);
    for (const QString &part : parts) {
        bool ok = false;
        part.toInt(&ok);
        EXPECT_TRUE(ok) << part.toStdString();
    }
    // The first three parts must begin MIRAX_VERSION.
    EXPECT_TRUE(QStringLiteral(MIRAX_VERSION).startsWith(parts.mid(0, 3).join(QLatin1Char('.'))));
}

TEST(Resolution, ChosenByTheExercise)
{
    struct Case
    {
        const char *year;
        const char *label;
    };
    // The exercise with blanks around it (as a CHAR column or a settings file may give it) is
    // still 2009: the window's label and every annex's title line agree on it.
    const Case cases[] = {{"2009", "Resolução nº 1.804/2008"}, {"2008", "Resolução nº 1.605/2007"},
        {"2010", "Resolução nº 1.605/2007"}, {"", "Resolução nº 1.605/2007"},
        {" 2009", "Resolução nº 1.804/2008"}, {"2009  ", "Resolução nº 1.804/2008"},
        {"20 09", "Resolução nº 1.605/2007"}};
    // Only an exercise that is exactly 2009 after trimming outer blanks chooses the newer
    // resolution. Any other value, the empty one and one with a blank inside included, gets the
    // older one.
    for (const auto &c : cases) {
        const QString year = QString::fromUtf8(c.year);
        EXPECT_EQ(annexes::resolucaoCaption(year), QString::fromUtf8(c.label)) << c.year;
        // tituloAnexos is resolucaoCaption prefixed with 'Anexos - ', for every case.
        EXPECT_EQ(
            annexes::tituloAnexos(year), QStringLiteral("Anexos - ") + QString::fromUtf8(c.label))
            << c.year;
    }
}

TEST(EntityBox, CodeHasTwoDigits)
{
    // A default Entity is the consolidated one with code 00. Other numbers are padded to two
    // digits with a leading zero, and longer numbers are kept whole.
    const struct
    {
        Entity entity;
        const char *code, *box;
        bool consolidated;
    } cases[] = {
        {Entity {}, "00", "00 - CONSOLIDADO", true},
        {Entity {5, QStringLiteral("PREFEITURA")}, "05", "05 - PREFEITURA", false},
        {Entity {12, QStringLiteral("FUNDO")}, "12", "12 - FUNDO", false},
        {Entity {3, QStringLiteral("CÂMARA")}, "03", "03 - CÂMARA", false},
        // A number of three digits keeps them all: cut to two it would name entity 12.
        {Entity {123, QStringLiteral("CONSÓRCIO")}, "123", "123 - CONSÓRCIO", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.entity.code(), QString::fromLatin1(c.code)) << c.box;
        // The box text joins code and name with ' - '.
        EXPECT_EQ(c.entity.boxText(), QString::fromUtf8(c.box));
        EXPECT_EQ(c.entity.consolidated(), c.consolidated) << c.box;
    }
}

TEST(OutputFolder, SeparatorAddedOnce)
{
#ifdef Q_OS_WIN
    // The folder dialog answers "C:/SAGRES"; the user sees Windows' own separators.
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("C:/Users/Maria/SAGRES")),
        QStringLiteral("C:\\Users\\Maria\\SAGRES\\"));
    // A path already ending in a backslash comes back unchanged. Around it, slashes become
    // backslashes and one separator is added only when missing, on a drive root and a UNC path
    // too.
    EXPECT_EQ(
        withTrailingSeparator(QStringLiteral("C:\\SAGRES\\")), QStringLiteral("C:\\SAGRES\\"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("C:/")), QStringLiteral("C:\\"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("//servidor/sagres")),
        QStringLiteral("\\\\servidor\\sagres\\"));
#else
    // Elsewhere, one '/' is appended unless the path already ends with it.
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/srv/sagres")), QStringLiteral("/srv/sagres/"));
    EXPECT_EQ(
        withTrailingSeparator(QStringLiteral("/srv/sagres/")), QStringLiteral("/srv/sagres/"));
    // The root of the file system already ends with the separator.
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
#endif
    // An empty path stays empty and does not become a bare separator.
    EXPECT_EQ(withTrailingSeparator(QString()), QString());
}

TEST(DuplicateSupplierTool, NamesTheProgramAndTheFolderItWasLookedFor)
{
#ifdef Q_OS_WIN
    // A Windows program, named as Windows writes paths whatever form the folder came in.
    EXPECT_EQ(duplicateSupplierToolPath(QStringLiteral("C:/ORBE_8")),
        QStringLiteral("C:\\ORBE_8\\VezAroviruvuz.exe"));
    // A trailing separator on the folder is not doubled, and the result uses backslashes whichever
    // form came in.
    EXPECT_EQ(duplicateSupplierToolPath(QStringLiteral("C:\\ORBE_8\\")),
        QStringLiteral("C:\\ORBE_8\\VezAroviruvuz.exe"));
    // The not-found text splits the full path into program name and folder, each on its own line
    // ended by CR, with the folder in native separators.
    const QString text
        = duplicateSupplierToolMissingText(QStringLiteral("C:/ORBE 8/VezAroviruvuz.exe"));
    const QString program = QStringLiteral("Programa: VezAroviruvuz.exe\r");
    const QString folder = QStringLiteral("Procurado na pasta: C:\\ORBE 8\r");
#else
    EXPECT_EQ(duplicateSupplierToolPath(QStringLiteral("/opt/orbe")),
        QStringLiteral("/opt/orbe/VezAroviruvuz"));
    // The program name has no extension here and joins the folder with one '/' either way.
    EXPECT_EQ(duplicateSupplierToolPath(QStringLiteral("/opt/orbe/")),
        QStringLiteral("/opt/orbe/VezAroviruvuz"));
    const QString text
        = duplicateSupplierToolMissingText(QStringLiteral("/opt/orbe 8/VezAroviruvuz"));
    const QString program = QStringLiteral("Programa: VezAroviruvuz\r");
    const QString folder = QStringLiteral("Procurado na pasta: /opt/orbe 8\r");
#endif
    // These text checks hold on both platforms; only the program and folder lines differ.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("O arquivo Necessário para Execução do Programa não foi Localizado")));
    EXPECT_TRUE(text.contains(program)) << text.toStdString();
    EXPECT_TRUE(text.contains(folder)) << text.toStdString();
    // No address: none that is known to lead to the tool.
    EXPECT_FALSE(text.contains(QStringLiteral("://")));
    EXPECT_FALSE(text.contains(QStringLiteral("www.")));
}

TEST(LoadedModules, ExecutableFirstThenItsLibraries)
{
    // The running test binary must come first and be marked as the executable.
    const auto modules = loadedModules();
    ASSERT_FALSE(modules.empty());
    EXPECT_TRUE(modules.front().isExecutable);
    // Compared by canonical path, so links and relative forms do not matter.
    EXPECT_EQ(QFileInfo(modules.front().path).canonicalFilePath(),
        QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
#ifdef Q_OS_WIN
    // The DLLs, each with the description and version of its version resource.
    const LoadedModule *qtCore = nullptr;
    // Found by file name, ignoring case.
    for (const auto &m : modules)
        if (QFileInfo(m.path).fileName().compare(QLatin1String("Qt6Core.dll"), Qt::CaseInsensitive)
            == 0)
            qtCore = &m;
    ASSERT_NE(qtCore, nullptr);
    EXPECT_FALSE(qtCore->isExecutable);
    // The version comes from the DLL's version resource.
    EXPECT_TRUE(qtCore->version.contains(QStringLiteral("6."))) << qtCore->version.toStdString();
    // What each one needs, from its import table.
    EXPECT_TRUE(
        modules.front().dynamic.needed.contains(QStringLiteral("Qt6Core.dll"), Qt::CaseInsensitive))
        << modules.front().dynamic.needed.join(u' ').toStdString();
    EXPECT_TRUE(
        qtCore->dynamic.needed.contains(QStringLiteral("KERNEL32.dll"), Qt::CaseInsensitive))
        << qtCore->dynamic.needed.join(u' ').toStdString();
#else
    // The executable's dynamic section lists the Qt core library among its needed entries.
    EXPECT_TRUE(modules.front().dynamic.needed.contains(QStringLiteral("libQt6Core.so.6")));

    const LoadedModule *core = nullptr;
    // The library is matched by the SONAME in its dynamic section, not by its file name.
    for (const auto &m : modules)
        if (m.dynamic.soname == QLatin1String("libQt6Core.so.6"))
            core = &m;
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(core->isExecutable);
    EXPECT_TRUE(core->dynamic.needed.contains(QStringLiteral("libc.so.6")));
#endif
}

TEST(LoadedModules, ForeignAndBrokenFilesGiveNothing)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("plain.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an object file\n");
    f.close();
    // A text file and a missing path both give an invalid result, with no exception.
    EXPECT_FALSE(readElfDynamic(text).valid);
    EXPECT_FALSE(readElfDynamic(dir.filePath(QStringLiteral("missing"))).valid);

    // The first bytes of a real object, cut off: read without crashing, nothing found.
    QFile exe(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    // The start of a real executable, cut to 200 bytes: the reader must stop at the end of the
    // data and find no entries.
    const QByteArray head = exe.read(200);
    const QString cut = dir.filePath(QStringLiteral("cut.so"));
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write(head);
    c.close();
    const ElfDynamicInfo info = readElfDynamic(cut);
    // Only empty results are required here; whether valid is set for a cut file is not checked.
    EXPECT_TRUE(info.needed.isEmpty());
    EXPECT_TRUE(info.soname.isEmpty());
}
