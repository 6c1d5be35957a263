/*
 * Reads the one client row of CADCLI and the LOGO picture, either inside a caller's transaction
 * or, through the Connection overloads, inside a snapshot read-only transaction each opens. A
 * local helper looks each column up by name, so a column the table lacks yields an empty string.
 * It also strips trailing whitespace. An empty table gives nullopt for the record and a null
 * QImage for the logo.
 */
#include "base/client_record.h"

namespace mirax {

namespace {

// A column the database may lack (older client records) reads as empty; right-trimmed.
QString field(const db::Row &row, const char *name)
{
    // A negative index means the column is absent from this row's result.
    const int i = row.indexOf(QString::fromLatin1(name));
    if (i < 0)
        return QString();
    // Blanks typed after a name would push a centred header line off centre.
    QString t = row.text(i);
    // Only the right end is stripped; leading blanks are kept, except for MEXER below.
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

} // namespace

std::optional<ClientRecord> readClientRecord(db::Transaction &tx)
{
    const std::optional<db::Row> row = tx.queryOne(QStringLiteral("SELECT * FROM CADCLI"));
    if (!row)
        return std::nullopt;
    ClientRecord c;
    c.clnt1 = field(*row, "CLNT1");
    // MEXER is also trimmed on the left, so leading blanks do not spoil the exercise's digits.
    c.mexer = field(*row, "MEXER").trimmed();
    c.endere = field(*row, "ENDERE");
    c.cid = field(*row, "CID");
    c.cgc = field(*row, "CGC");
    c.secn = field(*row, "SECN");
    c.autorizn = field(*row, "AUTORIZN");
    c.autorizc = field(*row, "AUTORIZC");
    c.conn = field(*row, "CONN");
    c.con = field(*row, "CON");
    c.tesn = field(*row, "TESN");
    c.tes = field(*row, "TES");
    c.pren = field(*row, "PREN");
    c.pre = field(*row, "PRE");
    return c;
}

std::optional<ClientRecord> readClientRecord(db::Connection &connection)
{
    // The transaction is a local, so the record is read while it is still in scope.
    db::Transaction tx = connection.begin(db::TxOptions::snapshotReadOnly());
    return readClientRecord(tx);
}

QImage readLogo(db::Transaction &tx)
{
    const std::optional<db::Row> row = tx.queryOne(QStringLiteral("SELECT LOGO FROM LOGO"));
    if (!row)
        return QImage();
    return QImage::fromData(row->value(0).toByteArray());
}

QImage readLogo(db::Connection &connection)
{
    db::Transaction tx = connection.begin(db::TxOptions::snapshotReadOnly());
    return readLogo(tx);
}

} // namespace mirax
