// Every command reads its arguments the same way: a bad one is refused with exit 2 and a
// Portuguese reason on the last line of stderr, nothing on stdout; --help still answers.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Result
{
    int exitCode = -1;
    QString out;
    QString err;
};

// An installation folder without Orbe.ini: a command that got past its arguments would stop
// on the missing file instead, with another message.
Result run(const QString &home, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIRAX_HOME"), home);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.start(QStringLiteral(MIRAX_CLI_PATH), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString lastLine(const QString &text)
{
    return text.trimmed().split(QLatin1Char('\n')).constLast();
}

} // namespace

TEST(CommandArguments, RefusedWithExitTwoAndAPortugueseReason)
{
    struct Case
    {
        const char *args;
        const char *reason;
    };
    const Case cases[] = {
        // unknown option, missing value, value given to a flag, extra positional, bad value
        {"sagres --month 03 --entity 1 --bogus", "Argumento inesperado: --bogus"},
        {"sagres --entity 1 --month", "--month precisa de um valor"},
        {"sagres --month 03 --entity 1 --full-chart=yes", "--full-chart não leva valor"},
        {"sagres --month 03 --entity 1 march", "Argumento inesperado: march"},
        {"sagres --month 13 --entity 1", "Mês inválido: 13 (use 01 a 12)"},
        {"sagres --month 03 --entity 1 --act 7", "Tipo de ato inválido: 7 (use 1 a 4)"},
        {"sagres --month 03", "Informe a entidade contábil: --entity N"},
        {"sagres --month 03 --entity 1 --skip-initial --send-initial",
            "Use --skip-initial ou --send-initial, não os dois"},
        {"codelist 08 --bogus", "Argumento inesperado: --bogus"},
        {"codelist 08 --search", "--search precisa de um valor"},
        {"codelist 08 03", "Argumento inesperado: 03"},
        {"codelist 05", "Lista desconhecida: 05 (use 01, 03, 08 ou 11)"},
        {"codelist", "Falta a lista: 01, 03, 08 ou 11"},
        {"demo --year 20x8 inst", "Valor inválido para --year: 20x8"},
        {"demo --scale 0 inst", "Valor inválido para --scale: 0"},
        {"demo --bank-accounts 17 inst", "Valor inválido para --bank-accounts: 17"},
        {"demo --seed", "--seed precisa de um valor"},
        {"demo -x inst", "Argumento inesperado: -x"},
        {"demo inst other", "Informe uma única pasta."},
        {"demo", "Informe a pasta da instalação"},
        {"paths --frobnicate", "Argumento inesperado: --frobnicate"},
        {"paths D --help=1", "--help não leva valor"},
        {"check", "Informe a pasta dos arquivos"},
        {"check a b", "Argumento inesperado: b"},
        {"check a --prefix", "--prefix precisa de um valor"},
        {"check a --prefix=201032008 --all", "Argumento inesperado: --all"},
    };
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(home.path(), QString::fromUtf8(c.args).split(QLatin1Char(' ')));
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_EQ(lastLine(r.err), QString::fromUtf8(c.reason)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        // Qt's own English never reaches the user.
        for (const char *english : {"Unknown option", "Missing value", "Unexpected value"})
            EXPECT_FALSE(r.err.contains(QLatin1String(english))) << r.err.toStdString();
    }
    // Nothing was created by a refused command.
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(CommandArguments, HelpAnswersEveryCommand)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const char *command : {"sagres", "codelist", "demo", "paths", "check"}) {
        for (const char *flag : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(command) + " " + flag);
            const Result r
                = run(home.path(), {QString::fromUtf8(command), QString::fromUtf8(flag)});
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: mirax8-cli %1").arg(command)))
                << r.out.toStdString();
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        }
    }
}

// An option's value is taken as given, also when it begins with a dash, and "--x=value" reads
// as "--x value".
TEST(CommandArguments, ValuesAsGiven)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Result r = run(home.path(),
        {QStringLiteral("demo"), QStringLiteral("--year=20x8"), QStringLiteral("inst")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lastLine(r.err), QStringLiteral("Valor inválido para --year: 20x8"));
    r = run(home.path(),
        {QStringLiteral("demo"), QStringLiteral("--year"), QStringLiteral("-5"),
            QStringLiteral("inst")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(lastLine(r.err), QStringLiteral("Valor inválido para --year: -5"));
    // Past its arguments, the command meets the missing installation.
    r = run(home.path(),
        {QStringLiteral("codelist"), QStringLiteral("--search=-x"), QStringLiteral("08")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Orbe.ini"))) << r.err.toStdString();
}
