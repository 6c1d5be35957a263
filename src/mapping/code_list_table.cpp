#include "mapping/code_list_table.h"

namespace mirax {

namespace {

// The search is the LIKE pattern '%TEXT%' over the upper-cased description. The text is only
// ever a pattern here, never part of an expression, so quotes in it are plain characters.
QRegularExpression likeExpression(const QString &filterText)
{
    const QString pattern = QLatin1Char('%') + filterText.toUpper() + QLatin1Char('%');
    QString re = QStringLiteral("^");
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            re += QLatin1String(".*");
        else if (c == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    re += QLatin1Char('$');
    return QRegularExpression(re, QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

bool codeListMatches(const QString &description, const QString &filterText)
{
    if (filterText.isEmpty())
        return true;
    return likeExpression(filterText).match(description.toUpper()).hasMatch();
}

QList<CodeListRow> filterCodeList(const QList<CodeListRow> &rows, const QString &filterText)
{
    if (filterText.isEmpty())
        return rows;
    const QRegularExpression re = likeExpression(filterText);
    QList<CodeListRow> out;
    for (const CodeListRow &row : rows)
        if (re.match(row.descricao.toUpper()).hasMatch())
            out.append(row);
    return out;
}

CodeListTable::CodeListTable(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void CodeListTable::setRows(const QList<CodeListRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    rebuildVisible();
    endResetModel();
}

bool CodeListTable::appendRow(const CodeListRow &row)
{
    if (m_appendLimit >= 0 && m_rows.size() > m_appendLimit)
        return false;
    beginResetModel();
    m_rows.append(row);
    rebuildVisible();
    endResetModel();
    return true;
}

void CodeListTable::setFilterText(const QString &text)
{
    beginResetModel();
    m_filterText = text;
    m_filter = text.isEmpty() ? QRegularExpression() : likeExpression(text);
    rebuildVisible();
    endResetModel();
}

void CodeListTable::rebuildVisible()
{
    m_visible.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_filterText.isEmpty() || m_filter.match(m_rows[i].descricao.toUpper()).hasMatch())
            m_visible.append(i);
}

std::optional<CodeListRow> CodeListTable::visibleRow(int index) const
{
    if (index < 0 || index >= m_visible.size())
        return std::nullopt;
    return m_rows[m_visible[index]];
}

QList<CodeListRow> CodeListTable::visibleRows() const
{
    QList<CodeListRow> out;
    for (int i : m_visible)
        out.append(m_rows[i]);
    return out;
}

int CodeListTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

int CodeListTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CodeListTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_visible.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const CodeListRow &row = m_rows[m_visible[index.row()]];
    return index.column() == ColCodigo ? row.codigo : row.descricao;
}

QVariant CodeListTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColCodigo:
        return QStringLiteral("Código");
    case ColDescricao:
        return QStringLiteral("Descrição");
    }
    return {};
}

Qt::ItemFlags CodeListTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool CodeListTable::removeRows(int, int, const QModelIndex &)
{
    return false;
}

} // namespace mirax
