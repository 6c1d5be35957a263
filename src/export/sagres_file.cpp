#include "export/sagres_file.h"

#include "base/sql_like.h"

#include <algorithm>

namespace mirax::sagres {

RunValues RunValues::forPeriod(const Period &period)
{
    RunValues v;
    v.period = period;
    v.start = period.first();
    v.end = period.last();
    v.exercise = QStringLiteral("%1").arg(period.year, 4, 10, QLatin1Char('0'));
    return v;
}

QString RunValues::filePrefix() const
{
    return ug + mm() + exercise;
}

Query &Query::add(const QString &text, std::initializer_list<db::Param> params)
{
    m_text += text;
    m_params.insert(m_params.end(), params.begin(), params.end());
    return *this;
}

Query &Query::add(const Query &other)
{
    m_text += other.m_text;
    m_params.insert(m_params.end(), other.m_params.begin(), other.m_params.end());
    return *this;
}

Query &Query::entity(const RunValues &run, const QString &before, const QString &after)
{
    if (run.consolidated)
        return *this;
    m_text += before + QLatin1Char('?') + after;
    m_params.emplace_back(run.entityNumber);
    return *this;
}

Query &Query::likePrefix(
    const QString &before, const QString &prefix, int columnLength, const QString &after)
{
    const QString pattern = prefixPattern(prefix);
    m_text += before + likeParameter(pattern, columnLength) + after;
    m_params.emplace_back(pattern);
    return *this;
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

std::vector<db::Row> FileContext::rows(const Query &query)
{
    return transaction().queryAll(query.text(), query.params());
}

std::optional<db::Row> FileContext::firstRow(const Query &query)
{
    return transaction().queryOne(query.text(), query.params());
}

void FileContext::eachRow(
    const std::vector<db::Row> &rows, const std::function<void(const db::Row &)> &fn)
{
    setRowCount(int(rows.size()));
    for (const db::Row &row : rows) {
        fn(row);
        rowDone();
    }
}

void FileContext::eachRow(const Query &query, const std::function<void(const db::Row &)> &fn)
{
    rowsStreaming();
    db::Cursor cursor = transaction().query(query.text(), query.params());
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
    auto it = std::find_if(m_files.begin(), m_files.end(),
        [&](const FileEntry &f) { return f.number >= entry.number; });
    if (it != m_files.end() && it->number == entry.number)
        *it = std::move(entry);
    else
        m_files.insert(it, std::move(entry));
}

const FileEntry *FileTable::find(int number) const
{
    for (const FileEntry &f : m_files) {
        if (f.number == number)
            return &f;
    }
    return nullptr;
}

} // namespace mirax::sagres
