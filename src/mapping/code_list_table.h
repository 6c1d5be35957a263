#pragma once
// The in-memory table of a code list as the picker holds it: the rows of the list, a
// description filter, and the guards that keep the table as it was loaded.

#include "mapping/code_list.h"

#include <QAbstractTableModel>
#include <optional>
#include <string>

namespace mirax::mapping {

class CodeListTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColCodigo = 0, ColDescricao = 1 };

    explicit CodeListTable(QObject *parent = nullptr);

    // Replaces every row; the filter stays as it is.
    void setRows(const QList<CodeListRow> &rows);
    const QList<CodeListRow> &allRows() const { return m_rows; }
    // Sets the append guard of the list (codeListInfo(lista)->appendLimit).
    void setAppendLimit(int limit) { m_appendLimit = limit; }

    // Appends a row unless the table already holds more rows than the list allows.
    bool appendRow(const CodeListRow &row);

    // Keeps only the rows whose description contains text, upper case against upper case,
    // with "%" and "_" as the wildcards of LIKE. An empty text shows every row again.
    void setFilterText(const QString &text);
    QString filterText() const { return m_filterText; }
    bool filtered() const { return !m_filterText.isEmpty(); }

    // The visible row at index, or nothing.
    std::optional<CodeListRow> visibleRow(int index) const;
    QList<CodeListRow> visibleRows() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A code list never loses a row here.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    void rebuildVisible();

    QList<CodeListRow> m_rows;
    QList<int> m_visible; // indexes into m_rows
    QString m_filterText;
    std::u32string m_filter; // the LIKE pattern, one code point per character
    int m_appendLimit = -1;
};

// True when description matches the filter text as the picker's search matches it.
bool codeListMatches(const QString &description, const QString &filterText);
// The rows a search leaves visible.
QList<CodeListRow> filterCodeList(const QList<CodeListRow> &rows, const QString &filterText);

} // namespace mirax::mapping
