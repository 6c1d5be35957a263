/*
 * Implements the row list, the print context that hooks read, the element builders and the page
 * setup of the banded report model. DataSet stores each row padded to its column count and looks
 * columns up by name without regard to case. PrintContext reads values from its data set at its
 * row or over the firstRow..lastRow range, and sums that range with an optional row filter. The
 * builders fill in an Element of each kind, and Report::hasData decides whether any body has rows
 * to print.
 */
#include "report/report.h"

#include "report/formats.h"

#include <QFile>

namespace mirax::report {

// ---- DataSet

int DataSet::columnIndex(const QString &name) const
{
    // Looked up for every value printed: names of another length are passed over first.
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString &column = m_columns.at(i);
        if (column.size() == name.size() && column.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // This pass is reached only when no column of the same length matched. A name that still fails
    // here gives -1, which value() turns into a null value.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataSet::addRow(QVariantList values)
{
    // Padding to the column count lets setValue write any known column's index without a range
    // check; a row longer than the columns keeps its extra values.
    while (values.size() < m_columns.size())
        values.append(QVariant());
    m_rows.push_back(std::move(values));
}

QVariant DataSet::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    const QVariantList &r = m_rows[size_t(row)];
    // A column past the row's own size gives a null value rather than failing.
    return column < r.size() ? r.at(column) : QVariant();
}

QVariant DataSet::value(int row, const QString &column) const
{
    return value(row, columnIndex(column));
}

Money DataSet::money(int row, const QString &column) const
{
    return toMoney(value(row, column));
}

void DataSet::setValue(int row, const QString &column, const QVariant &value)
{
    const int c = columnIndex(column);
    if (row < 0 || row >= rowCount() || c < 0)
        return;
    m_rows[size_t(row)][c] = value;
}

// ---- PrintContext

QVariant PrintContext::value(const QString &column) const
{
    return data ? data->value(row, column) : QVariant();
}

QString PrintContext::text(const QString &column) const
{
    QString s = value(column).toString();
    // Only trailing whitespace is cut; leading whitespace stays, and a null value gives an empty
    // string.
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

double PrintContext::number(const QString &column) const
{
    // A null or non-numeric value gives 0.
    return value(column).toDouble();
}

QVariant PrintContext::firstValue(const QString &column) const
{
    return data ? data->value(firstRow, column) : QVariant();
}

QVariant PrintContext::lastValue(const QString &column) const
{
    return data ? data->value(lastRow, column) : QVariant();
}

PrintContext PrintContext::atRow(int r) const
{
    PrintContext c = *this;
    c.row = r;
    // line follows the row, so a `where` filter sees the line number that row has when printed.
    c.line = r + 1;
    return c;
}

Money PrintContext::sum(
    const QString &column, const std::function<bool(const PrintContext &)> &where) const
{
    if (!data || firstRow < 0)
        return {};
    // The column is looked up once for the whole range. An unknown column, a missing data set or a
    // context without rows gives a zero Money.
    const int col = data->columnIndex(column);
    if (col < 0)
        return {};
    Money total;
    // The range stops at the data's last row even when lastRow lies beyond it. Each row reaches
    // `where` with the context moved to that row.
    for (int r = firstRow; r <= lastRow && r < data->rowCount(); ++r) {
        if (where && !where(atRow(r)))
            continue;
        total += toMoney(data->value(r, col));
    }
    return total;
}

// ---- Element builders

namespace {

Qt::Alignment withVertical(Qt::Alignment a)
{
    // Example: AlignRight becomes AlignRight | AlignVCenter, while AlignTop is kept as it is.
    if (!(a & Qt::AlignVertical_Mask))
        a |= Qt::AlignVCenter;
    return a;
}

} // namespace

Element Element::label(const QRectF &mm, const QString &text, const Font &font, Qt::Alignment align)
{
    Element e;
    e.kind = Kind::Text;
    e.rect = mm;
    e.text = text;
    e.font = font;
    e.align = withVertical(align);
    return e;
}

Element Element::field(const QRectF &mm, const QString &column, const Font &font,
    Qt::Alignment align, const QString &format)
{
    Element e = label(mm, QString(), font, align);
    e.kind = Kind::Field;
    e.column = column;
    e.format = format;
    // A number mask prints an amount (or a quantity): it shrinks rather than being cut.
    e.amount = format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
    return e;
}

Element Element::sum(const QRectF &mm, const QString &column, const Font &font,
    const QString &format, Qt::Alignment align)
{
    Element e = field(mm, column, font, align, format);
    e.kind = Kind::Sum;
    // A sum is an amount whatever its format, even one without 0 or #.
    e.amount = true;
    return e;
}

Element Element::computed(const QRectF &mm, std::function<QString(const PrintContext &)> fn,
    const Font &font, Qt::Alignment align)
{
    Element e = label(mm, QString(), font, align);
    e.kind = Kind::Computed;
    e.compute = std::move(fn);
    return e;
}

Element Element::pageNumber(
    const QRectF &mm, const QString &pattern, const Font &font, Qt::Alignment align)
{
    Element e = label(mm, pattern, font, align);
    e.kind = Kind::PageNumber;
    return e;
}

Element Element::line(const QPointF &from, const QPointF &to, double widthMm)
{
    Element e;
    e.kind = Kind::Line;
    // The rectangle is not normalised, so topLeft stays `from` and bottomRight stays `to`, even
    // when `to` lies left of or above `from`.
    e.rect = QRectF(from, to);
    e.penWidth = widthMm;
    return e;
}

Element Element::hline(double x, double y, double width, double widthMm)
{
    return line(QPointF(x, y), QPointF(x + width, y), widthMm);
}

Element Element::vline(double x, double y, double height, double widthMm)
{
    return line(QPointF(x, y), QPointF(x, y + height), widthMm);
}

Element Element::box(const QRectF &mm, const QColor &fill, double borderMm)
{
    Element e;
    e.kind = Kind::Box;
    e.rect = mm;
    e.fill = fill;
    e.penWidth = borderMm;
    return e;
}

Element Element::picture(const QRectF &mm, const QImage &image)
{
    Element e;
    e.kind = Kind::Image;
    e.rect = mm;
    e.image = image;
    return e;
}

Element Element::pictureFile(const QRectF &mm, const QString &path)
{
    // A file that cannot be read leaves a null image.
    return picture(mm, QImage(path));
}

Element Element::pictureBytes(const QRectF &mm, const QByteArray &bytes)
{
    return picture(mm, QImage::fromData(bytes));
}

Element Element::pictureField(const QRectF &mm, const QString &blobColumn)
{
    // The image stays null here; only the column is set.
    Element e = picture(mm, QImage());
    e.column = blobColumn;
    return e;
}

// ---- PageSetup, Report

QSizeF PageSetup::paperSize() const
{
    const QSizeF s = QPageSize(paper).size(QPageSize::Millimeter);
    // Example: Letter, 215.9 by 279.4 mm, becomes 279.4 by 215.9 in landscape.
    if (orientation == QPageLayout::Landscape)
        return QSizeF(s.height(), s.width());
    return s;
}

bool Report::hasData() const
{
    bool anyBody = false;
    for (const Section &s : sections) {
        for (const Body &b : s.bodies) {
            anyBody = true;
            // The first body found without a data set or with rows ends the search with true. An
            // empty data set only lets the search go on, so false comes only when every body's
            // data set is empty.
            if (!b.data || b.data->rowCount() > 0)
                return true;
        }
    }
    return !anyBody; // a report of fixed bands only always prints
}

} // namespace mirax::report
