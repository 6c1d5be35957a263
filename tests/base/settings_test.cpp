/*
 * Checks MiraxParam, which keeps the settings of one folder in a MIRAXPARAM.ini file inside it.
 * Header and transfer values written through one object are read back through a fresh object over
 * the same folder. A key written in lower case is read back through readTransfer. A write into a
 * folder that does not exist reports false, and ofInstallation finds its folder through the
 * Orbe.ini under MIRAX_HOME.
 */
#include <gtest/gtest.h>

#include "base/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mirax;

TEST(MiraxParam, HeaderAndTransferRoundTrip)
{
    QTemporaryDir dir;
    // The folder is passed with a trailing slash, and the ini file lands inside it.
    const MiraxParam param(dir.path() + QLatin1Char('/'));
    EXPECT_EQ(param.ini().path(), dir.filePath(QStringLiteral("MIRAXPARAM.ini")));

    // Nothing there yet: every value is empty.
    EXPECT_TRUE(param.readHeader().nome.isEmpty());
    EXPECT_TRUE(param.readTransfer().licitacao.isEmpty());

    SagresHeader h;
    h.nome = QString::fromUtf8("João da Conceição");
    h.cpf = QStringLiteral("12345678901");
    h.tipo = QStringLiteral("2 - Decreto");
    h.caminho = QStringLiteral("C:\\SAGRES\\");
    h.unidade = QStringLiteral("201001");
    ASSERT_TRUE(param.writeHeader(h));
    TransferParams t;
    t.enteTrans = QStringLiteral("201002");
    t.camRecExtra = QStringLiteral(" 1.1.2 ");
    t.camDepExtra = QStringLiteral("2.1.2");
    t.licitacao = QStringLiteral("1");
    ASSERT_TRUE(param.writeTransfer(t));

    // A second object over the same folder shows the values reached the file and were not just
    // held in the first object.
    const MiraxParam again(dir.path() + QLatin1Char('/'));
    const SagresHeader h2 = again.readHeader();
    EXPECT_EQ(h2.nome, h.nome);
    EXPECT_EQ(h2.cpf, h.cpf);
    EXPECT_EQ(h2.tipo, h.tipo);
    EXPECT_EQ(h2.caminho, h.caminho);
    EXPECT_EQ(h2.unidade, h.unidade);
    const TransferParams t2 = again.readTransfer();
    EXPECT_EQ(t2.enteTrans, t.enteTrans);
    EXPECT_EQ(t2.camRecExtra, QStringLiteral("1.1.2")); // blanks around a value do not survive
    EXPECT_EQ(t2.camDepExtra, t.camDepExtra);
    EXPECT_EQ(t2.licitacao, QStringLiteral("1"));

    QFile f(param.ini().path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file has CRLF line ends and the header under [PCEPI], and each accented letter is one
    // byte rather than UTF-8's two.
    EXPECT_TRUE(bytes.startsWith("[PCEPI]\r\nNOME=Jo\xe3o da Concei\xe7\xe3o\r\n")) << bytes.data();
    // The stored text keeps the blanks around the value; only reading trims them.
    EXPECT_TRUE(bytes.contains("CAM_REC_EXTRA= 1.1.2 \r\n"));
}

TEST(MiraxParam, EachExerciseHasItsOwnFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ARQ2008")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ARQ2009")));
    const MiraxParam y2008(dir.filePath(QStringLiteral("ARQ2008/")));
    const MiraxParam y2009(dir.filePath(QStringLiteral("ARQ2009/")));
    ASSERT_TRUE(y2008.setValue(QStringLiteral("ENTE_TRANS"), QStringLiteral("A")));
    // With the key in lower case, the write still reaches the field that readTransfer returns as
    // enteTrans.
    ASSERT_TRUE(y2009.setValue(QStringLiteral("ente_trans"), QStringLiteral("B")));
    EXPECT_EQ(y2008.value(QStringLiteral("ENTE_TRANS")), QStringLiteral("A"));
    EXPECT_EQ(y2009.readTransfer().enteTrans, QStringLiteral("B"));
}

TEST(MiraxParam, WriteFailureIsReported)
{
    QTemporaryDir dir;
    // The folder is never created, so both kinds of write fail and return false.
    const MiraxParam param(dir.filePath(QStringLiteral("missing/")));
    EXPECT_FALSE(param.writeTransfer(TransferParams {}));
    EXPECT_FALSE(param.setValue(QStringLiteral("NOME"), QStringLiteral("x")));
}

TEST(MiraxParam, OfInstallationUsesTheDataFolder)
{
    QTemporaryDir dir;
    // Orbe.ini names its folders as the system writes them ("C:\ORBE_8\" on Windows).
    const QString base = QDir::toNativeSeparators(dir.path() + QStringLiteral("/ORBE_8/"));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("ARQ2008")));
    QFile ini(dir.filePath(QStringLiteral("Orbe.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + base.toUtf8() + "\r\n");
    ini.close();
    // MIRAX_HOME is saved here and restored right after the call, because every test in the
    // process shares the environment.
    const QByteArray old = qgetenv("MIRAX_HOME");
    const bool had = qEnvironmentVariableIsSet("MIRAX_HOME");
    qputenv("MIRAX_HOME", dir.path().toUtf8());
    const MiraxParam param = MiraxParam::ofInstallation();
    if (had)
        qputenv("MIRAX_HOME", old);
    else
        qunsetenv("MIRAX_HOME");
    // Ano=2008 picks the ARQ2008 folder under Caminho_Base_Dados, and the path keeps the native
    // separators.
    EXPECT_EQ(param.ini().path(),
        base + QDir::toNativeSeparators(QStringLiteral("ARQ2008/MIRAXPARAM.ini")));
}
