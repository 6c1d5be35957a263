// What a failed call of the engine says: the error the program throws, its codes and the
// texts shown to the user.
#include "base/db/engine_private.h"

#include "base/db/firebird_client.h"

#include "platform/code_page.h"

#include <QStringDecoder>

#include <cstring>

namespace mirax::db {

// ---------------------------------------------------------------------------------------------
// Small helpers

DbError::DbError(const QString &message, int sqlCode)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_sqlCode(sqlCode)
{
}

bool DbError::hasEngineCode(qint64 code) const
{
    return std::find(m_engineCodes.begin(), m_engineCodes.end(), code) != m_engineCodes.end();
}

void DbError::setEngineDetail(std::vector<qint64> codes, int systemError, int windowsError)
{
    m_engineCodes = std::move(codes);
    m_systemError = systemError;
    m_windowsError = windowsError;
}

void DbError::readStatusVector(const intptr_t *v)
{
    std::vector<qint64> codes;
    int systemError = 0, windowsError = 0;
    for (int i = 0; v && v[i] != isc_arg_end;) {
        const intptr_t type = v[i++];
        if (type == isc_arg_gds) {
            codes.push_back(qint64(v[i++]));
        } else if (type == isc_arg_unix || type == isc_arg_win32) {
            int &slot = type == isc_arg_unix ? systemError : windowsError;
            if (slot == 0)
                slot = int(v[i]);
            ++i;
        } else if (type == isc_arg_cstring) {
            i += 2;
        } else {
            ++i;
        }
    }
    setEngineDetail(std::move(codes), systemError, windowsError);
}

QString databaseDamageAdvice(const DbError &error)
{
    for (const qint64 code : {qint64(isc_db_corrupt), qint64(isc_badpage), qint64(isc_bad_checksum),
             qint64(isc_page_type_err), qint64(isc_no_crypt_plugin), qint64(isc_decrypt_error),
             qint64(isc_bug_check)}) {
        if (error.hasEngineCode(code))
            return QStringLiteral("A base de dados está danificada: execute a validação do "
                                  "Firebird (gfix -v -full) ou restaure uma cópia de segurança.");
    }
    return {};
}

QString userText(const DbError &error)
{
    const QString advice = databaseDamageAdvice(error);
    if (advice.isEmpty())
        return error.message();
    return advice + QStringLiteral("\r(Firebird: %1)").arg(error.message().simplified());
}

// The server's messages quote values in the connection's character set (WIN1252), but file
// names as the operating system spells them (UTF-8 here): non-ASCII text that is valid UTF-8
// is taken as such, anything else as WIN1252.
QString statusText(IStatus *status)
{
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, status);
    const QByteArray bytes(buffer, qsizetype(std::strlen(buffer)));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8.trimmed();
    return platform::decodeWin1252(bytes).trimmed();
}

int statusSqlCode(IStatus *status)
{
    const ISC_STATUS *errors = status->getErrors();
    return errors ? int(firebirdSqlCode(errors)) : 0;
}

} // namespace mirax::db
