/*
 * Tests that turn short path codes into folders, using settings from an Orbe.ini file. expectTable
 * runs resolvePath over a table of codes for one OrbeConfig and checks both the path and the
 * folder the code asks to create. Other tests read the file through OrbeConfig::read and
 * orbeIniProblem. HomeGuard points MIRAX_HOME at a chosen folder for programFolder and
 * orbeIniPath. CaminhoSistemaTest builds a real tree in a QTemporaryDir, so CaminhoSistema can be
 * seen creating one missing folder level on disk, or throwing std::runtime_error when it cannot.
 */
#include <gtest/gtest.h>

#include "base/ini.h"
#include "base/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

using namespace mirax;

namespace {

// Windows separator handed to resolvePath as its sep argument; the Linux tables pass "/" instead.
const QString bs = QStringLiteral("\\");

struct PathCase
{
    // Code as handed to resolvePath; the tables also hold lower-case, unknown and empty codes, so
    // it is not always one of knownPathCodes.
    const char *code;
    const char *path;
    const char *created; // folder the code creates, "" for none
};

// Checks each row on its own and tags any failure with the row's code, so one bad row does not
// hide the rest; sep is the separator resolvePath joins the parts with.
void expectTable(const OrbeConfig &config, const QString &sep, const std::vector<PathCase> &cases)
{
    for (const auto &c : cases) {
        const ResolvedPath r = resolvePath(config, QString::fromUtf8(c.code), sep);
        EXPECT_EQ(r.path, QString::fromUtf8(c.path)) << "code " << c.code;
        EXPECT_EQ(r.folderToCreate, QString::fromUtf8(c.created)) << "code " << c.code;
    }
}

// No servidor is set, so resolvePath treats this as a local install; with ano 2008, code DA3 lands
// in ARQ2005, that is 2008 minus 3.
OrbeConfig local(const char *base)
{
    OrbeConfig c;
    c.ano = QStringLiteral("2008");
    c.soServidor = QStringLiteral("WINDOWS");
    c.caminhoBaseDados = QString::fromUtf8(base);
    return c;
}

// Sets MIRAX_HOME for one test and puts the old value back.
class HomeGuard
{
public:
    // qgetenv returns an empty array both when the variable is unset and when it is set but empty,
    // so m_had is recorded separately to restore the right one of the two.
    explicit HomeGuard(const QString &home)
        : m_had(qEnvironmentVariableIsSet("MIRAX_HOME"))
        , m_old(qgetenv("MIRAX_HOME"))
    {
        qputenv("MIRAX_HOME", home.toUtf8());
    }
    // Runs at the end of each scoped block in the ProgramFolder tests, so a MIRAX_HOME set by one
    // block or test never reaches the next.
    ~HomeGuard()
    {
        if (m_had)
            qputenv("MIRAX_HOME", m_old);
        else
            qunsetenv("MIRAX_HOME");
    }

private:
    bool m_had;
    QByteArray m_old;
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The file is truncated on open and flushed when f is destroyed. A failing ASSERT here returns
// only from this helper, so the calling test keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

} // namespace

// D, B and BK share the current ano folder. An A takes a year off, and a number after it takes
// that many: DA10 gives 2008 minus 10, so ARQ1998. Only BKAD, BKAB, TPD, TPB, DE, DI and RTM
// report a folder to create, and it equals the path.
TEST(ResolvePath, LocalInstallation)
{
    expectTable(local("C:\\ORBE_8\\"), bs,
        {
            {"D", "C:\\ORBE_8\\ARQ2008\\", ""},
            {"B", "C:\\ORBE_8\\ARQ2008\\", ""},
            {"BK", "C:\\ORBE_8\\ARQ2008\\", ""},
            {"DA", "C:\\ORBE_8\\ARQ2007\\", ""},
            {"BA", "C:\\ORBE_8\\ARQ2007\\", ""},
            {"DA3", "C:\\ORBE_8\\ARQ2005\\", ""},
            {"BA2", "C:\\ORBE_8\\ARQ2006\\", ""},
            {"DA10", "C:\\ORBE_8\\ARQ1998\\", ""},
            {"B2A", "C:\\ORBE_8\\ARQ2006\\", ""},
            {"B3A", "C:\\ORBE_8\\ARQ2005\\", ""},
            {"B4A", "C:\\ORBE_8\\ARQ2004\\", ""},
            {"AP", "C:\\ORBE_8\\", ""},
            {"BKAD", "C:\\ORBE_8\\ARQ2008\\BCK\\", "C:\\ORBE_8\\ARQ2008\\BCK\\"},
            {"BKAB", "C:\\ORBE_8\\ARQ2008\\BCK\\", "C:\\ORBE_8\\ARQ2008\\BCK\\"},
            {"TPD", "C:\\ORBE_8\\ARQ2008\\TEMP\\", "C:\\ORBE_8\\ARQ2008\\TEMP\\"},
            {"TPB", "C:\\ORBE_8\\ARQ2008\\TEMP\\", "C:\\ORBE_8\\ARQ2008\\TEMP\\"},
            {"DE", "C:\\ORBE_8\\ARQ2008\\EXPORTA\\", "C:\\ORBE_8\\ARQ2008\\EXPORTA\\"},
            {"DI", "C:\\ORBE_8\\ARQ2008\\IMPORTA\\", "C:\\ORBE_8\\ARQ2008\\IMPORTA\\"},
            {"RTM", "C:\\ORBE_8\\RTM\\", "C:\\ORBE_8\\RTM\\"},
            {"EXE", "C:\\ORBE_8\\", ""},
            {"TD", "C:\\ORBE_8\\TABDEF\\", ""},
            {"TB", "C:\\ORBE_8\\TABDEF\\", ""},
            // Not told apart locally: the last row, as the host product does.
            {"BKT", "C:\\ORBE_8\\TABDEF\\", ""},
            {"XYZ", "C:\\ORBE_8\\TABDEF\\", ""},
            {"DAX", "C:\\ORBE_8\\TABDEF\\", ""},
            {"", "C:\\ORBE_8\\TABDEF\\", ""},
            // Codes compare in upper case.
            {"d", "C:\\ORBE_8\\ARQ2008\\", ""},
            {"da3", "C:\\ORBE_8\\ARQ2005\\", ""},
            {"td", "C:\\ORBE_8\\TABDEF\\", ""},
            {"bkad", "C:\\ORBE_8\\ARQ2008\\BCK\\", "C:\\ORBE_8\\ARQ2008\\BCK\\"},
        });
}

// TD and EXE use the value only up to and including ORBE_8, while D, B and AP keep the whole
// caminhoBaseDados.
TEST(ResolvePath, InstallationRootIsCutAfterOrbe8)
{
    expectTable(local("D:\\SIS\\ORBE_8\\DADOS\\"), bs,
        {
            {"TD", "D:\\SIS\\ORBE_8\\TABDEF\\", ""},
            {"B", "D:\\SIS\\ORBE_8\\DADOS\\ARQ2008\\", ""},
            {"EXE", "D:\\SIS\\ORBE_8\\", ""},
            {"AP", "D:\\SIS\\ORBE_8\\DADOS\\", ""},
        });
    // Found without regard to case, written in upper case.
    expectTable(local("d:\\sis\\Orbe_8\\dados\\"), bs,
        {
            {"TD", "d:\\sis\\ORBE_8\\TABDEF\\", ""},
            {"D", "d:\\sis\\Orbe_8\\dados\\ARQ2008\\", ""},
        });
    // Without "ORBE_8" the root is the whole value.
    expectTable(local("C:\\CONTAB\\"), bs,
        {
            {"TD", "C:\\CONTAB\\TABDEF\\", ""},
            {"EXE", "C:\\CONTAB\\", ""},
        });
    // An empty data path gives paths relative to the current folder.
    expectTable(local(""), bs, {{"D", "ARQ2008\\", ""}, {"TD", "\\TABDEF\\", ""}});
}

// Only the separator changes; the year arithmetic and the ORBE_8 cut work as with backslashes.
TEST(ResolvePath, LocalInstallationOnLinux)
{
    expectTable(local("/srv/orbe/ORBE_8/dados/"), QStringLiteral("/"),
        {
            {"D", "/srv/orbe/ORBE_8/dados/ARQ2008/", ""},
            {"DA2", "/srv/orbe/ORBE_8/dados/ARQ2006/", ""},
            {"TD", "/srv/orbe/ORBE_8/TABDEF/", ""},
            {"EXE", "/srv/orbe/ORBE_8/", ""},
            {"DE", "/srv/orbe/ORBE_8/dados/ARQ2008/EXPORTA/",
                "/srv/orbe/ORBE_8/dados/ARQ2008/EXPORTA/"},
        });
    expectTable(local("/srv/orbe/ORBE_8/"), QStringLiteral("/"),
        {{"TD", "/srv/orbe/ORBE_8/TABDEF/", ""}, {"EXE", "/srv/orbe/ORBE_8/", ""}});
}

// With servidor set the code families split. D-like codes go under diretorioServidor, the share as
// the client sees it. B-like codes get "srv:" before caminhoBaseDados as the server writes it. BK
// codes give the server's own path with no prefix. Unknown codes resolve to an empty path here,
// not to TABDEF as in the local table.
TEST(ResolvePath, LinuxServer)
{
    OrbeConfig c = local("/opt/orbe/");
    c.servidor = QStringLiteral("srv");
    c.servidorTabdef = QStringLiteral("srv");
    c.soServidor = QStringLiteral("LINUX");
    c.diretorioServidor = QStringLiteral("\\\\srv\\ORBE_8\\");
    expectTable(c, bs,
        {
            {"D", "\\\\srv\\ORBE_8\\ARQ2008\\", ""},
            {"B", "srv:/opt/orbe/ARQ2008/", ""},
            {"DA", "\\\\srv\\ORBE_8\\ARQ2007\\", ""},
            {"DA3", "\\\\srv\\ORBE_8\\ARQ2005\\", ""},
            {"BA", "srv:/opt/orbe/ARQ2007/", ""},
            {"BA2", "srv:/opt/orbe/ARQ2006/", ""},
            {"B2A", "srv:/opt/orbe/ARQ2006/", ""},
            {"B4A", "srv:/opt/orbe/ARQ2004/", ""},
            {"TD", "\\\\srv\\ORBE_8\\TABDEF\\", ""},
            {"TB", "srv:/opt/orbe/TABDEF/", ""},
            {"BK", "/opt/orbe/ARQ2008/", ""},
            {"BKT", "/opt/orbe/ARQ2008/TEMP/", ""},
            {"BKAD", "\\\\srv\\ORBE_8\\ARQ2008\\BCK\\", "\\\\srv\\ORBE_8\\ARQ2008\\BCK\\"},
            {"BKAB", "/opt/orbe/ARQ2008/BCK/", "\\\\srv\\ORBE_8\\ARQ2008\\BCK\\"},
            {"AP", "\\\\srv\\ORBE_8\\", ""},
            {"TPD", "\\\\srv\\ORBE_8\\ARQ2008\\TEMP\\", "\\\\srv\\ORBE_8\\ARQ2008\\TEMP\\"},
            {"TPB", "/opt/orbe/ARQ2008/TEMP/", "\\\\srv\\ORBE_8\\ARQ2008\\TEMP\\"},
            {"DE", "\\\\srv\\ORBE_8\\ARQ2008\\EXPORTA\\", "\\\\srv\\ORBE_8\\ARQ2008\\EXPORTA\\"},
            {"DI", "\\\\srv\\ORBE_8\\ARQ2008\\IMPORTA\\", "\\\\srv\\ORBE_8\\ARQ2008\\IMPORTA\\"},
            {"RTM", "\\\\srv\\ORBE_8\\RTM\\", "\\\\srv\\ORBE_8\\RTM\\"},
            {"EXE", "\\\\srv\\ORBE_8\\", ""},
            {"b", "srv:/opt/orbe/ARQ2008/", ""},
            {"XYZ", "", ""},
            {"DAX", "", ""},
            {"", "", ""},
        });
    // A file name is appended straight onto the B path, so that path must already end in the
    // server's separator.
    EXPECT_EQ(resolvePath(c, QStringLiteral("B"), bs).path + QStringLiteral("ORBE2008.FDB"),
        QStringLiteral("srv:/opt/orbe/ARQ2008/ORBE2008.FDB"));

    // A Linux client of the same server opens its own paths with "/".
    c.diretorioServidor = QStringLiteral("/mnt/orbe/ORBE_8/");
    // sep governs only paths this machine opens; B keeps the server's "/" and its "srv:" prefix.
    expectTable(c, QStringLiteral("/"),
        {
            {"D", "/mnt/orbe/ORBE_8/ARQ2008/", ""},
            {"TD", "/mnt/orbe/ORBE_8/TABDEF/", ""},
            {"B", "srv:/opt/orbe/ARQ2008/", ""},
            {"TPB", "/opt/orbe/ARQ2008/TEMP/", "/mnt/orbe/ORBE_8/ARQ2008/TEMP/"},
        });
}

// A Windows server keeps the backslashes of caminhoBaseDados after the "srv:" prefix.
TEST(ResolvePath, WindowsServer)
{
    OrbeConfig c = local("C:\\ORBE_8\\");
    c.servidor = QStringLiteral("srv");
    c.servidorTabdef = QStringLiteral("srv");
    c.diretorioServidor = QStringLiteral("\\\\srv\\c\\ORBE_8\\");
    expectTable(c, bs,
        {
            {"B", "srv:C:\\ORBE_8\\ARQ2008\\", ""},
            {"TB", "srv:C:\\ORBE_8\\TABDEF\\", ""},
            {"BKT", "C:\\ORBE_8\\ARQ2008\\TEMP\\", ""},
            {"TD", "\\\\srv\\c\\ORBE_8\\TABDEF\\", ""},
        });
    // TB follows servidorTabdef and caminhoBaseTabdef once they differ from the data server's
    // values.
    c.servidorTabdef = QStringLiteral("tab");
    c.caminhoBaseTabdef = QStringLiteral("E:\\TAB\\");
    expectTable(c, bs, {{"TB", "tab:E:\\TAB\\TABDEF\\", ""}});
    // A caminhoBaseTabdef without a trailing separator gets one before TABDEF.
    c.caminhoBaseTabdef = QStringLiteral("E:\\TAB");
    expectTable(c, bs, {{"TB", "tab:E:\\TAB\\TABDEF\\", ""}});
}

// The section name and keys are matched without regard to case.
TEST(OrbeConfig, ReadsSectionOrbeWithDefaults)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Orbe.ini"));
    writeFile(ini,
        "[orbe]\r\nano=2009\r\nCAMINHO_BASE_DADOS=D:\\SIS\\ORBE_8\\DADOS\\\r\n"
        "servidor=srv\r\n");
    OrbeConfig c = OrbeConfig::read(ini);
    EXPECT_EQ(c.ano, QStringLiteral("2009"));
    EXPECT_EQ(c.servidor, QStringLiteral("srv"));
    // Without ServidorTABDEF the value falls back to servidor.
    EXPECT_EQ(c.servidorTabdef, QStringLiteral("srv"));
    EXPECT_EQ(c.soServidor, QStringLiteral("WINDOWS"));
    EXPECT_EQ(c.caminhoBaseDados, QStringLiteral("D:\\SIS\\ORBE_8\\DADOS\\"));
    // The default caminhoBaseTabdef is the ORBE_8 root cut from caminhoBaseDados, with no trailing
    // separator.
    EXPECT_EQ(c.caminhoBaseTabdef, QStringLiteral("D:\\SIS\\ORBE_8"));
    EXPECT_EQ(c.dbUser, QStringLiteral("ADMORBE8"));
    EXPECT_FALSE(c.dbPassword.isEmpty());
    EXPECT_TRUE(c.dll.isEmpty());

    writeFile(ini,
        "[ORBE]\r\nAno=2008\r\nServidor=srv\r\nServidorTABDEF=tab\r\n"
        "SO_Servidor=LINUX\r\nCaminho_Base_Dados_TABDEF=/tab/\r\nDLL=fbclient.dll\r\n"
        "Usuario_Base_Dados=OUTRO\r\nSenha_Base_Dados=segredo\r\n");
    c = OrbeConfig::read(ini);
    EXPECT_EQ(c.servidorTabdef, QStringLiteral("tab"));
    EXPECT_EQ(c.soServidor, QStringLiteral("LINUX"));
    EXPECT_EQ(c.caminhoBaseTabdef, QStringLiteral("/tab/"));
    EXPECT_EQ(c.dll, QStringLiteral("fbclient.dll"));
    EXPECT_EQ(c.dbUser, QStringLiteral("OUTRO"));
    EXPECT_EQ(c.dbPassword, QStringLiteral("segredo"));
}

// Each rewrite of the file trips a different check: missing, empty, bytes with no [ORBE] section,
// an ano that is not a number, and a file over the size limit. A valid file yields an empty
// string.
TEST(OrbeIniProblem, NamesWhatIsWrong)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Orbe.ini"));
    EXPECT_TRUE(orbeIniProblem(ini).contains(QStringLiteral("não encontrado")));
    // The file as the user's system writes its name ("C:\ORBE_8\Orbe.ini" on Windows).
    EXPECT_TRUE(orbeIniProblem(ini).contains(QDir::toNativeSeparators(ini)))
        << orbeIniProblem(ini).toStdString();
    writeFile(ini, "");
    EXPECT_TRUE(orbeIniProblem(ini).contains(QStringLiteral("vazio")));
    writeFile(ini, "\x89PNG\r\n\x1a\n\x00\x00garbage");
    EXPECT_TRUE(orbeIniProblem(ini).contains(QStringLiteral("[ORBE]")));
    writeFile(ini, "[ORBE]\r\nAno=dois mil\r\n");
    EXPECT_TRUE(orbeIniProblem(ini).contains(QStringLiteral("ano válido")));
    EXPECT_TRUE(orbeIniProblem(ini).contains(QDir::toNativeSeparators(ini)))
        << orbeIniProblem(ini).toStdString();
    writeFile(ini, "[ORBE]\r\nAno=2008\r\n");
    EXPECT_EQ(orbeIniProblem(ini), QString());
    writeFile(ini, "[ORBE]\r\nAno=2008\r\n" + QByteArray(2 * 1024 * 1024, ';'));
    EXPECT_TRUE(orbeIniProblem(ini).contains(QStringLiteral("o limite é 1 MB")))
        << orbeIniProblem(ini).toStdString();
}

// A trailing slash is added only when missing. A MIRAX_HOME set to an empty value falls back to
// the executable's folder, the same as an unset one.
TEST(ProgramFolder, MiraxHomeOrTheExecutablesFolder)
{
    {
        HomeGuard home(QStringLiteral("/opt/mirax"));
        EXPECT_EQ(programFolder(), QStringLiteral("/opt/mirax/"));
        EXPECT_EQ(orbeIniPath(), QStringLiteral("/opt/mirax/Orbe.ini"));
    }
    {
        HomeGuard home(QStringLiteral("/opt/mirax/"));
        EXPECT_EQ(programFolder(), QStringLiteral("/opt/mirax/"));
    }
    {
        HomeGuard home {QString()};
        EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    }
}

// orbeIniPath finds the file under the spelling it has on disk, and OrbeConfig::read opens it
// through that path.
TEST(ProgramFolder, OrbeIniFoundWhateverItsCase)
{
    QTemporaryDir dir;
    HomeGuard home(dir.path());
    writeFile(dir.filePath(QStringLiteral("ORBE.INI")), "[ORBE]\r\nAno=2008\r\n");
#ifdef Q_OS_WIN
    // Windows tells no case apart in file names: the usual spelling names the same file.
    EXPECT_EQ(
        orbeIniPath().compare(dir.filePath(QStringLiteral("ORBE.INI")), Qt::CaseInsensitive), 0)
        << orbeIniPath().toStdString();
#else
    EXPECT_EQ(orbeIniPath(), dir.filePath(QStringLiteral("ORBE.INI")));
#endif
    EXPECT_EQ(OrbeConfig::read(orbeIniPath()).ano, QStringLiteral("2008"));
}

// Each test gets a fresh folder tree; base() ends in a native separator, so appended parts need no
// separator of their own.
class CaminhoSistemaTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Orbe.ini names its folders as the system writes them ("C:\ORBE_8\" on Windows), and
    // so do the paths resolved from it.
    QString base() const { return native(dir.path() + QStringLiteral("/inst/ORBE_8/")); }
    QString ini() const { return dir.filePath(QStringLiteral("Orbe.ini")); }
    // ARQ2008 exists before any call, so the D code has its folder. Having no servidor key in the
    // file keeps resolution local.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(base() + QStringLiteral("ARQ2008")));
        writeFile(ini(), "[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + base().toUtf8() + "\r\n");
    }
};

// D and TD only name their folders. DE and RTM create the last missing level, and calling again
// with the folder already there returns the same path without error.
TEST_F(CaminhoSistemaTest, ResolvesAndCreatesOneLevel)
{
    EXPECT_EQ(CaminhoSistema(ini(), QStringLiteral("D")), base() + native("ARQ2008/"));
    EXPECT_EQ(
        CaminhoSistema(ini(), QStringLiteral("td")), native(dir.path() + "/inst/ORBE_8/TABDEF/"));
    // "TD" is only named, not created.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/inst/ORBE_8/TABDEF"));

    const QString exporta = base() + native("ARQ2008/EXPORTA/");
    EXPECT_EQ(CaminhoSistema(ini(), QStringLiteral("DE")), exporta);
    EXPECT_TRUE(QFileInfo(exporta).isDir());
    // A second call finds it there.
    EXPECT_EQ(CaminhoSistema(ini(), QStringLiteral("de")), exporta);
    EXPECT_TRUE(QFileInfo(base() + QStringLiteral("RTM")).exists() == false);
    EXPECT_EQ(CaminhoSistema(ini(), QStringLiteral("RTM")), base() + native("RTM/"));
    EXPECT_TRUE(QFileInfo(base() + QStringLiteral("RTM")).isDir());
}

// Changing ano takes effect on the next call, even though ARQ2009 does not exist; D never creates
// folders. The one-argument overload locates the file through MIRAX_HOME.
TEST_F(CaminhoSistemaTest, ReadsOrbeIniOnEveryCall)
{
    EXPECT_EQ(CaminhoSistema(ini(), QStringLiteral("D")), base() + native("ARQ2008/"));
    writeFile(ini(), "[ORBE]\r\nAno=2009\r\nCaminho_Base_Dados=" + base().toUtf8() + "\r\n");
    EXPECT_EQ(CaminhoSistema(ini(), QStringLiteral("D")), base() + native("ARQ2009/"));

    HomeGuard home(dir.path());
    EXPECT_EQ(CaminhoSistema(QStringLiteral("d")), base() + native("ARQ2009/"));
}

// A CR CR LF file once put a CR at both ends of every path, and "codelist" made a folder
// named "\rARQ2008\r".
TEST_F(CaminhoSistemaTest, CrCrLfLineEndsGiveCleanPaths)
{
    // Besides the resolved path, the folder listing proves no extra folder with stray characters
    // in its name was created beside ARQ2008.
    writeFile(ini(), "[ORBE]\r\r\nAno=2008\r\r\nCaminho_Base_Dados=" + base().toUtf8() + "\r\r\n");
    EXPECT_EQ(orbeIniProblem(ini()), QString());
    EXPECT_EQ(CaminhoSistema(ini(), QStringLiteral("DE")), base() + native("ARQ2008/EXPORTA/"));
    EXPECT_TRUE(QFileInfo(base() + QStringLiteral("ARQ2008/EXPORTA")).isDir());
    EXPECT_EQ(QDir(base()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList {QStringLiteral("ARQ2008")});
}

// A plain file named ARQ2009 blocks creating TEMP beneath it. The message must match exactly and
// names the path with native separators.
TEST_F(CaminhoSistemaTest, FolderThatCannotBeCreated)
{
    // The exercise folder of 2009 is a file: its TEMP folder cannot be made.
    writeFile(base() + QStringLiteral("ARQ2009"), "not a folder");
    writeFile(ini(), "[ORBE]\r\nAno=2009\r\nCaminho_Base_Dados=" + base().toUtf8() + "\r\n");
    const QString temp = base() + native("ARQ2009/TEMP/");
    try {
        CaminhoSistema(ini(), QStringLiteral("TPD"));
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
            QStringLiteral("Não é possível criar o diretório: ") + temp);
    }
    // A missing parent is not created either: one level only.
    writeFile(ini(), "[ORBE]\r\nAno=2010\r\nCaminho_Base_Dados=" + base().toUtf8() + "\r\n");
    // DI needs ARQ2010 as a parent, and it does not exist. Only one level is ever created, so the
    // call throws and ARQ2010 stays absent.
    EXPECT_THROW(CaminhoSistema(ini(), QStringLiteral("DI")), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(base() + QStringLiteral("ARQ2010")));
}

// Only these three codes are required; the list may hold more.
TEST(KnownPathCodes, TheCodesTheProgramUses)
{
    const QStringList codes = knownPathCodes();
    for (const char *code : {"D", "B", "TD"})
        EXPECT_TRUE(codes.contains(QLatin1String(code))) << code;
}
