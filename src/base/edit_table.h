#pragma once
// The rows of a maintenance window as loaded from the database, with the user's edits kept
// beside the loaded values until a save writes them. A save writes only the changed columns
// and finds each row by its loaded values, so the loaded copy is never overwritten before a
// commit.

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace mirax::db {
class Cursor;
}

namespace mirax {

enum class FieldKind { Text, Integer, Date };

struct FieldDef
{
    QString name; // as the statement names the column
    FieldKind kind = FieldKind::Text;
    int size = 0; // longest text the column takes (0: no limit checked here)
};

// A value of a field: an invalid QVariant for NULL, QString for text, qint64 for integers,
// QDate for dates.
class EditTable
{
public:
    EditTable() = default;
    explicit EditTable(std::vector<FieldDef> fields);

    const std::vector<FieldDef> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const; // without regard to case; -1 when absent
    int need(const QString &name) const; // as fieldIndex, but the field must exist

    // Replaces every row: the fields are read from the cursor by name. Edits are dropped and
    // the view shows every row.
    void load(db::Cursor &cursor);
    void setRows(std::vector<std::vector<QVariant>> rows);
    void clear();

    int rowCount() const { return int(m_current.size()); }
    QVariant value(int row, int field) const { return m_current[row][field]; }
    QVariant value(int row, const QString &name) const { return value(row, need(name)); }
    QVariant loadedValue(int row, int field) const { return m_loaded[row][field]; }
    QString text(int row, const QString &name) const; // NULL as empty text
    bool isNull(int row, const QString &name) const { return value(row, name).isNull(); }

    // Stores an edit. Text is trimmed of trailing blanks and an empty text is NULL, since the
    // columns edited here mean "not related" or "no date" when they hold nothing. Returns false
    // (and stores nothing) when the value does not fit the field: a text longer than its size,
    // a non-integer for an integer field, an invalid date.
    bool setValue(int row, int field, const QVariant &value);
    bool setValue(int row, const QString &name, const QVariant &value)
    {
        return setValue(row, need(name), value);
    }

    bool isChanged(int row, int field) const;
    bool isChanged(int row) const;
    std::vector<int> changedRows() const;
    bool hasChanges() const { return !changedRows().empty(); }

    // After a commit: the edits become the loaded values.
    void acceptChanges();
    // Voltar: the loaded values come back.
    void discardChanges();

    // The rows shown (a client-side filter); every row unless a filter is set. Filtering
    // never drops edits.
    void setFilter(std::function<bool(int row)> keep);
    void clearFilter();
    bool isFiltered() const { return bool(m_filter); }
    const std::vector<int> &view() const { return m_view; }

    // Values of one field, NULL-safe comparison.
    static bool sameValue(const QVariant &a, const QVariant &b);

private:
    void rebuildView();

    std::vector<FieldDef> m_fields;
    std::vector<std::vector<QVariant>> m_loaded;
    std::vector<std::vector<QVariant>> m_current;
    std::function<bool(int)> m_filter;
    std::vector<int> m_view;
};

// Text of a value as the grids show it: dates as dd/mm/yyyy, NULL as nothing.
QString displayText(const QVariant &value);

} // namespace mirax
