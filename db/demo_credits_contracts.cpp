/*
 * Adds to the year's demo books, in one transaction, a drawn coat-of-arms logo, up to two March
 * contracts over commitments made and paid in March, an unpaid carried-over commitment without a
 * creditor, and a zero-budget appropriation with its decrees and changes. New keys are one more
 * than the column's current maximum, and amounts come from a generator seeded by the year. Each
 * draw advances that generator, so the order of the draws below fixes every amount.
 */
#include "db/demo_credits_contracts.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace mirax::db {

namespace {

// Next free key: the column's maximum plus one, e.g. 41 gives 42; when the query yields no row it
// starts at 1.
qint64 nextKey(Transaction &tx, const char *sql)
{
    const auto row = tx.queryOne(QString::fromLatin1(sql));
    return (row ? row->integer(0) : 0) + 1;
}

// The coat of arms of the demo municipality: a shield in green and gold with a blue band.
QByteArray logoPng()
{
    QImage img(240, 232, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The painter lives in its own block so it has finished painting before the image is
        // encoded below.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shield;
        shield.moveTo(20, 16);
        shield.lineTo(220, 16);
        shield.lineTo(220, 120);
        shield.quadTo(220, 196, 120, 224);
        shield.quadTo(20, 196, 20, 120);
        shield.closeSubpath();
        p.fillPath(shield, QColor(0x1B, 0x7A, 0x3A));
        // Clipping keeps the blue band and gold emblems inside the shield; it is switched off
        // before the border is stroked so the 6-pixel pen falls on both sides of the edge.
        p.setClipPath(shield);
        p.fillRect(QRectF(20, 88, 200, 44), QColor(0x1F, 0x4E, 0xA8));
        p.setBrush(QColor(0xF2, 0xC2, 0x1B));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(120, 56), 26, 26);
        p.drawRect(QRectF(60, 150, 120, 14));
        p.drawRect(QRectF(84, 172, 72, 12));
        p.setClipping(false);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0xF2, 0xC2, 0x1B), 6));
        p.drawPath(shield);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

} // namespace

void addDemoCreditsContracts(Connection &connection, int year)
{
    // The state starts from a constant plus the year, so each year draws its own amounts and the
    // same year draws the same ones.
    quint64 seed = 20080311ull + quint64(year);
    // Each call takes one 64-bit linear congruential step and maps its upper bits onto lo..hi
    // inclusive, returned as a whole-numbered double; cents(60000, 90000) yields 60000 to 90000.
    auto cents = [&seed](int lo, int hi) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(lo + int((seed >> 33) % quint64(hi - lo + 1)));
    };
    const QDate march(year, 3, 1);
    const QDate marchEnd(year, 3, 31);
    // Two-digit, zero-padded year: a year ending in 5 gives "05", so the codes become "901/05" and
    // "902/05".
    const QString yy = QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));

    Transaction tx = connection.begin();

    // The logo of the annexes' own header.
    if (!tx.queryOne(QStringLiteral("SELECT FIRST 1 MOSTRA FROM LOGO")))
        tx.execute(QStringLiteral("INSERT INTO LOGO (LOGO, MOSTRA) VALUES (x'%1', 'S')")
                       .arg(QString::fromLatin1(logoPng().toHex())));

    // March contracts over commitments of March paid in March (budgetary, not yet under a
    // contract): one with two commitments of one creditor, one with two creditors.
    const QString paidInMarch = QStringLiteral(
        "SELECT E.PKEMP, E.CODIF, E.DATAE FROM DESPES E INNER JOIN DESDIS D ON D.FICHA = E.FICHA "
        "WHERE D.EXTRA = 'N' AND E.CONTRATO IS NULL AND E.PKEMPA IS NULL AND E.CODIF IS NOT NULL "
        "AND E.SUBEM = 0 AND E.DATAE BETWEEN ? AND ? AND E.DTPAG BETWEEN ? AND ? "
        "ORDER BY E.CODIF, E.PKEMP");
    struct Paid
    {
        qint64 pkemp, codif;
    };
    std::vector<Paid> paid;
    // The March range is bound twice: the commitment date and the payment date must both fall
    // within March.
    for (const Row &r : tx.queryAll(paidInMarch, {march, marchEnd, march, marchEnd}))
        paid.push_back({r.integer(0), r.integer(1)});
    // Rows come sorted by creditor, so equal neighbours are two commitments of one creditor; the
    // loop stops at the first pair. With creditors 5, 7, 7, 9 it takes the two of 7.
    std::vector<qint64> one, two;
    qint64 sameCreditor = 0;
    for (size_t i = 0; i + 1 < paid.size() && one.empty(); ++i)
        if (paid[i].codif == paid[i + 1].codif) {
            sameCreditor = paid[i].codif;
            one = {paid[i].pkemp, paid[i + 1].pkemp};
        }
    // Takes the first commitment of the first creditor other than sameCreditor, then one of a
    // later, different creditor. With creditors 5, 7, 7, 9 and sameCreditor 7: 5 is taken, both 7s
    // skipped, 9 taken.
    qint64 firstOther = 0;
    for (const Paid &p : paid) {
        if (p.codif == sameCreditor || two.size() == 2)
            continue;
        if (two.empty() || p.codif != firstOther) {
            if (two.empty())
                firstOther = p.codif;
            two.push_back(p.pkemp);
        }
    }
    const QString contract = QStringLiteral(
        "INSERT INTO CONTRATOS (CODIGO, NPROLI, DTASSI, OBJETO, VALCON, CODIF, VIGENF) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    const QString link = QStringLiteral("UPDATE DESPES SET CONTRATO = ? WHERE PKEMP = ?");
    if (one.size() == 2) {
        const QString code = QStringLiteral("901/") + yy;
        tx.execute(contract,
            {code, QStringLiteral("PP 7/%1").arg(year), QDate(year, 3, 2),
                QStringLiteral("COMBUSTÍVEIS E LUBRIFICANTES PARA A FROTA MUNICIPAL"),
                cents(60000, 90000), sameCreditor, QDate(year, 12, 31)});
        for (qint64 pk : one)
            tx.execute(link, {code, pk});
    }
    if (two.size() == 2) {
        const QString code = QStringLiteral("902/") + yy;
        tx.execute(contract,
            {code, QStringLiteral("TP 3/%1").arg(year), QDate(year, 3, 4),
                QStringLiteral("REFORMA DE ESCOLAS MUNICIPAIS EM CONSÓRCIO DE EMPRESAS"),
                cents(120000, 180000), firstOther, QDate(year, 9, 30)});
        for (qint64 pk : two)
            tx.execute(link, {code, pk});
    }

    // A commitment of the year before still unpaid, without a creditor, on a carried-over
    // appropriation with a fund link, the commitment carrying the same link.
    const auto carried = tx.queryOne(QStringLiteral(
        "SELECT FIRST 1 FICHA, VINGRUPO, VINCODIGO, CATEC FROM DESDIS WHERE BALCO LIKE '3211%' "
        "AND EMPRESA = 1 AND VINGRUPO IS NOT NULL AND VINCODIGO IS NOT NULL ORDER BY FICHA"));
    // Dated 14 November of the year before, with no creditor and nothing paid, on the
    // appropriation's fund link; 0.67 is added so the amount is never whole, e.g. 2300 becomes
    // 2300.67. An empty CATEC falls back to 3.3.90.14.00.
    if (carried) {
        const qint64 pkemp = nextKey(tx, "SELECT MAX(PKEMP) FROM DESPES");
        const qint64 nempg = nextKey(tx, "SELECT MAX(NEMPG) FROM DESPES");
        tx.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, TPEM, DATAE, "
                                  "VADEM, VAPAG, SUBEM, PRODU, CATEC, VINGRUPO, VINCODIGO) "
                                  "VALUES (?, ?, ?, NULL, 'OR', ?, ?, 0, 0, ?, ?, ?, ?)"),
            {pkemp, nempg, carried->integer(0), QDate(year - 1, 11, 14), cents(1500, 4000) + 0.67,
                QStringLiteral("RESTOS A PAGAR - DIÁRIAS DE VIAGEM SEM CREDOR INFORMADO"),
                carried->text(3).isEmpty() ? QStringLiteral("3.3.90.14.00") : carried->text(3),
                carried->text(1), carried->text(2)});
    }

    // A zero-budget ordinary appropriation with its ESPECIAL flag unset ('' until Anexo X
    // sets it), reinforced by a March decree of the budget law; a March decree without a law;
    // a March change under a decree of February.
    const auto model = tx.queryOne(QStringLiteral(
        "SELECT FIRST 1 FICHA FROM DESDIS WHERE EXTRA = 'N' AND CREDITO = 'OR' AND DOTAC > 0 "
        "AND EMPRESA = 1 ORDER BY FICHA"));
    const auto law = tx.queryOne(QStringLiteral("SELECT FIRST 1 LEI, DTLEI FROM PARAMORC"));
    // Without a model appropriation or a PARAMORC row the function returns here, before the commit
    // at the end.
    if (!model || !law)
        return;
    const qint64 ficha = nextKey(tx, "SELECT MAX(FICHA) FROM DESDIS");
    // Copies the model's classification through INSERT ... SELECT, setting only the new key, a
    // zero budget, EXTRA 'N', CREDITO 'OR', an empty ESPECIAL and 2 March as insertion date.
    tx.execute(QStringLiteral(
                   "INSERT INTO DESDIS (FICHA, CODLO, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
                   "PROGRAMA, PROJATIV, CFPRO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
                   "DOTAC, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE, CREDITO, ESPECIAL, TIPO, "
                   "VINGRUPO, VINCODIGO, DT_INSERIR) "
                   "SELECT ?, CODLO, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, "
                   "PROJATIV, CFPRO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, 0, 'N', "
                   "EMPRESA, BALCO, BALCO_TCE, EXP_TCE, 'OR', '', TIPO, VINGRUPO, VINCODIGO, ? "
                   "FROM DESDIS WHERE FICHA = ?"),
        {ficha, QDate(year, 3, 2), model->integer(0)});
    qint64 decreto = nextKey(tx, "SELECT MAX(DECRETO) FROM CADDECRETO");
    qint64 id = nextKey(tx, "SELECT MAX(ID) FROM DESALD");
    const QString decree
        = QStringLiteral("INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DTLAN) VALUES (?,?,?,?)");
    const QString change = QStringLiteral(
        "INSERT INTO DESALD (ID, FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (?,?,?,?,?,?)");
    const QDate reinforced(year, 3, 26);
    // The first decree takes the budget law's number and date from PARAMORC, binding NULL where
    // either column is null.
    tx.execute(decree,
        {decreto, law->isNull(0) ? Param(Null {}) : Param(law->integer(0)),
            law->isNull(1) ? Param(Null {}) : Param(law->date(1)), reinforced});
    tx.execute(change, {id++, ficha, decreto, 3, cents(15000, 25000), reinforced});
    const QDate noLaw(year, 3, 27);
    // The second decree, one number higher, has no law; its change goes to the model
    // appropriation, not the new one.
    tx.execute(decree, {++decreto, Null {}, Null {}, noLaw});
    tx.execute(change, {id++, model->integer(0), decreto, 2, cents(3000, 6000), noLaw});
    // The lowest-numbered decree entered in February; the last day comes from daysInMonth, 28 or
    // 29 in a leap year. Without one, no third change is written.
    const auto february = tx.queryOne(
        QStringLiteral("SELECT FIRST 1 DECRETO FROM CADDECRETO WHERE DTLAN BETWEEN ? AND ? "
                       "ORDER BY DECRETO"),
        {QDate(year, 2, 1), QDate(year, 2, QDate(year, 2, 1).daysInMonth())});
    if (february)
        tx.execute(change,
            {id++, model->integer(0), february->integer(0), 3, cents(1000, 3000),
                QDate(year, 3, 28)});
    tx.commit();
}

} // namespace mirax::db
