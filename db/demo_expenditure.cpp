// Demo books for the expenditure files of the SAGRES submission that the year's ordinary
// movements leave empty outside January: commitments of the previous year inscribed late, in
// March, as carried-over commitments (RestosInscritos.txt of a March run). One of them lacks
// the action of its programme code, so a March run reports it.
#include "db/demo_expenditure.h"

namespace mirax::db {

namespace {

qint64 nextKey(Transaction &tx, const char *sql)
{
    const auto row = tx.queryOne(QString::fromLatin1(sql));
    return (row ? row->integer(0) : 0) + 1;
}

} // namespace

DemoAdded addDemoLateInscriptions(Connection &connection, int year)
{
    DemoAdded added;
    Transaction tx = connection.begin();
    const auto approp = tx.queryOne(
        QStringLiteral("SELECT FIRST 1 FICHA, VINGRUPO, VINCODIGO FROM DESDIS WHERE BALCO = "
                       "'321101' AND EMPRESA = 1 ORDER BY FICHA"));
    const auto supplier = tx.queryOne(
        QStringLiteral("SELECT FIRST 1 CODIF FROM DESFOR WHERE CHAR_LENGTH(INSMF) = 18 ORDER BY "
                       "CODIF"));
    if (!approp || !supplier)
        return added;
    qint64 pkemp = nextKey(tx, "SELECT MAX(PKEMP) FROM DESPES");
    qint64 nempg = nextKey(tx, "SELECT MAX(NEMPG) FROM DESPES");
    qint64 sequencia = nextKey(tx, "SELECT MAX(SEQUENCIA) FROM CONDIA");

    struct Late
    {
        double value;
        const char *cfpro; // the second one has no action: "04.122.0002"
        const char *catec;
        const char *produ;
    };
    const QDate inscribed(year, 3, 10);
    const Late late[] = {
        {1850.0, "04.122.0002.2003", "3.3.90.39.00",
            "SERVIÇOS DE MANUTENÇÃO DE VEÍCULOS\r\nNOTA ENTREGUE EM MARÇO"},
        {640.5, "04.122.0002", "3.3.90.30.00", "MATERIAL DE EXPEDIENTE - INSCRIÇÃO TARDIA"},
    };
    const QString sql = QStringLiteral(
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, TPEM, DATAE, VADEM, VAPAG, PRODU, "
        "DOCUM, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, SUBEM, VINGRUPO, "
        "VINCODIGO, CODLO_ANT, CFPRO_ANT, CATEC_ANT) VALUES (?, ?, ?, ?, 'OR', ?, ?, 0, ?, ?, ?, "
        "?, ?, ?, ?, ?, 0, ?, ?, '203001', ?, ?)");
    const QString journal = QStringLiteral(
        "INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, HISTO, DEBIT, CREDI, IE, DISCRI, IMP, SEQ, "
        "TIPO, AUTOMA, EMPRESA) VALUES (?, ?, ?, '3', ?, ?, 1, 'INSCRIÇÃO DE RESTOS A PAGAR', 1, "
        "?, 'N', 'S', 1)");
    for (const Late &l : late) {
        const QString catec = QString::fromLatin1(l.catec);
        // A commitment of the year before, booked on the day it was inscribed with its
        // classification of origin.
        tx.execute(sql,
            {pkemp++, nempg++, approp->integer(0), supplier->integer(0), inscribed, l.value,
                QString::fromUtf8(l.produ), QStringLiteral("NF %1").arg(nempg), catec,
                catec.left(1), catec.mid(2, 1), catec.mid(4, 2), catec.mid(7, 2), catec.mid(10, 2),
                approp->text(1), approp->text(2), QString::fromLatin1(l.cfpro), catec});
        tx.execute(journal, {sequencia++, QStringLiteral("351101"), inscribed, l.value, 0.0, 1});
        tx.execute(journal, {sequencia++, QStringLiteral("321101"), inscribed, 0.0, l.value, 2});
        added.commitments += 1;
        added.journalLines += 2;
    }
    tx.commit();
    return added;
}

} // namespace mirax::db
