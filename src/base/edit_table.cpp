/*
 * Keeps two parallel copies of a grid's rows, m_loaded and m_current, each row holding one
 * QVariant per field in m_fields order. m_view holds the indexes of the rows the filter keeps.
 * load and setRows fill both copies and reset the filter; setValue checks the value and changes
 * m_current only. isChanged compares the two copies cell by cell, and acceptChanges and
 * discardChanges copy one side over the other. The view is rebuilt when rows or the filter change,
 * but not on setValue.
 */
#include "base/edit_table.h"

#include "base/db/database.h"

#include <stdexcept>

namespace mirax {

EditTable::EditTable(std::vector<FieldDef> fields)
    : m_fields(std::move(fields))
{
}

// A linear scan that returns the first match, ignoring case. A second field whose name differs
// only in case is never found.
int EditTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int EditTable::need(const QString &name) const
{
    const int i = fieldIndex(name);
    // A missing name throws rather than returning -1, so the name-based accessors never index with
    // -1.
    if (i < 0)
        throw std::logic_error("no field " + name.toStdString());
    return i;
}

namespace {

QVariant readField(const db::Cursor &cursor, int column, FieldKind kind)
{
    // A negative column reads as NULL, the same as a NULL value.
    if (column < 0 || cursor.isNull(column))
        return {};
    switch (kind) {
    case FieldKind::Text:
        return cursor.text(column);
    case FieldKind::Integer:
        return QVariant::fromValue<qint64>(cursor.integer(column));
    case FieldKind::Date:
        return cursor.date(column);
    }
    return {};
}

} // namespace

void EditTable::load(db::Cursor &cursor)
{
    std::vector<int> columns;
    for (const FieldDef &f : m_fields)
        columns.push_back(cursor.indexOf(f.name));
    std::vector<std::vector<QVariant>> rows;
    while (cursor.next()) {
        std::vector<QVariant> row;
        row.reserve(m_fields.size());
        for (int i = 0; i < int(m_fields.size()); ++i)
            row.push_back(readField(cursor, columns[i], m_fields[i].kind));
        rows.push_back(std::move(row));
    }
    setRows(std::move(rows));
}

void EditTable::setRows(std::vector<std::vector<QVariant>> rows)
{
    // Each row is padded with NULLs, or cut, to the field count, so value(row, field) is in range
    // for every field.
    for (auto &row : rows)
        row.resize(m_fields.size());
    // m_loaded gets a copy, then m_current takes the buffer itself, so the two copies start equal.
    m_loaded = rows;
    m_current = std::move(rows);
    m_filter = {};
    rebuildView();
}

void EditTable::clear()
{
    setRows({});
}

QString EditTable::text(int row, const QString &name) const
{
    return displayText(value(row, name));
}

bool EditTable::setValue(int row, int field, const QVariant &value)
{
    // Out-of-range indexes return false and store nothing. The name-based overload throws first,
    // through need, when the name is unknown.
    if (row < 0 || row >= rowCount() || field < 0 || field >= int(m_fields.size()))
        return false;
    const FieldDef &f = m_fields[field];
    QVariant stored;
    // A null or invalid value stores NULL for every kind.
    if (!value.isNull() && value.isValid()) {
        switch (f.kind) {
        case FieldKind::Text: {
            QString t = value.toString();
            // Only trailing whitespace is removed; leading blanks are kept. The size is checked
            // after trimming, so "AB  " fits a size of 2.
            while (!t.isEmpty() && t.back().isSpace())
                t.chop(1);
            if (f.size > 0 && t.size() > f.size)
                return false;
            if (!t.isEmpty())
                stored = t;
            break;
        }
        case FieldKind::Integer: {
            // Text is parsed with toInt: "12" gives 12 and blank text stays NULL, while "1.5" or a
            // number beyond 32 bits is rejected. A value that is not text goes through toLongLong
            // and is not limited to 32 bits.
            if (value.typeId() == QMetaType::QString) {
                const QString t = value.toString().trimmed();
                if (!t.isEmpty()) {
                    bool ok = false;
                    const int n = t.toInt(&ok); // the columns are 32-bit integers
                    if (!ok)
                        return false;
                    stored = QVariant::fromValue<qint64>(n);
                }
            } else {
                bool ok = false;
                const qint64 n = value.toLongLong(&ok);
                if (!ok)
                    return false;
                stored = QVariant::fromValue<qint64>(n);
            }
            break;
        }
        case FieldKind::Date: {
            // Anything that does not convert to a valid QDate is rejected.
            const QDate d = value.toDate();
            if (!d.isValid())
                return false;
            stored = d;
            break;
        }
        }
    }
    m_current[row][field] = stored;
    return true;
}

bool EditTable::sameValue(const QVariant &a, const QVariant &b)
{
    // Two NULLs are equal, and a NULL never equals a value, not even an empty text.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

bool EditTable::isChanged(int row, int field) const
{
    // No bounds check here: row and field must be in range.
    return !sameValue(m_loaded[row][field], m_current[row][field]);
}

bool EditTable::isChanged(int row) const
{
    for (int f = 0; f < int(m_fields.size()); ++f) {
        if (isChanged(row, f))
            return true;
    }
    return false;
}

std::vector<int> EditTable::changedRows() const
{
    std::vector<int> out;
    for (int r = 0; r < rowCount(); ++r) {
        if (isChanged(r))
            out.push_back(r);
    }
    return out;
}

void EditTable::acceptChanges()
{
    // The row count does not change here, so m_view stays valid without a rebuild.
    m_loaded = m_current;
}

void EditTable::discardChanges()
{
    m_current = m_loaded;
    // The view is rebuilt because the filter may look at the values that just came back.
    rebuildView();
}

void EditTable::setFilter(std::function<bool(int)> keep)
{
    m_filter = std::move(keep);
    rebuildView();
}

void EditTable::clearFilter()
{
    m_filter = {};
    rebuildView();
}

void EditTable::rebuildView()
{
    m_view.clear();
    for (int r = 0; r < rowCount(); ++r) {
        // The filter gets each row index into m_current, and m_view comes out in ascending row
        // order.
        if (!m_filter || m_filter(r))
            m_view.push_back(r);
    }
}

QString displayText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Only QDate gets its own format; integers and text go through toString.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

} // namespace mirax
