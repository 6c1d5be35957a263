/*
 * Fills the suite's shared database once: a temporary project-schema database receives, in one
 * transaction committed at the end, the header row, two entities, four accounts with their
 * movements, four appropriations, two creditors, commitments, the parcels of commitment 10 and the
 * split of payments. Rows point at each other only through shared values: CONTA names a DESCON
 * account, FICHA a DESDIS appropriation, CODIF a DESFOR creditor, and PKEMP a DESPES commitment.
 * The annex tests' expected totals are sums of these amounts, so changing a row changes their
 * expectations.
 */
#include "movement_fixture.h"

namespace mirax::test {

namespace {

using P = std::vector<db::Param>;

// Decodes literals as UTF-8 so accented names reach the database intact.
QString t(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

void MovementDatabase::SetUpTestSuite()
{
    // Skipping first means no temporary database is created when none is available.
    MIRAX_SKIP_WITHOUT_DATABASE();
    s_db = std::make_unique<TempDatabase>(TempDatabase::Schema::Project);
    db::Transaction tx = s_db->connection().begin();
    tx.execute(t("INSERT INTO CADCLI (CLNT1, MEXER, AUTORIZN, AUTORIZC, CONN, CON, TESN, TES) "
                 "VALUES ('PREFEITURA MUNICIPAL DE VILA NOVA', '2008', 'João da Silva', "
                 "'Prefeito Municipal', 'Maria Souza', 'CRC-PI 1234', 'José Lima', "
                 "'Tesoureiro')"));
    tx.execute(t("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA MUNICIPAL DE "
                 "VILA NOVA')"));
    tx.execute(t("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CÂMARA MUNICIPAL DE VILA "
                 "NOVA')"));

    // Accounts: cash and bank of entity 1, a bank of entity 2, one without a fund-link group.
    const QString acc = t("INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA, VINGRUPO, "
                          "VINCODIGO) VALUES (?,?,?,?,?,?)");
    // Fund-link pairs are CX1 001/001, BB1 002/010, BB2 001/002 of entity 2, and NOG none;
    // choosing group 001 keeps CX1 and BB2, while code 010 alone keeps BB1.
    tx.execute(acc, P {t("CX1"), t("000"), t("311101"), 1, t("001"), t("001")});
    tx.execute(acc, P {t("BB1"), t("001"), t("311201"), 1, t("002"), t("010")});
    tx.execute(acc, P {t("BB2"), t("001"), t("311201"), 2, t("001"), t("002")});
    tx.execute(acc, P {t("NOG"), t("001"), t("311201"), 1, db::Null {}, db::Null {}});
    const QString mov = t("INSERT INTO ORDCAI (ORDCRE, CONTA, DTLAN, NTRANSF, CHEQN, NOME, CREDI, "
                          "DEBIT) VALUES (?,?,?,?,?,?,?,?)");
    const db::Param none = db::Null {};
    tx.execute(
        mov, P {1, t("CX1"), QDate(2008, 1, 1), none, none, t("SALDO INICIAL CAIXA"), 1000.0, 0.0});
    tx.execute(
        mov, P {2, t("BB1"), QDate(2008, 1, 1), none, none, t("SALDO INICIAL BANCO"), 5000.0, 0.0});
    tx.execute(mov, P {3, t("BB1"), QDate(2008, 2, 10), none, none, t("RECEITA"), 200.0, 0.0});
    // Movements 4 and 5 are the two sides of one transfer and share NTRANSF 7: a debit on CX1, a
    // credit on BB1.
    tx.execute(
        mov, P {4, t("CX1"), QDate(2008, 3, 3), 7, none, t("TRANSFERÊNCIA PARA BB1"), 0.0, 300.0});
    tx.execute(
        mov, P {5, t("BB1"), QDate(2008, 3, 3), 7, none, t("TRANSFERÊNCIA DE CX1"), 300.0, 0.0});
    // Some rows carry a null credit or debit where others carry zero.
    tx.execute(mov,
        P {6, t("BB1"), QDate(2008, 3, 3), none, t("000123"), t("PAGTO EMP. 10"), none, 150.25});
    tx.execute(
        mov, P {7, t("CX1"), QDate(2008, 3, 15), none, none, t("RECEITA CAIXA"), 80.10, none});
    // The only March movement of entity 2, so 999,00 appears in the consolidated and entity-2
    // lists but not in entity 1's.
    tx.execute(mov, P {8, t("BB2"), QDate(2008, 3, 20), none, none, t("DUODÉCIMO"), 999.0, none});
    tx.execute(mov, P {9, t("NOG"), QDate(2008, 3, 21), none, none, t("SEM VÍNCULO"), 55.0, 0.0});
    tx.execute(mov, P {10, t("BB1"), QDate(2008, 4, 2), none, none, t("TARIFA"), 0.0, 10.0});
    // Keyed last but dated in January, this withdrawal still counts before March: CX1 opens March
    // at 1000 − 100 = 900 and closes at 900 − 300 + 80,10 = 680,10.
    tx.execute(mov, P {11, t("CX1"), QDate(2008, 1, 20), none, none, t("SUPRIMENTO"), 0.0, 100.0});

    // Appropriations: budget lines of entities 1 and 2, an extra-budget line, one without EXTRA.
    const QString dis = t("INSERT INTO DESDIS (FICHA, PODER, ORGAO, UNIDADE, FUNCAO, PROJATIV, "
                          "EXTRA, EMPRESA) VALUES (?,?,?,?,?,?,?,?)");
    // EXTRA 'N' marks the budget lines, 'S' the extra-budget one, and appropriation 4 has none;
    // appropriation 2 belongs to entity 2.
    tx.execute(dis, P {1, t("02"), t("01"), t("001"), t("04"), t("2001"), t("N"), 1});
    tx.execute(dis, P {2, t("01"), t("01"), t("001"), t("01"), t("2002"), t("N"), 2});
    tx.execute(dis, P {3, t("02"), t("01"), t("001"), t("04"), t("0001"), t("S"), 1});
    tx.execute(dis, P {4, t("02"), t("01"), t("001"), t("04"), t("2003"), none, 1});
    tx.execute(t("INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'FORNECEDOR ALFA LTDA')"));
    tx.execute(t("INSERT INTO DESFOR (CODIF, NOME) VALUES (2, 'BETA SERVIÇOS ME')"));

    // PKEMPA ties reversal 12 to PKEMP 1, commitment 10, whose SUBEM of 3 matches its three DESSUB
    // parcels. March dates pick 10, 11, 12, 13 and 15; Anexo VIII lists 10, 11, 12 and 15,
    // totalling 1000 + 500 − 100 + 250 = 1650.
    const QString emp = t("INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, CODIF, TPEM, DATAE, "
                          "VADEM, VAPAG, DTPAG, SUBEM, CATEC, PROC, VINGRUPO, VINCODIGO) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // 10: three parcels, two paid in March (one cheque, one day), one in April.
    tx.execute(emp,
        P {1, none, 10, 1, 1, t("OR"), QDate(2008, 3, 5), 1000.0, 400.0, none, 3, t("3.3.90.30"),
            t("P-010"), t("001"), t("001")});
    // 11: estimated, paid whole next month.
    tx.execute(emp,
        P {2, none, 11, 1, 2, t("ES"), QDate(2008, 3, 10), 500.0, 500.0, QDate(2008, 4, 5), 0,
            t("3.3.90.39"), t("P-011"), t("002"), t("010")});
    // 12: a reversal of 10.
    tx.execute(emp,
        P {3, 1, 12, 1, 1, t("AN"), QDate(2008, 3, 25), -100.0, 0.0, none, 0, t("3.3.90.30"),
            t("P-010"), t("001"), t("001")});
    // 13: an advance, not a kind this list shows.
    tx.execute(emp,
        P {4, none, 13, 1, 1, t("AD"), QDate(2008, 3, 26), 90.0, 0.0, none, 0, t("3.3.90.36"),
            t("P-013"), t("001"), t("001")});
    // 5: carried over from last March with its original date and last March's payment.
    tx.execute(emp,
        P {5, none, 5, 1, 1, t("OR"), QDate(2007, 3, 15), 300.0, 300.0, QDate(2007, 3, 20), 0,
            t("3.3.90.30"), t("P-005"), t("001"), t("001")});
    // 15: global, of entity 2, without creditor, paid whole in the month.
    tx.execute(emp,
        P {6, none, 15, 2, none, t("GL"), QDate(2008, 3, 1), 250.0, 250.0, QDate(2008, 3, 1), 0,
            t("3.1.90.11"), t("P-015"), t("001"), t("002")});
    // 20: extra-budget, paid in March without a document number.
    tx.execute(emp,
        P {8, none, 20, 3, 2, t("OR"), QDate(2008, 2, 10), 120.0, 120.0, QDate(2008, 3, 12), 0,
            t("3.3.90.39"), t("P-020"), t("002"), t("010")});
    // 21: appropriation without EXTRA, paid in March.
    tx.execute(emp,
        P {9, none, 21, 4, 1, t("OR"), QDate(2008, 2, 11), 70.0, 70.0, QDate(2008, 3, 12), 0,
            t("3.3.90.30"), t("P-021"), t("001"), t("001")});

    // 30: dated 1 January, which belongs to January's list.
    tx.execute(emp,
        P {10, none, 30, 1, 1, t("OR"), QDate(2008, 1, 1), 10.0, 0.0, none, 0, t("3.3.90.30"),
            t("P-030"), t("001"), t("001")});

    // The three parcels of commitment 10 add up to its 1000: 200 and 200 paid on 20 March, 600 on
    // 10 April.
    const QString sub = t("INSERT INTO DESSUB (PKEMP, NUMSUB, VADEM, VAPAG, DTPAG) VALUES "
                          "(?,?,?,?,?)");
    tx.execute(sub, P {1, 1, 200.0, 200.0, QDate(2008, 3, 20)});
    tx.execute(sub, P {1, 2, 200.0, 200.0, QDate(2008, 3, 20)});
    tx.execute(sub, P {1, 3, 600.0, 600.0, QDate(2008, 4, 10)}); // not split: April's message

    // The split: discounts keyed before the payments they go with.
    const QString rat = t("INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, ITEM, PKEMP, NEMPG, NUMSUB, "
                          "DESCO, CONTA, CHEQN, VALOR, DTLAN, EMPRESA) VALUES "
                          "(?,?,?,?,?,?,?,?,?,?,?,?)");
    // Each parcel's discount row, with VALOR 0 and cheque DESCONTO, comes before its payment row;
    // the two 15,50 discounts give Anexo IX's 31,00 against 400,00 paid.
    tx.execute(
        rat, P {1, 1, 1, 1, 10, 1, 15.5, t("BB1"), t("DESCONTO"), 0.0, QDate(2008, 3, 20), 1});
    tx.execute(
        rat, P {2, 1, 2, 1, 10, 2, 15.5, t("BB1"), t("DESCONTO"), 0.0, QDate(2008, 3, 20), 1});
    tx.execute(
        rat, P {3, 1, 3, 1, 10, 1, 0.0, t("BB1"), t("000500"), 200.0, QDate(2008, 3, 20), 1});
    tx.execute(
        rat, P {4, 1, 4, 1, 10, 2, 0.0, t("BB1"), t("000500"), 200.0, QDate(2008, 3, 20), 1});
    tx.execute(rat, P {5, 3, 1, 6, 15, 0, 0.0, t("BB2"), t("000600"), 250.0, QDate(2008, 3, 1), 2});
    // Commitment 20 is paid from the cash account with a null cheque number.
    tx.execute(rat, P {6, 4, 1, 8, 20, 0, 0.0, t("CX1"), none, 120.0, QDate(2008, 3, 12), 1});
    tx.execute(rat, P {7, 5, 1, 9, 21, 0, 0.0, t("BB1"), t("000700"), 70.0, QDate(2008, 3, 12), 1});
    // Commitment 11's whole 500 is paid in April, the amount Anexo IX shows for that month.
    tx.execute(rat, P {8, 6, 1, 2, 11, 0, 0.0, t("BB1"), t("000800"), 500.0, QDate(2008, 4, 5), 1});
    tx.commit();
}

} // namespace mirax::test
