#pragma once
// Runs one SAGRES file writer on a small database and keeps what it wrote: records as bytes,
// problem/solution pairs, the row count it announced. The database has the project schema
// and starts empty; each test inserts the rows its case needs.

#include <gtest/gtest.h>

#include "base/db/database.h"
#include "export/sagres_file.h"
#include "support/test_database.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <vector>

namespace mirax::test::writers {

// The values a run of `month` of 2008 gives its writers (consolidated unless an entity is set).
inline sagres::RunValues runValues(int month, std::optional<int> entity = std::nullopt)
{
    sagres::RunValues v = sagres::RunValues::forMonth(2008, month);
    v.ug = QStringLiteral("201");
    v.camRecExtra = QStringLiteral("2118");
    v.camDepExtra = QStringLiteral("2128");
    v.enteTrans = QStringLiteral("77");
    v.consolidated = !entity.has_value();
    v.entityNumber = entity.value_or(0);
    return v;
}

class RecordingContext : public sagres::FileContext
{
public:
    RecordingContext(const sagres::RunValues &values, db::Transaction &tx)
        : m_values(values)
        , m_tx(tx)
    {
    }

    const sagres::RunValues &run() const override { return m_values; }
    db::Transaction &transaction() override { return m_tx; }
    void setRowCount(int count) override { rowCount = count; }
    void rowDone() override { ++rowsDone; }
    void writeRecord(const sagres::Record &record) override { records.push_back(record.bytes()); }
    void problem(const QString &problemText, const QString &solutionText) override
    {
        problems.push_back(problemText);
        solutions.push_back(solutionText);
    }
    [[noreturn]] void stopForMissingRelationship(const QString &message) override
    {
        throw std::runtime_error(message.toStdString());
    }

    int rowCount = -1;
    int rowsDone = 0;
    std::vector<QByteArray> records;
    QStringList problems;
    QStringList solutions;

private:
    sagres::RunValues m_values;
    db::Transaction &m_tx;
};

// The width of every file's record, CR LF not counted.
inline int layoutWidth(int file)
{
    switch (file) {
    case 14:
        return 623;
    case 24:
        return 621;
    case 15:
    case 25:
    case 31:
        return 180;
    case 17:
    case 26:
        return 139;
    case 16:
    case 18:
    case 27:
        return 52;
    case 19:
        return 38;
    case 20:
    case 21:
        return 43;
    case 22:
    case 23:
        return 35;
    case 28:
        return 224;
    case 29:
    case 30:
        return 40;
    case 32:
        return 51;
    case 42:
        return 107;
    default:
        return -1;
    }
}

class WriterTest : public ::testing::Test
{
protected:
    WriterTest()
        : m_db(TempDatabase::Schema::Project)
    {
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }

    // Runs a statement that inserts fixture rows, committed at once.
    void exec(const QString &sql, const std::vector<db::Param> &params = {})
    {
        db::Transaction tx = m_db.connection().begin();
        tx.execute(sql, params);
        tx.commit();
    }

    // Runs the standard table's writer of `file` in a read-only snapshot, as the run does.
    RecordingContext write(int file, const sagres::RunValues &values)
    {
        const sagres::FileTable table = sagres::standardFileTable();
        const sagres::FileEntry *entry = table.find(file);
        EXPECT_NE(entry, nullptr) << file;
        db::Transaction tx = m_db.connection().begin(db::TxOptions::snapshotReadOnly());
        RecordingContext ctx(values, tx);
        if (entry)
            entry->write(ctx);
        tx.rollback();
        for (const QByteArray &record : ctx.records) {
            EXPECT_EQ(record.size(), layoutWidth(file))
                << "file " << file << ": " << record.constData();
            EXPECT_FALSE(record.contains('\r') || record.contains('\n'));
        }
        return ctx;
    }

    TempDatabase m_db;
};

// Byte text of a record built from pieces, for readable expectations.
inline QByteArray bytes(std::initializer_list<const char *> pieces)
{
    QByteArray out;
    for (const char *p : pieces)
        out += p;
    return out;
}

inline QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}

} // namespace mirax::test::writers
