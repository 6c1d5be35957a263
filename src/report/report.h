#pragma once
// The banded report layer: a report is described in code from small declarative pieces
// (page setup, bands, groups, elements placed in millimetres) over row lists, then laid out
// into pages of positioned primitives (layout.h) and painted on a PDF, a printer or the
// preview (painter.h, ui/report_preview.h).
//
//   Report
//     page setup (paper, orientation, margins, preview zoom)
//     pageHeader, pageFooter                 on every page
//     sections[]                             each starts on a new page
//       title                                first page of the section, under the page header
//       header                               every page of the section (column titles)
//       bodies[]                             one body, or several side by side
//         data, groups[] (header, footer, new page, keep together), detail
//       rules                                vertical rules beside side-by-side bodies
//       summary                              after the rows
//
// Hooks (Band::beforePrint, Element::when, Element::compute) must depend only on what the
// PrintContext gives them: the layout runs twice (the second pass knows the page count) and
// measures groups ahead for "keep together", so a hook may be called more than once per line.

#include "base/money.h"
#include "report/fonts.h"
#include "report/formats.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mirax::report {

// A row list: column names and rows of values in print order. Column names are matched
// without regard to case.
class DataSet
{
public:
    DataSet() = default;
    explicit DataSet(QStringList columns)
        : m_columns(std::move(columns))
    {
    }

    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const;
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // Appends a row; missing trailing values are NULL.
    void addRow(QVariantList values);
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    Money money(int row, const QString &column) const; // see toMoney()
    void setValue(int row, const QString &column, const QVariant &value);
    const QVariantList &row(int row) const { return m_rows.at(size_t(row)); }

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

using DataPtr = std::shared_ptr<const DataSet>;

// What a hook or a computed element sees while a band is laid out.
struct PrintContext
{
    int pass = 1; // 1: first layout, page count unknown; 2: final layout
    int page = 0; // page number of the page being filled (1-based)
    int pageCount = 0; // total pages; 0 in pass 1
    const DataSet *data = nullptr;
    int row = -1; // current row of `data`, -1 when there is none
    int line = 0; // row + 1: the line number within the body's rows
    int groupLevel = -1; // level of the group whose header/footer is printed, -1 otherwise
    int firstRow = -1; // the rows the band stands for: its group, or the whole body
    int lastRow = -1;

    QVariant value(const QString &column) const;
    QString text(const QString &column) const; // right-trimmed
    double number(const QString &column) const;
    QVariant firstValue(const QString &column) const; // in the first row of the band's rows
    QVariant lastValue(const QString &column) const; // in the last row
    // Sum over the band's rows, optionally over a subset: amounts as they are, other numbers
    // rounded to the cent each.
    Money sum(
        const QString &column, const std::function<bool(const PrintContext &)> &where = {}) const;
    // The same context moved to another row (for `where` filters).
    PrintContext atRow(int r) const;
};

using Predicate = std::function<bool(const PrintContext &)>;

// What a band's beforePrint hook may change for one printing of the band.
struct BandState
{
    bool visible = true;
    QHash<QString, QString> captions; // element name -> text
    QHash<QString, bool> elementShown; // element name -> visible
    QHash<QString, QColor> fills; // element name -> fill colour of a box

    void setCaption(const QString &name, const QString &text) { captions.insert(name, text); }
    void setVisible(const QString &name, bool shown) { elementShown.insert(name, shown); }
    void setFill(const QString &name, const QColor &color) { fills.insert(name, color); }
};

using BandHook = std::function<void(const PrintContext &, BandState &)>;

// The money green of the title bands and the grey of shaded lines.
inline QColor moneyGreen()
{
    return QColor(0xC0, 0xDC, 0xC0);
}
inline QColor shadeGrey()
{
    return QColor(0xD6, 0xD6, 0xD6);
}

// One thing printed in a band, placed in millimetres from the band's top left corner.
struct Element
{
    enum class Kind { Text, Field, Sum, Computed, PageNumber, Line, Box, Image };

    Kind kind = Kind::Text;
    QString name; // for hooks (captions, visibility)
    QRectF rect; // mm within the band; for a Line, from topLeft to bottomRight
    QString text; // Text: the caption; PageNumber: pattern with %1 page, %2 count
    QString column; // Field, Sum, Image from a blob column
    QString format; // display format of a Field or Sum
    Font font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black; // text and rule colour
    QColor fill; // Box fill (invalid: none)
    double penWidth = 0.2; // mm; Box border (0: none) and Line width
    bool blankWhenZero = false;
    bool suppressRepeat = false; // blank when equal to the text printed just above it
    bool wrap = false; // word-wrap and let the band grow
    bool splits = true; // wrapped text: the band may be split across pages between its lines
    // One line cut to the rectangle's width. A cut text next to an amount that does not fit
    // even at the smallest size gives the amount its room and wraps instead.
    bool cut = false;
    // An amount: never cut. Drawn smaller in steps of half a point down to 5 pt until it
    // fits; beyond that it takes room from the nearest text of its band (see layout.cpp).
    // Fields and sums with a number mask are amounts; a label or computed text that carries
    // a formatted amount says so with asAmount().
    bool amount = false;
    bool stretch = false; // Line/Box: as tall as the band once it has grown
    int body = -1; // Sum in a summary: which body's rows (-1: the first)
    Predicate when; // printed only when true
    Predicate where; // Sum: only rows for which it is true
    std::function<QString(const PrintContext &)> compute; // Computed
    QImage image; // Image (when no column is given)

    // Builders.
    static Element label(const QRectF &mm, const QString &text, const Font &font = {},
        Qt::Alignment align = Qt::AlignLeft);
    static Element field(const QRectF &mm, const QString &column, const Font &font = {},
        Qt::Alignment align = Qt::AlignLeft, const QString &format = {});
    static Element sum(const QRectF &mm, const QString &column, const Font &font = {},
        const QString &format = moneyFormat(), Qt::Alignment align = Qt::AlignRight);
    static Element computed(const QRectF &mm, std::function<QString(const PrintContext &)> fn,
        const Font &font = {}, Qt::Alignment align = Qt::AlignLeft);
    static Element pageNumber(const QRectF &mm,
        const QString &pattern = QStringLiteral("Página %1 de %2"), const Font &font = {},
        Qt::Alignment align = Qt::AlignLeft);
    static Element line(const QPointF &from, const QPointF &to, double widthMm = 0.2);
    static Element hline(double x, double y, double width, double widthMm = 0.2);
    static Element vline(double x, double y, double height, double widthMm = 0.2);
    static Element box(const QRectF &mm, const QColor &fill, double borderMm = 0);
    static Element picture(const QRectF &mm, const QImage &image);
    static Element pictureFile(const QRectF &mm, const QString &path);
    static Element pictureBytes(const QRectF &mm, const QByteArray &bytes); // a database blob
    static Element pictureField(const QRectF &mm, const QString &blobColumn);

    // Modifiers, for chaining.
    Element &named(const QString &n)
    {
        name = n;
        return *this;
    }
    Element &blankZero(bool on = true)
    {
        blankWhenZero = on;
        return *this;
    }
    Element &noRepeat(bool on = true)
    {
        suppressRepeat = on;
        return *this;
    }
    Element &wrapped(bool on = true)
    {
        wrap = on;
        return *this;
    }
    Element &asAmount(bool on = true)
    {
        amount = on;
        return *this;
    }
    Element &stretched(bool on = true)
    {
        stretch = on;
        return *this;
    }
    Element &visibleWhen(Predicate p)
    {
        when = std::move(p);
        return *this;
    }
    Element &sumWhere(Predicate p)
    {
        where = std::move(p);
        return *this;
    }
    Element &ofBody(int index)
    {
        body = index;
        return *this;
    }
    Element &colored(const QColor &c)
    {
        color = c;
        return *this;
    }
};

struct Band
{
    double height = 0; // mm; a band with wrapped text grows beyond it
    std::vector<Element> elements;
    BandHook beforePrint;

    Band() = default;
    explicit Band(double h)
        : height(h)
    {
    }
    Band &add(Element e)
    {
        elements.push_back(std::move(e));
        return *this;
    }
    bool isEmpty() const { return height <= 0 && elements.empty(); }
};

// A level of grouping: consecutive rows with the same key form one group.
struct GroupDef
{
    QString column; // key column, or
    std::function<QVariant(const PrintContext &)> key; // a computed key
    Band header;
    Band footer;
    bool newPage = false; // every group starts on a new page
    bool keepTogether = false; // moved whole to the next page when it does not fit
    bool reprintHeader = true; // the header is repeated on the pages a group continues on
    Predicate visible; // false (asked on the group's first row): nothing of it prints

    GroupDef() = default;
    explicit GroupDef(QString keyColumn)
        : column(std::move(keyColumn))
    {
    }
};

// The rows of one data set with their groups and detail band, placed at x within the
// printable width (width 0: up to the right margin).
struct Body
{
    DataPtr data; // no data set: the detail prints once
    std::vector<GroupDef> groups;
    Band detail;
    double x = 0;
    double width = 0;
};

struct Section
{
    Band title; // first page of the section
    Band header; // every page of the section: column titles
    std::vector<Body> bodies; // more than one: side by side
    std::vector<double> rules; // x (mm) of vertical rules run down beside the bodies
    double ruleWidth = 0.2;
    Band summary;
    Band pageHeader; // replaces the report's page header while the section prints
    bool ownPageHeader = false;

    Body &body(int i = 0)
    {
        if (bodies.size() <= size_t(i))
            bodies.resize(size_t(i) + 1);
        return bodies[size_t(i)];
    }
};

enum class PreviewZoom { PageWidth, Percent100, WholePage };
enum class NoDataMode { MessagePage, BlankPage, NoReport };

struct PageSetup
{
    QPageSize::PageSizeId paper = QPageSize::Letter;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins {6.35, 6.35, 6.35, 6.35}; // mm: left, top, right, bottom
    PreviewZoom zoom = PreviewZoom::PageWidth;

    QSizeF paperSize() const; // mm, oriented
    double printableWidth() const { return paperSize().width() - margins.left() - margins.right(); }
};

struct Report
{
    QString title; // document title (PDF, print job, preview caption)
    PageSetup page;
    Band pageHeader;
    Band pageFooter;
    std::vector<Section> sections;
    NoDataMode noData = NoDataMode::MessagePage;
    QString noDataText = QStringLiteral("Nenhum registro encontrado.");

    Section &section(int i = 0)
    {
        if (sections.size() <= size_t(i))
            sections.resize(size_t(i) + 1);
        return sections[size_t(i)];
    }
    bool hasData() const;
    // No data under NoDataMode::NoReport: nothing is printed, noDataText is shown instead.
    bool printsNoReport() const { return noData == NoDataMode::NoReport && !hasData(); }
};

} // namespace mirax::report
