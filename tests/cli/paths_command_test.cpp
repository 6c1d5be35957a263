/*
 * Runs the mirax8-cli `paths` command as a child process and checks what it prints. MIRAX_HOME
 * points at a temporary directory that holds an Orbe.ini written by each test. Each test compares
 * stdout, stderr and the exit code with text built through printed(), so the same expectations
 * hold on Windows and elsewhere. The exit codes checked are 0 for a run that prints every code, 2
 * for a refused Orbe.ini or option, and 3 when a folder cannot be created.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// What a command prints as text: the system's line ends (CR LF on Windows) and, for the
// installation's own folders, its separators (Orbe.ini names them so there).
QString printed(const QString &text, bool nativePaths = true)
{
    // Callers pass nativePaths false for paths that must keep the separators the server writes,
    // whatever the client's system.
    QString out = nativePaths ? QDir::toNativeSeparators(text) : text;
#ifdef Q_OS_WIN
    // This runs after the separator change, so only line ends are touched here and the text's
    // slashes are already native.
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
#endif
    return out;
}

struct Result
{
    // Stays -1 only if the Result is built without a run.
    int exitCode = -1;
    QString out;
    QString err;
};

class PathsCommandTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    // Ends with a slash, so expectations append folder names straight on: with a home of /tmp/h,
    // base()+"ARQ2008/" is /tmp/h/inst/ORBE_8/ARQ2008/.
    QString base() const { return home.path() + QStringLiteral("/inst/ORBE_8/"); }

    void writeOrbeIni(const QByteArray &bytes) const
    {
        QFile f(home.filePath(QStringLiteral("Orbe.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void writeLocalOrbeIni() const
    {
        // Ano=2008 gives the ARQ2008 folder names in the expectations. The database path is
        // written with native separators and CR LF line ends.
        writeOrbeIni("[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados="
            + QDir::toNativeSeparators(base()).toUtf8() + "\r\n");
    }

    Result run(const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The command finds its Orbe.ini through MIRAX_HOME, so each test's file is the only one
        // it reads.
        env.insert(QStringLiteral("MIRAX_HOME"), home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH), QStringList {QStringLiteral("paths")} + args);
        // EXPECT rather than ASSERT, so a run past 30 seconds is reported and its output is still
        // collected.
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
    }
};

} // namespace

TEST_F(PathsCommandTest, DefaultCodes)
{
    writeLocalOrbeIni();
    // With no codes, D, B and TD are printed in that order. TD resolves from the home directory
    // (%2) to the same folder as base()+"TABDEF/".
    const Result r = run({});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
        printed(QStringLiteral("D\t%1ARQ2008/\nB\t%1ARQ2008/\nTD\t%2/inst/ORBE_8/TABDEF/\n")
                    .arg(base(), home.path())));
}

TEST_F(PathsCommandTest, GivenCodesInOrder)
{
    writeLocalOrbeIni();
    // Creates ARQ2008 ahead of the run; the check below then shows the run creating EXPORTA
    // beneath it for the DE code.
    ASSERT_TRUE(QDir().mkpath(base() + QStringLiteral("ARQ2008")));
    // Codes are echoed as typed, lower case included, and printed in the order given. With
    // Ano=2008, da3 resolves to ARQ2005.
    const Result r = run({QStringLiteral("da3"), QStringLiteral("DE"), QStringLiteral("EXE")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
        printed(QStringLiteral("da3\t%1ARQ2005/\nDE\t%1ARQ2008/EXPORTA/\nEXE\t%1\n").arg(base())));
    EXPECT_TRUE(QFileInfo(base() + QStringLiteral("ARQ2008/EXPORTA")).isDir());
}

TEST_F(PathsCommandTest, ServerInstallation)
{
    writeOrbeIni("[ORBE]\r\nAno=2008\r\nServidor=srv\r\nSO_Servidor=LINUX\r\n"
                 "Caminho_Base_Dados=/opt/orbe/\r\nDiretorio_Servidor=/mnt/orbe/ORBE_8/\r\n"
                 "Senha_Base_Dados=segredo\r\n");
    // An unknown code still prints a line, with an empty path, and does not change the exit code.
    const Result r = run({QStringLiteral("B"), QStringLiteral("XYZ")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The server's path as the server (LINUX) writes it, on every client.
    EXPECT_EQ(r.out, printed(QStringLiteral("B\tsrv:/opt/orbe/ARQ2008/\nXYZ\t\n"), false));
    // The Senha_Base_Dados value must never be echoed in the output.
    EXPECT_FALSE(r.out.contains(QStringLiteral("segredo")));
}

TEST_F(PathsCommandTest, BadOrbeIniIsRefused)
{
    // Four refused forms: a null array (no file at all, see below), an empty file, text with no
    // section, and an empty Ano.
    const QByteArray bad[] = {QByteArray(), QByteArray(""), QByteArray("just some text\n"),
        QByteArray("[ORBE]\r\nAno=\r\n")};
    for (const QByteArray &content : bad) {
        // Removing the file first keeps the previous case's content from reaching the next run.
        QFile::remove(home.filePath(QStringLiteral("Orbe.ini")));
        if (!content.isNull())
            writeOrbeIni(content);
        const Result r = run({});
        EXPECT_EQ(r.exitCode, 2) << content.constData();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(QStringLiteral("Orbe.ini"))) << r.err.toStdString();
    }
}

TEST_F(PathsCommandTest, FolderThatCannotBeCreated)
{
    writeLocalOrbeIni();
    ASSERT_TRUE(QDir().mkpath(base()));
    // A plain file named ARQ2008 sits where the folder should be, so no folder can be made beneath
    // it.
    QFile file(base() + QStringLiteral("ARQ2008"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // D is printed before TPD fails. Output stops at the first failure, with exit 3 and a message
    // naming the folder ARQ2008/TEMP/.
    const Result r = run({QStringLiteral("D"), QStringLiteral("TPD")});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, printed(QStringLiteral("D\t%1ARQ2008/\n").arg(base())));
    EXPECT_TRUE(r.err.contains(
        printed(QStringLiteral("Não é possível criar o diretório: %1ARQ2008/TEMP/").arg(base()))))
        << r.err.toStdString();
}

TEST_F(PathsCommandTest, HelpAndBadOption)
{
    // Help goes to stdout with exit 0. An unknown option exits with 2, and the error names the
    // option.
    Result r = run({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: mirax8-cli paths")));
    r = run({QStringLiteral("--frobnicate")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--frobnicate")));
}
