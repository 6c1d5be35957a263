/*
 * Holds a code list as a read-only table model with a LIKE-style search over the upper-cased
 * description. CodeListTable keeps every row in m_rows and the positions of the rows that pass the
 * filter in m_visible; setRows, appendRow and setFilterText each rebuild m_visible inside a model
 * reset, and the view reads rows only through m_visible. The free functions run the same matching
 * on a plain list.
 */
#include "mapping/code_list_table.h"

namespace mirax::mapping {

namespace {

// The search is the LIKE pattern '%TEXT%' over the upper-cased description, matched code
// point by code point: "%" takes any run of characters, "_" exactly one. The text is only
// ever a pattern here, never part of an expression, so quotes in it are plain characters.
std::u32string likePattern(const QString &filterText)
{
    // Upper-casing happens before splitting into code points, so a character outside the basic
    // plane stays one pattern element. Example: "50%" gives "%50%%", its own "%" acting as a
    // wildcard.
    const QList<uint> points = filterText.toUpper().toUcs4();
    std::u32string pattern;
    pattern.reserve(size_t(points.size()) + 2);
    pattern += U'%';
    for (uint c : points)
        pattern += char32_t(c);
    pattern += U'%';
    return pattern;
}

// Iterative wildcard match: on a mismatch after a "%", that "%" takes one more character.
// Time is bounded by the lengths' product, with no recursion whatever the text.
bool likeMatches(const std::u32string &pattern, const QString &description)
{
    // The description is upper-cased the same way, so the match ignores case on both sides.
    const QList<uint> text = description.toUpper().toUcs4();
    size_t p = 0;
    qsizetype t = 0;
    size_t starP = std::u32string::npos;
    qsizetype starT = 0;
    // Example: "%AB%" against "XABY": "%" saves p=0 and t=0; "X" fails against "A", so the "%"
    // takes it and t=1; "A" and "B" match; the last "%" saves t=3 and takes "Y". The loop ends
    // with p at 4, the pattern's length, so the match succeeds.
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == U'%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == U'_' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != std::u32string::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Pattern "%" left after the text has run out matches nothing and is skipped.
    while (p < pattern.size() && pattern[p] == U'%')
        ++p;
    return p == pattern.size();
}

} // namespace

bool codeListMatches(const QString &description, const QString &filterText)
{
    // An empty filter matches every description, the empty one included.
    if (filterText.isEmpty())
        return true;
    return likeMatches(likePattern(filterText), description);
}

QList<CodeListRow> filterCodeList(const QList<CodeListRow> &rows, const QString &filterText)
{
    if (filterText.isEmpty())
        return rows;
    const std::u32string pattern = likePattern(filterText);
    QList<CodeListRow> out;
    for (const CodeListRow &row : rows)
        if (likeMatches(pattern, row.descricao))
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
    // The check is on the count before the append: with a limit of 13, a table of 13 rows takes
    // one more and a table of 14 refuses.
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
    // An empty text leaves no pattern; rebuildVisible tests m_filterText first, so the empty
    // pattern is never matched.
    m_filter = text.isEmpty() ? std::u32string() : likePattern(text);
    rebuildVisible();
    endResetModel();
}

void CodeListTable::rebuildVisible()
{
    m_visible.clear();
    // m_visible keeps the order of m_rows and is always rebuilt in full.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_filterText.isEmpty() || likeMatches(m_filter, m_rows[i].descricao))
            m_visible.append(i);
}

std::optional<CodeListRow> CodeListTable::visibleRow(int index) const
{
    if (index < 0 || index >= m_visible.size())
        return std::nullopt;
    // Index is a visible position and is mapped to m_rows through m_visible.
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
    // Only display and tooltip roles answer, so the tooltip shows the same text as the cell.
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
    // Selectable and enabled but never editable.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool CodeListTable::removeRows(int, int, const QModelIndex &)
{
    // Every removal is refused, so a view cannot delete rows.
    return false;
}

} // namespace mirax::mapping
