#pragma once
// The municipality's client record (table CADCLI, one row) and the logo picture (table LOGO):
// the one place that reads them. The main window's header, the annexes, the SAGRES error
// report and the command-line program all take their fields from here.

#include "base/db/database.h"

#include <QImage>
#include <QString>

#include <optional>

namespace mirax {

struct ClientRecord
{
    QString clnt1; // municipality (client) name
    QString mexer; // exercise, four digits (trimmed)
    QString endere; // address
    QString cid; // place name of the date line
    QString cgc; // CNPJ as typed
    QString secn; // municipal secretary responsible for SAGRES
    QString autorizn, autorizc; // manager: name, role
    QString conn, con; // accountant: name, CRC
    QString tesn, tes; // treasurer: name, role
    QString pren, pre; // mayor: name, role
};

// The first row of CADCLI (texts right-trimmed, NULL as empty); nullopt when the table is empty.
std::optional<ClientRecord> readClientRecord(db::Transaction &tx);
// The same in a transaction of its own.
std::optional<ClientRecord> readClientRecord(db::Connection &connection);

// The picture of the first LOGO row (column LOGO, any format QImage reads); a null image when
// the table is empty, the blob is NULL or is not a picture. MOSTRA is not looked at: the
// reports print the stored picture as it is.
QImage readLogo(db::Transaction &tx);
QImage readLogo(db::Connection &connection);

} // namespace mirax
