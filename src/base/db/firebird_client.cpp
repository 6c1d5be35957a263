/*
 * Routes the program's calls into the Firebird client library through four wrapper functions. On
 * Windows, client() loads fbclient.dll once, trying the program's folder before the system search
 * path, and resolves four entry points into one shared static Client; a failure leaves a user
 * message in its error field. firebirdMaster throws DbError with that message when the master
 * entry is unset, while the other wrappers return 0 or -1 instead. On other systems the same four
 * functions call the linked library directly and report no load error.
 */
#include "base/db/firebird_client.h"

#include "base/db/database.h"

#include <firebird/Interface.h>

#ifdef _WIN32
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <mutex>
#endif

namespace mirax::db {

#ifdef _WIN32

namespace {

// The client's functions we call, found by name in fbclient.dll.
struct Client
{
    using GetMaster = Firebird::IMaster *(ISC_EXPORT *)();
    using SqlCode = ISC_LONG(ISC_EXPORT *)(const ISC_STATUS *);
    using ShutdownCallback
        = ISC_STATUS(ISC_EXPORT *)(ISC_STATUS *, FB_SHUTDOWN_CALLBACK, const int, void *);
    using Shutdown = int(ISC_EXPORT *)(unsigned int, const int);

    // Each pointer stays null until resolved. A null getMaster marks the client as unusable, since
    // firebirdMaster checks only that one.
    GetMaster getMaster = nullptr;
    SqlCode sqlCode = nullptr;
    ShutdownCallback shutdownCallback = nullptr;
    Shutdown shutdown = nullptr;
    QString error;
};

// The system's text for an error code, without its closing full stop.
QString systemReason(DWORD code)
{
    // The trailing full stops are chopped so the system text can sit inside the parentheses of the
    // load message, which ends with its own full stop.
    QString text = qt_error_string(int(code)).trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Looks name up in module and stores it in *function as type F. When the name is absent, it is
// written to *missing so the message can name it. Returns whether it was found.
template<typename F>
bool resolve(HMODULE module, const char *name, F *function, QString *missing)
{
    *function = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
    if (!*function)
        *missing = QString::fromLatin1(name);
    return *function != nullptr;
}

const Client &client()
{
    // The static Client and call_once mean the loading and lookups run at most once, even across
    // threads. Every later caller gets the same result, including a stored failure, with no second
    // attempt.
    static Client c;
    static std::once_flag once;
    std::call_once(once, [] {
        // The program's own folder first (the host product installs the client beside its
        // modules), then the system's search path.
        HMODULE module = nullptr;
        // An empty application folder gives an empty path, which skips the attempt beside the
        // program and goes straight to the system search path.
        const QString beside
            = QDir::toNativeSeparators(QCoreApplication::applicationDirPath().isEmpty()
                    ? QString()
                    : QCoreApplication::applicationDirPath() + QStringLiteral("/fbclient.dll"));
        if (!beside.isEmpty())
            module = LoadLibraryExW(
                reinterpret_cast<LPCWSTR>(beside.utf16()), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        DWORD code = 0;
        if (!module) {
            module = LoadLibraryW(L"fbclient.dll");
            // The error code is read right after the system-path attempt, so the reason shown
            // belongs to that attempt and not to the first one.
            code = GetLastError();
        }
        if (!module) {
            c.error = QStringLiteral("Não foi possível carregar a biblioteca cliente do Firebird "
                                     "\"fbclient.dll\" (%1). Ela é instalada com o ORBE 8: "
                                     "verifique se o Firebird 3 está instalado neste computador "
                                     "ou se o arquivo está na pasta do programa.")
                          .arg(systemReason(code));
            return;
        }
        QString missing;
        // The || chain stops at the first function not found, so missing names exactly that one.
        if (!resolve(module, "fb_get_master_interface", &c.getMaster, &missing)
            || !resolve(module, "isc_sqlcode", &c.sqlCode, &missing)
            || !resolve(module, "fb_shutdown_callback", &c.shutdownCallback, &missing)
            || !resolve(module, "fb_shutdown", &c.shutdown, &missing)) {
            c.error = QStringLiteral("A biblioteca cliente do Firebird \"fbclient.dll\" "
                                     "encontrada não tem a função %1: instale a do Firebird 3.")
                          .arg(missing);
            // Only getMaster is cleared, so firebirdMaster throws the message. Pointers resolved
            // before the missing one stay set and their wrappers still call them.
            c.getMaster = nullptr;
        }
    });
    return c;
}

} // namespace

QString firebirdClientError()
{
    return client().error;
}

Firebird::IMaster *firebirdMaster()
{
    if (!client().getMaster)
        throw DbError(client().error);
    return client().getMaster();
}

ISC_LONG firebirdSqlCode(const ISC_STATUS *status)
{
    // Without a resolved isc_sqlcode the SQL code reads as 0.
    return client().sqlCode ? client().sqlCode(status) : 0;
}

int firebirdShutdownCallback(FB_SHUTDOWN_CALLBACK callback, int mask, void *arg)
{
    if (!client().shutdownCallback)
        return -1;
    // The status vector is local and is dropped after the call; only the call's return value
    // reaches the caller.
    ISC_STATUS_ARRAY status;
    return int(client().shutdownCallback(status, callback, mask, arg));
}

int firebirdShutdown(unsigned timeout, int reason)
{
    // Returns -1 when fb_shutdown was not resolved, as firebirdShutdownCallback does.
    return client().shutdown ? client().shutdown(timeout, reason) : -1;
}

#else

QString firebirdClientError()
{
    return {};
}

Firebird::IMaster *firebirdMaster()
{
    return Firebird::fb_get_master_interface();
}

ISC_LONG firebirdSqlCode(const ISC_STATUS *status)
{
    return isc_sqlcode(status);
}

int firebirdShutdownCallback(FB_SHUTDOWN_CALLBACK callback, int mask, void *arg)
{
    ISC_STATUS_ARRAY status;
    return int(fb_shutdown_callback(status, callback, mask, arg));
}

int firebirdShutdown(unsigned timeout, int reason)
{
    return fb_shutdown(timeout, reason);
}

#endif

} // namespace mirax::db
