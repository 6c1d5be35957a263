/*
 * Fills the run values a writer reads, maps status codes to their captions, gives FileContext its
 * query helpers over the run's transaction, and keeps the file table ordered by number with one
 * entry per number.
 */
#include "export/sagres_file.h"

#include "base/period.h"

#include <algorithm>

namespace mirax::sagres {

RunValues RunValues::forPeriod(const Period &period)
{
    RunValues v;
    v.period = period;
    v.start = period.first();
    v.end = period.last();
    // Zero-padded to four digits: year 2008 gives "2008", year 800 gives "0800"; the entity, UG,
    // folder and options keep their defaults.
    v.exercise = QStringLiteral("%1").arg(period.year, 4, 10, QLatin1Char('0'));
    return v;
}

QString RunValues::filePrefix() const
{
    return ug + mm() + exercise;
}

db::Sql RunValues::entityTerm(const QString &before, const QString &after) const
{
    db::Sql term;
    if (!consolidated)
        term.bind(before, entityNumber, after);
    return term;
}

QString legendCaption(FileStatus status)
{
    switch (status) {
    case FileStatus::Errors:
        return QStringLiteral("Dados incorretos no arquivo");
    case FileStatus::Success:
        return QStringLiteral("Gerado com Sucesso");
    case FileStatus::Filling:
        return QStringLiteral("Sendo Preenchido");
    case FileStatus::NoData:
        return QStringLiteral("Nenhuma Informação Encontrada");
    }
    return {};
}

std::vector<db::Row> FileContext::rows(const db::Sql &query)
{
    return transaction().queryAll(query);
}

std::optional<db::Row> FileContext::firstRow(const db::Sql &query)
{
    return transaction().queryOne(query);
}

void FileContext::eachRow(
    const std::vector<db::Row> &rows, const std::function<void(const db::Row &)> &fn)
{
    // Set before the first row, so an empty vector reports status "3" without fn being called at
    // all.
    setRowCount(int(rows.size()));
    for (const db::Row &row : rows) {
        fn(row);
        rowDone();
    }
}

void FileContext::eachRow(const db::Sql &query, const std::function<void(const db::Row &)> &fn)
{
    rowsStreaming();
    db::Cursor cursor = transaction().query(query);
    int count = 0;
    while (cursor.next()) {
        fn(cursor.row());
        ++count;
        rowDone();
    }
    cursor.close();
    rowsEnded(count);
}

void FileTable::add(FileEntry entry)
{
    // The first entry not below the new number: with [1, 2, 5], adding 3 stops at 5 and is
    // inserted before it, adding 2 stops at 2 and replaces it.
    auto it = std::find_if(m_files.begin(), m_files.end(),
        [&](const FileEntry &f) { return f.number >= entry.number; });
    if (it != m_files.end() && it->number == entry.number)
        *it = std::move(entry);
    else
        m_files.insert(it, std::move(entry));
}

const FileEntry *FileTable::find(int number) const
{
    // The pointer is into the vector, so the next add() may move the entry it points to.
    for (const FileEntry &f : m_files) {
        if (f.number == number)
            return &f;
    }
    return nullptr;
}

} // namespace mirax::sagres
