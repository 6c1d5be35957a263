/*
 * Gives each relationship test a fresh project database and settings folder, filled with the same
 * small data set. SetUp first writes the transfer settings into the temporary folder, then inserts
 * every row through execAll in one committed transaction, so each relation object a test builds
 * afterwards finds both in place. Tests change rows with execAll between loading and saving to act
 * as another user. They check results through scalar, text and isNull, which read on a separately
 * opened connection, as another program would. Tests alias this fixture under one name per
 * relation class.
 */
#pragma once
// A small accounting database for the relationship windows: three entities, budget and extra
// revenue appropriations, extra expenditure appropriations, fund links, accounts and bank
// accounts; the settings name "4121" and "2199" as the chamber-transfer accounts.

#include "base/settings.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mirax::test {

class RelationsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        // The settings are written under this folder, and dataFolder() hands the same path to the
        // relation classes, so nothing can run without it.
        ASSERT_TRUE(data.isValid());
        // The two extra-account prefixes hide matching rows from the extra lists: revenue FICHA
        // 12, on account 412101, starts with 4121 and is left out, as is expenditure FICHA 22, on
        // account 219901, under 2199.
        TransferParams t;
        t.enteTrans = QStringLiteral("9999");
        t.camRecExtra = QStringLiteral("4121");
        t.camDepExtra = QStringLiteral("2199");
        t.licitacao = QStringLiteral("0");
        // Written before the inserts and before any test body, because the relation classes read
        // these settings from dataFolder() once a test creates and opens them.
        ASSERT_TRUE(MiraxParam(dataFolder()).writeTransfer(t));
        // Each row serves a case: only entity 2 has CODAUDESP; budget FICHA 1 lacks BALCO_TCE
        // while 2 has one; extra revenues 10, 11 and 12 are unrelated, related and hidden;
        // expenditure 23 is not extra; one fund link has no code; one account and one bank account
        // have no date.
        execAll({
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', NULL)",
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (2, 'CAMARA', 305)",
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (3, 'FUNDO DE SAUDE', NULL)",
            // revenue codes
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00', 'IPTU')",
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1113.05.00', 'ISS')",
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2001', 'CONSIGNACOES INSS')",
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('2002', 'REPASSE CAMARA')",
            // budget revenues: one without a SAGRES code, one related by the user
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (1, '1112.02.00', 'N', 1, '411120', NULL, 'S')",
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (2, '1113.05.00', 'N', 3, '411130', '11130500', 'S')",
            // extra revenues: unrelated, related, and the chamber transfer
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (10, '2001', 'S', 1, '211801', NULL, 'S')",
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (11, '2001', 'S', 3, '211802', '10000016', 'N')",
            "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (12, '2002', 'S', 1, '412101', NULL, 'N')",
            // extra expenditures
            "INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('02.01', 'GABINETE')",
            "INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('03.01', 'SAUDE')",
            "INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (20, '02.01', 'S', 1, '211801', NULL, 'S')",
            "INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (21, '03.01', 'S', 3, '211805', '20000013', 'S')",
            "INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (22, '02.01', 'S', 1, '219901', NULL, 'S')",
            "INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) "
            "VALUES (23, '02.01', 'N', 1, '333901', NULL, 'S')",
            // fund links
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCODIGO_TCE) VALUES "
            "('001', '002', 'RECURSOS PROPRIOS', NULL)",
            "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCODIGO_TCE) VALUES "
            "('002', '001', 'FUNDEB 60', '05')",
            // accounts
            "INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES (1, "
            "'211801', 'INSS A RECOLHER', 'C', '2008-01-02')",
            "INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES (1, "
            "'211802', 'IRRF A RECOLHER', 'C', NULL)",
            "INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES (2, "
            "'211801', 'INSS DA CAMARA', 'C', '2008-01-02')",
            "INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES (1, "
            "'111101', 'CAIXA', 'D', '2008-01-02')",
            // bank accounts
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
            "('0001', '001', '1234', 'MOVIMENTO', '111201', 1, '2008-01-02')",
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
            "('0002', '104', '0001', 'CAMARA', '111202', 2, NULL)",
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
            "('0003', '001', '1234', 'FMS', '111203', 3, '2008-01-02')",
        });
    }

    // Ends with a separator, which is the folder form that MiraxParam and the relation classes are
    // given.
    QString dataFolder() const { return data.path() + QLatin1Char('/'); }

    // Runs the statements in the given order, in one transaction on the same connection the
    // relation objects use, and commits once at the end.
    void execAll(const QStringList &sqls)
    {
        db::Transaction tx = database.connection().begin();
        for (const QString &s : sqls)
            tx.execute(s);
        tx.commit();
    }
    // One value read through a connection of its own, as another program would see it.
    QVariant scalar(const QString &sql)
    {
        // A connection opened anew on each call, apart from the one the relation objects hold.
        db::Connection other = database.openAnother();
        db::Transaction tx = other.begin();
        const std::optional<db::Row> row = tx.queryOne(sql);
        // When no row matches, the result is a null QVariant, so isNull is also true for a missing
        // row and text gives an empty string.
        const QVariant v = row ? row->value(0) : QVariant();
        tx.commit();
        return v;
    }
    // Trims blanks around the value before it is compared, so a padded stored value still matches
    // plain text.
    QString text(const QString &sql) { return scalar(sql).toString().trimmed(); }
    bool isNull(const QString &sql) { return scalar(sql).isNull(); }

    TempDatabase database {TempDatabase::Schema::Project};
    QTemporaryDir data;
    // Collects the messages the relation objects show; tests clear it before the step whose last()
    // they check.
    RecordingMessenger messenger;
};

} // namespace mirax::test
