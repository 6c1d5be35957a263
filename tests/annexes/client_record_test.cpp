// The one reader of the client record (CADCLI) and of the logo (LOGO).
#include "base/client_record.h"
#include "support/test_database.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace mirax;

namespace {

TEST(ClientRecordReader, EveryFieldOfTheRecordAndTheLogo)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    test::TempDatabase db(test::TempDatabase::Schema::Project);
    {
        // Without a record: nothing, and no logo either.
        db::Transaction tx = db.connection().begin();
        EXPECT_FALSE(readClientRecord(tx).has_value());
        EXPECT_TRUE(readLogo(tx).isNull());
    }

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    {
        db::Transaction tx = db.connection().begin();
        // Every column its own value, so a field read from the wrong column shows.
        tx.execute(QStringLiteral(
            "INSERT INTO CADCLI (CLNT1, MEXER, ENDERE, CID, CGC, SECN, AUTORIZN, AUTORIZC, CONN, "
            "CON, TESN, TES, PREN, PRE) VALUES ('PREFEITURA MUNICIPAL DE VILA NOVA  ', '2008', "
            "'PRAÇA DA MATRIZ, 1', 'Vila Nova', '06.553.564/0001-09', 'Ana Secretária', "
            "'João da Silva', 'Gestor', 'Maria Souza', 'CRC-PI 1234', 'José Lima', 'Tesoureiro', "
            "'Pedro Prefeito', 'Prefeito Municipal')"));
        tx.execute(QStringLiteral("INSERT INTO LOGO (LOGO, MOSTRA) VALUES (x'%1', 'N')")
                       .arg(QString::fromLatin1(png.toHex())));
        tx.commit();
    }
    const std::optional<ClientRecord> c = readClientRecord(db.connection());
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->clnt1, QStringLiteral("PREFEITURA MUNICIPAL DE VILA NOVA"));
    EXPECT_EQ(c->mexer, QStringLiteral("2008"));
    EXPECT_EQ(c->endere, QStringLiteral("PRAÇA DA MATRIZ, 1"));
    EXPECT_EQ(c->cid, QStringLiteral("Vila Nova"));
    EXPECT_EQ(c->cgc, QStringLiteral("06.553.564/0001-09"));
    EXPECT_EQ(c->secn, QStringLiteral("Ana Secretária"));
    EXPECT_EQ(c->autorizn, QStringLiteral("João da Silva"));
    EXPECT_EQ(c->autorizc, QStringLiteral("Gestor"));
    EXPECT_EQ(c->conn, QStringLiteral("Maria Souza"));
    EXPECT_EQ(c->con, QStringLiteral("CRC-PI 1234"));
    EXPECT_EQ(c->tesn, QStringLiteral("José Lima"));
    EXPECT_EQ(c->tes, QStringLiteral("Tesoureiro"));
    EXPECT_EQ(c->pren, QStringLiteral("Pedro Prefeito"));
    EXPECT_EQ(c->pre, QStringLiteral("Prefeito Municipal"));

    // The stored picture is printed whatever MOSTRA says.
    const QImage logo = readLogo(db.connection());
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(40, 20));
    EXPECT_EQ(logo.pixelColor(5, 5), QColor(Qt::blue));

    {
        // A NULL picture or bytes that are no picture: no logo, no error.
        db::Transaction tx = db.connection().begin();
        tx.execute(QStringLiteral("UPDATE LOGO SET LOGO = x'00010203'"));
        EXPECT_TRUE(readLogo(tx).isNull());
        tx.execute(QStringLiteral("UPDATE LOGO SET LOGO = NULL"));
        EXPECT_TRUE(readLogo(tx).isNull());
    }
}

} // namespace
