/*
 * Writes a deterministic stores ledger for one year. It adds sixty catalogue items, then for each
 * month one receipt requisition and three weekly issue requisitions, each with its lines.
 * CostCentreStock follows what each centre holds as the rows are written, so the receipts of a
 * month must be recorded before the issues that draw on them. A generator seeded from the year
 * fixes every quantity, price, centre and choice, so its calls must keep their order for a year to
 * give the same rows.
 */
#include "db/demo_stores.h"

#include <QDate>
#include <QString>

#include <algorithm>

namespace mirax::db {

void CostCentreStock::receive(const QString &item, int centre, double quantity)
{
    // operator[] starts an unseen (item, centre) pair at zero, so the first receipt simply sets
    // the quantity.
    m_held[{item, centre}] += quantity;
}

CostCentreStock::Issue CostCentreStock::issue(const QString &item, int centre, double wanted)
{
    auto held = m_held.find({item, centre});
    // A centre whose stock has run down to zero counts as not holding the item and falls through
    // to the search below.
    if (held == m_held.end() || held->second <= 0) {
        held = m_held.end();
        for (auto it = m_held.lower_bound({item, 0}); it != m_held.end() && it->first.first == item;
             ++it) {
            // Keys of one item lie together in ascending centre order, and the strict > keeps the
            // first of equals. For example, asked of centre 3 holding nothing while centres 5 and
            // 7 hold 10 each, centre 5 is chosen.
            if (it->second > 0 && (held == m_held.end() || it->second > held->second))
                held = it;
        }
        if (held == m_held.end())
            return {};
    }
    // Example: 12 wanted of 10 held issues 10 and leaves the centre at 0.
    const double quantity = std::min(wanted, held->second);
    held->second -= quantity;
    return {held->first.second, quantity};
}

void addDemoStores(Connection &connection, int year)
{
    static const char *const kinds[] = {"CLIPE NIQUELADO", "GRAMPO 26/6", "LÁPIS PRETO Nº 2",
        "BORRACHA BRANCA", "PASTA SUSPENSA", "ENVELOPE OFÍCIO", "FITA ADESIVA", "COLA BRANCA",
        "TONER IMPRESSORA", "CARTUCHO TINTA", "SABÃO EM PÓ", "ÁGUA SANITÁRIA", "PAPEL HIGIÊNICO",
        "COPO DESCARTÁVEL", "LUVA DE PROCEDIMENTO", "SERINGA 5ML", "GAZE ESTÉRIL", "ESPARADRAPO",
        "LEITE EM PÓ", "MACARRÃO", "FARINHA DE MANDIOCA", "SAL REFINADO", "PNEU 175/70",
        "ÓLEO LUBRIFICANTE", "FILTRO DE AR", "LÂMPADA FLUORESCENTE", "CABO ELÉTRICO 2,5MM",
        "CIMENTO CP II", "TINTA LÁTEX BRANCA", "VASSOURA"};
    static const char *const units[] = {"CX", "CX", "UND", "UND", "UND", "PCT", "UND", "UND", "UND",
        "UND", "KG", "LT", "FD", "PCT", "CX", "UND", "PCT", "UND", "LT", "KG", "KG", "KG", "UND",
        "LT", "UND", "UND", "M", "SC", "GL", "UND"};
    quint64 seed = 20080301ull + quint64(year);
    // A 64-bit linear congruential step; unsigned overflow wraps, and the high bits give a value
    // in lo..hi inclusive. For example, rnd(80, 9000) / 100.0 is a price from 0.80 to 90.00.
    auto rnd = [&seed](int lo, int hi) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return lo + int((seed >> 33) % quint64(hi - lo + 1));
    };

    Transaction tx = connection.begin();
    Statement item
        = tx.prepare(QStringLiteral("INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES (?,?,?)"));
    Statement req = tx.prepare(
        QStringLiteral("INSERT INTO REQUI (REQUI, DATAE, DTPAG, ENTR, SAID) VALUES (?,?,?,?,?)"));
    Statement line
        = tx.prepare(QStringLiteral("INSERT INTO ICADREQ (REQUI, ITEM, CADPRO, "
                                    "CODCCUSTO, QUAN1, QUAN2, VATO1) VALUES (?,?,?,?,?,?,?)"));
    const int items = 60;
    std::vector<double> price(items);
    for (int i = 0; i < items; ++i) {
        const int k = i % 30;
        const QString name = QString::fromUtf8(kinds[k])
            + (i >= 30 ? QStringLiteral(" - LINHA ECONÔMICA") : QString());
        // Codes are 11 digits, zero-padded and counted from 13: item 0 is 00000000013 and item 59
        // is 00000000072. Items 30 to 59 reuse the first thirty kinds and units with a suffix.
        item.bindAll({QStringLiteral("%1").arg(13 + i, 11, 10, QLatin1Char('0')), name,
                         QString::fromLatin1(units[k])})
            .execute();
        price[size_t(i)] = rnd(80, 9000) / 100.0;
    }
    CostCentreStock stock;
    int requi = 900000;
    for (int m = 1; m <= 12; ++m) {
        // One receipt a month of every third item (all of them in January), then the issues.
        const QDate receipt(year, m, std::min(5, QDate(year, m, 1).daysInMonth()));
        const int r = ++requi;
        req.bindAll({r, receipt, receipt, QStringLiteral("S"), QStringLiteral("N")}).execute();
        int n = 0;
        for (int i = 0; i < items; ++i) {
            // From February on, only items whose i + m is divisible by 3 come in; in February
            // these are items 1, 4, 7 and so on.
            if (m > 1 && (i + m) % 3 != 0)
                continue;
            const int q = rnd(40, 400);
            const QString cadpro = QStringLiteral("%1").arg(13 + i, 11, 10, QLatin1Char('0'));
            const int centre = rnd(1, 12);
            stock.receive(cadpro, centre, q);
            // The value is rounded to cents, e.g. 100 units at 12.34 give 1234.00.
            line.bindAll({r, ++n, cadpro, centre, double(q), 0.0,
                             qRound(q * price[size_t(i)] * 100) / 100.0})
                .execute();
        }
        for (int week = 0; week < 3; ++week) {
            const QDate day(year, m, 8 + week * 7);
            // Requisition numbers run on from 900001, four a month, so a year uses 900001 to
            // 900048.
            const int out = ++requi;
            req.bindAll({out, day, Null {}, QStringLiteral("N"), QStringLiteral("S")}).execute();
            int k = 0;
            for (int i = 0; i < items; ++i) {
                if (rnd(0, 2) != 0)
                    continue;
                const QString cadpro = QStringLiteral("%1").arg(13 + i, 11, 10, QLatin1Char('0'));
                const int centre = rnd(1, 12);
                const CostCentreStock::Issue issue = stock.issue(cadpro, centre, rnd(1, 12));
                // The line names the centre that actually gave the stock, which may differ from
                // the one asked; nothing is written when no centre holds the item.
                if (issue.quantity <= 0)
                    continue;
                line.bindAll({out, ++k, cadpro, issue.centre, 0.0, issue.quantity, 0.0}).execute();
            }
        }
    }
    tx.commit();
}

} // namespace mirax::db
