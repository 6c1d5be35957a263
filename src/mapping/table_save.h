#pragma once
// Saving the edits of a maintenance window: one transaction per save, committed when every
// changed row was written and rolled back otherwise. Each changed row is written by an update
// of its changed columns only, found by the values its key columns had when loaded (compared
// with IS NOT DISTINCT FROM, since a row never related holds NULL). An update that finds no
// row failed: someone changed or removed the row meanwhile. The transaction waits a few
// seconds at most for a row another program holds, so a save always ends.

#include "base/edit_table.h"

#include <QString>

#include <functional>
#include <vector>

namespace mirax::db {
class Connection;
}

namespace mirax {
class Messenger;
}

namespace mirax::mapping {

// How long a save waits for a row held by another transaction before it gives up.
inline constexpr int kSaveLockTimeoutSeconds = 5;

// The wait of a window's saves, kSaveLockTimeoutSeconds unless set (tests shorten it).
class SaveLockTimeout
{
public:
    void setSaveLockTimeout(int seconds) { m_saveLockTimeout = seconds; }
    int saveLockTimeout() const { return m_saveLockTimeout; }

private:
    int m_saveLockTimeout = kSaveLockTimeoutSeconds;
};

struct WriteBack
{
    struct Column
    {
        QString column; // in the database table
        QString field; // in the edit table
    };
    QString table;
    std::vector<Column> keys; // find the row by the loaded values of these
    std::vector<Column> written; // the columns a save may write (the changed ones are)
};

struct FailedRow
{
    int row = -1;
    QString label; // how the user knows the row
    QString reason; // the database's words, or why the row was not found
};

struct SaveResult
{
    bool ok = false;
    int rowsWritten = 0;
    std::vector<FailedRow> failures;
    QString error; // the save as a whole failed (begin or commit)

    bool committed() const { return ok; }
};

// Applies every changed row of table in one transaction. On success the edits become the
// loaded values; on failure the transaction is rolled back and the edits stay for another try.
SaveResult saveChanges(db::Connection &connection, EditTable &table, const WriteBack &writeBack,
    const std::function<QString(int row)> &label, int lockTimeoutSeconds = kSaveLockTimeoutSeconds);

// The message of a failed save: nothing was stored, which rows failed and why.
QString saveFailureMessage(const SaveResult &result);

// Shows the outcome of a save: successText ("Informações Salvas Com Sucesso!") when it
// committed, the failure message otherwise. Returns whether it committed.
bool reportSave(const SaveResult &result, const QString &successText, Messenger &messenger);

} // namespace mirax::mapping
