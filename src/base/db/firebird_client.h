#pragma once
// The Firebird client library (fbclient). Linked on Linux; on Windows loaded when first needed
// (fbclient.dll comes with the host product, and a program that imported it would not even
// start without it), so the programs can say clearly that it is missing.

#include <ibase.h>

#include <QString>

namespace Firebird {
class IMaster;
}

namespace mirax::db {

// Loads the client when it is not loaded yet. Empty when it is there; otherwise the message for
// the user, naming the library and the system's reason.
QString firebirdClientError();

// The client's entry points. firebirdMaster() throws DbError with firebirdClientError() when
// the client cannot be loaded; the others are only called once a database is in use.
Firebird::IMaster *firebirdMaster();
ISC_LONG firebirdSqlCode(const ISC_STATUS *status);
int firebirdShutdownCallback(FB_SHUTDOWN_CALLBACK callback, int mask, void *arg);
int firebirdShutdown(unsigned timeout, int reason);

} // namespace mirax::db
