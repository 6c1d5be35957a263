#include "report/layout.h"

#include "report/fit_text.h"
#include "report/formats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <span>

namespace mirax::report {

namespace {

constexpr double Eps = 0.001;
constexpr double MeasureDpi = 1200;

// Text is measured on a 1200 dpi image with unhinted fonts, the resolution the PDF is
// written at; the painter then places each line where the layout put it.
class Measure
{
public:
    // The measurer of the calling thread: the LayoutThread's, the main thread's own, or one
    // made for a thread that holds none and kept to the end of the process (never freed: its
    // fonts must outlive the thread's font cache, which goes first).
    static Measure &instance()
    {
        if (t_current)
            return *t_current;
        const QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread()) {
            static Measure m;
            return m;
        }
        t_current = new Measure;
        return *t_current;
    }
    static thread_local Measure *t_current;

    struct Entry
    {
        Font font;
        std::unique_ptr<QFontMetricsF> metrics;
        QHash<QString, double> widths; // px: texts measured before (captions, repeated values)
        // The advance of each Latin-1 character measured alone, in 1/64 px (the text engine's
        // own unit), measured the first time it is needed (NotMeasured until then); -1 where
        // a text holding it is left to the text engine.
        std::array<qint64, 256> advance {};
    };

    Entry &entry(const Font &font)
    {
        for (auto &e : m_cache) {
            if (e->font == font)
                return *e;
        }
        auto e = std::make_unique<Entry>();
        e->font = font;
        e->metrics = std::make_unique<QFontMetricsF>(qfont(font), &m_device);
        e->advance.fill(-1);
        for (int c = 0x20; c < 0x100; ++c) {
            // Controls and the soft hyphen (which the shaper may hide) stay the engine's.
            if (!((c >= 0x7f && c < 0xa0) || c == 0xad))
                e->advance[size_t(c)] = NotMeasured;
        }
        m_cache.push_back(std::move(e));
        return *m_cache.back();
    }

    const QFontMetricsF &metrics(const Font &font) { return *entry(font).metrics; }

    // `remember`: the engine's width of a text it measures is kept for the next time.
    double width(const Font &font, const QString &text, bool remember = true)
    {
        Entry &e = entry(font);
        // Kerning is off and the report faces hold one glyph for each of these characters, so
        // the text engine's width of such a text is the sum of its characters' own advances
        // (its unit is 1/64 px, so the sum is exact). The faces are metric-compatible with
        // the Windows ones: their ligatures (fi, fl) are as wide as the letters they join.
        qint64 sum = 0;
        bool simple = true;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            qint64 a = c < 0x100 ? e.advance[c] : -1;
            if (a == NotMeasured) {
                const double fixed = e.metrics->horizontalAdvance(QString(ch)) * 64;
                a = fixed >= 0 && fixed == std::floor(fixed) && fixed < 1e9 ? qint64(fixed) : -1;
                e.advance[c] = a;
            }
            if (a < 0) {
                simple = false;
                break;
            }
            sum += a;
        }
        if (simple)
            return double(sum) / 64.;
        if (!remember)
            return e.metrics->horizontalAdvance(text);
        const auto it = e.widths.constFind(text);
        if (it != e.widths.constEnd())
            return *it;
        if (e.widths.size() >= 20000)
            e.widths.clear();
        const double w = e.metrics->horizontalAdvance(text);
        e.widths.insert(text, w);
        return w;
    }

    static constexpr qint64 NotMeasured = -2;

    double toMm(double px) const { return px * 25.4 / MeasureDpi; }
    double fromMm(double mm) const { return mm * MeasureDpi / 25.4; }

    Measure()
        : m_device(4, 4, QImage::Format_ARGB32)
    {
        const int dpm = qRound(MeasureDpi / 0.0254);
        m_device.setDotsPerMeterX(dpm);
        m_device.setDotsPerMeterY(dpm);
    }

private:
    QImage m_device;
    std::vector<std::unique_ptr<Entry>> m_cache;
};

thread_local Measure *Measure::t_current = nullptr;

// ---- one band, laid out at its own origin

struct Placed
{
    Primitive prim;
    const Element *source = nullptr;
    bool wrapLine = false; // a line of grown text
    bool stretch = false; // rule or box as tall as the band (or the piece of it)
    bool tooWide = false; // an amount wider than its cell even at the smallest size
};

struct BandLayout
{
    bool visible = false;
    double height = 0;
    std::vector<Placed> items;
    std::vector<double> cuts; // where the band may be split across pages
};

constexpr double SmallestAmountPt = 5;
constexpr double AmountStepPt = 0.5;

// The font an amount is drawn in: its own, or half a point smaller at a time down to 5 pt
// until the text fits `width`; `fits` tells whether the last one does.
Font amountFont(const Font &font, const QString &text, double width, bool *fits)
{
    Font f = font;
    while (textWidth(f, text) > width + Eps) {
        if (f.size <= SmallestAmountPt + Eps) {
            *fits = false;
            return f;
        }
        f.size = std::max(SmallestAmountPt, f.size - AmountStepPt);
    }
    *fits = true;
    return f;
}

double textHeight(const Font &font)
{
    const QFontMetricsF &fm = Measure::instance().metrics(font);
    return Measure::instance().toMm(fm.ascent() + fm.descent());
}

// The lines of a wrapped text, from the top of its rectangle down; `centred`: the first line
// where a vertically centred single line would be, and as much room under the last line as
// above the first, so a row's text keeps clear of the rules around it. Returns how far the
// lines reach below the rectangle's top, with that room.
double addWrappedLines(std::vector<Placed> &items, Placed p, const QString &text, bool centred)
{
    const Font &font = p.prim.font;
    const QRectF r = p.prim.rect;
    const QStringList lines = wrapText(font, text, r.width());
    const double lh = lineHeight(font);
    const double th = textHeight(font);
    const double room = centred ? std::max(0.0, (r.height() - th) / 2) : 0;
    p.wrapLine = true;
    p.prim.align = (p.prim.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    for (int i = 0; i < lines.size(); ++i) {
        p.prim.text = lines.at(i);
        p.prim.rect = QRectF(r.x(), r.y() + room + i * lh, r.width(), lh);
        items.push_back(p);
    }
    if (!centred)
        return double(lines.size()) * lh;
    return lines.isEmpty() ? r.height() : 2 * room + double(lines.size() - 1) * lh + th;
}

// The height a band takes when text reaches `extent` below the top of `r`, keeping the room
// the band leaves under the rectangle.
double grownHeight(const QRectF &r, double extent, double bandHeight)
{
    return r.y() + extent + std::max(0.0, bandHeight - r.bottom());
}

bool isAmountText(const Placed &p)
{
    return p.prim.kind == Primitive::Kind::Text && p.source && p.source->amount;
}

// An amount that does not fit its cell even at 5 pt takes the room it lacks from the
// nearest text of its band on the side it grows towards (to the left for a right-aligned
// or centred amount); whatever lies between the two moves over with it, and that text wraps,
// so the band grows. Nothing is cut and nothing is drawn over a neighbour. Without such a
// text the amount stays at 5 pt, as wide as its cell allows.
void giveAmountsRoom(BandLayout &out, double bandHeight)
{
    for (size_t i = 0; i < out.items.size(); ++i) {
        if (!out.items[i].tooWide)
            continue;
        Placed &amount = out.items[i];
        amount.tooWide = false;
        const QRectF a = amount.prim.rect;
        const double lack = textWidth(amount.prim.font, amount.prim.text) - a.width() + 2 * Eps;
        const bool towardsLeft = !(amount.prim.align & Qt::AlignLeft);
        int lender = -1;
        double distance = 0;
        for (size_t k = 0; k < out.items.size(); ++k) {
            const Placed &t = out.items[k];
            if (t.prim.kind != Primitive::Kind::Text || isAmountText(t) || t.wrapLine)
                continue;
            const QRectF r = t.prim.rect;
            if (r.bottom() <= a.top() + Eps || r.top() >= a.bottom() - Eps)
                continue;
            const double d = towardsLeft ? a.left() - r.right() : r.left() - a.right();
            if (d < -Eps || r.width() <= lack + 1)
                continue;
            if (lender < 0 || d < distance) {
                lender = int(k);
                distance = d;
            }
        }
        if (lender < 0)
            continue;
        const QRectF l = out.items[size_t(lender)].prim.rect;
        const double from = towardsLeft ? l.right() : a.right();
        const double to = towardsLeft ? a.left() : l.left();
        const double shift = towardsLeft ? -lack : lack;
        for (size_t k = 0; k < out.items.size(); ++k) {
            Placed &p = out.items[k];
            const QRectF r = p.prim.rect.normalized();
            if (k != i && r.left() >= from - Eps && r.right() <= to + Eps)
                p.prim.rect.translate(shift, 0);
            // The rules of the band follow it as it grows.
            if (p.prim.kind == Primitive::Kind::Line && r.width() < Eps && r.top() <= Eps
                && r.bottom() >= bandHeight - Eps)
                p.stretch = true;
        }
        Placed &grown = out.items[i];
        grown.prim.rect = towardsLeft ? a.adjusted(-lack, 0, 0, 0) : a.adjusted(0, 0, lack, 0);
        Placed text = out.items[size_t(lender)];
        out.items.erase(out.items.begin() + lender);
        if (size_t(lender) < i)
            --i;
        text.prim.rect = towardsLeft ? l.adjusted(0, 0, -lack, 0) : l.adjusted(lack, 0, 0, 0);
        const QString full = text.prim.text;
        const bool centred = text.prim.align & Qt::AlignVCenter;
        const double extent = addWrappedLines(out.items, text, full, centred);
        out.height = std::max(out.height, grownHeight(text.prim.rect, extent, bandHeight));
    }
}

QString elementText(const Element &e, const PrintContext &ctx, const BandState &state,
    const std::vector<const DataSet *> &bodyData,
    const std::vector<std::pair<int, int>> &bodyRanges)
{
    if (!e.name.isEmpty() && state.captions.contains(e.name))
        return state.captions.value(e.name);
    switch (e.kind) {
    case Element::Kind::Text:
        return e.text;
    case Element::Kind::Field:
        return formatValue(ctx.value(e.column), e.format, e.blankWhenZero);
    case Element::Kind::Sum: {
        PrintContext c = ctx;
        if (e.body >= 0 && size_t(e.body) < bodyData.size()) {
            c.data = bodyData[size_t(e.body)];
            c.firstRow = bodyRanges[size_t(e.body)].first;
            c.lastRow = bodyRanges[size_t(e.body)].second;
        }
        const Money total = c.sum(e.column, e.where);
        if (e.blankWhenZero && roundsToZero(e.format, total))
            return QString();
        return formatMoney(e.format, total);
    }
    case Element::Kind::Computed:
        return e.compute ? e.compute(ctx) : QString();
    case Element::Kind::PageNumber:
        return QString(e.text)
            .replace(QLatin1String("%1"), QString::number(ctx.page))
            .replace(QLatin1String("%2"), QString::number(ctx.pageCount));
    default:
        return QString();
    }
}

bool isText(Element::Kind kind)
{
    return kind != Element::Kind::Line && kind != Element::Kind::Box
        && kind != Element::Kind::Image;
}

QRectF fitted(const QRectF &box, const QSize &size)
{
    if (size.isEmpty())
        return box;
    QSizeF s(size);
    s.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.x() + (box.width() - s.width()) / 2,
        box.y() + (box.height() - s.height()) / 2, s.width(), s.height());
}

// Context for sums over other bodies (side-by-side summaries).
struct BodyRefs
{
    std::vector<const DataSet *> data;
    std::vector<std::pair<int, int>> ranges;
};

// What a band is laid out for: its primitives, or only its height and where it may be cut
// (all that finding the page breaks needs: only wrapped text makes a band grow).
enum class BandMode { Full, Measure };

BandLayout layoutBand(
    const Band &band, const PrintContext &ctx, const BodyRefs &refs, BandMode mode = BandMode::Full)
{
    BandLayout out;
    BandState state;
    if (band.beforePrint)
        band.beforePrint(ctx, state);
    if (!state.visible || band.isEmpty())
        return out;
    out.visible = true;
    out.height = band.height;
    const bool measure = mode == BandMode::Measure;
    if (!measure)
        out.items.reserve(band.elements.size());

    // Measuring needs only what can make the band grow: wrapped text, and amounts that may
    // need room from a neighbour.
    bool amountsOverflow = false;
    for (const Element &e : band.elements) {
        if (measure && !((e.wrap || e.amount) && isText(e.kind)))
            continue;
        if (e.when && !e.when(ctx))
            continue;
        if (!e.name.isEmpty() && !state.elementShown.value(e.name, true))
            continue;
        Placed p;
        p.source = &e;
        p.prim.color = e.color;
        p.prim.penWidth = e.penWidth;
        p.prim.rect = e.rect;
        switch (e.kind) {
        case Element::Kind::Line:
            p.prim.kind = Primitive::Kind::Line;
            // Only a vertical rule can follow the band's height.
            p.stretch = e.stretch && qFuzzyCompare(e.rect.left() + 1, e.rect.right() + 1);
            out.items.push_back(std::move(p));
            break;
        case Element::Kind::Box:
            p.prim.kind = Primitive::Kind::Box;
            p.prim.fill = (!e.name.isEmpty() && state.fills.contains(e.name))
                ? state.fills.value(e.name)
                : e.fill;
            p.stretch = e.stretch;
            out.items.push_back(std::move(p));
            break;
        case Element::Kind::Image: {
            QImage img = e.image;
            if (!e.column.isEmpty())
                img = QImage::fromData(ctx.value(e.column).toByteArray());
            if (img.isNull())
                break;
            p.prim.kind = Primitive::Kind::Image;
            p.prim.image = img;
            p.prim.rect = fitted(e.rect, img.size());
            out.items.push_back(std::move(p));
            break;
        }
        default: {
            QString text = elementText(e, ctx, state, refs.data, refs.ranges);
            p.prim.kind = Primitive::Kind::Text;
            p.prim.font = e.font;
            p.prim.align = e.align;
            if (!e.wrap) {
                if (e.amount && !text.isEmpty()) {
                    bool fits = true;
                    p.prim.font = amountFont(e.font, text, e.rect.width(), &fits);
                    p.tooWide = !fits;
                    amountsOverflow = amountsOverflow || !fits;
                }
                p.prim.text = std::move(text);
                out.items.push_back(std::move(p));
                break;
            }
            const size_t before = out.items.size();
            // A row's own column (never split) is centred in the row as a single line is.
            const bool centred = !e.splits && (e.align & Qt::AlignVCenter);
            const double extent = addWrappedLines(out.items, std::move(p), text, centred);
            if (e.splits) {
                for (size_t k = before; k < out.items.size(); ++k)
                    out.cuts.push_back(out.items[k].prim.rect.bottom());
            }
            out.height = std::max(out.height, grownHeight(e.rect, extent, band.height));
            break;
        }
        }
    }
    if (amountsOverflow) {
        if (measure)
            return layoutBand(band, ctx, refs, BandMode::Full);
        giveAmountsRoom(out, band.height);
    }
    // Cut texts are cut last: one that gave an amount room has wrapped instead.
    if (!measure) {
        for (Placed &p : out.items) {
            if (p.prim.kind == Primitive::Kind::Text && p.source && p.source->cut && !p.wrapLine)
                p.prim.text = fitText(p.prim.font, p.prim.text, p.prim.rect.width());
        }
    }
    std::sort(out.cuts.begin(), out.cuts.end());
    return out;
}

// ---- pages of one section

struct VirtualPage
{
    std::vector<Primitive> items;
    double bodyBottom = 0; // lowest point reached by the bodies' rows (for the rules)
};

struct SectionPages
{
    double topFirst = 0;
    double topOther = 0;
    double bottom = 0;
    std::vector<VirtualPage> pages;
    // Called with k when no flow will come back to the pages before k: they are finished.
    // Set once the last flow that may still reach an earlier page has started (the bodies
    // of a section run side by side, each from the section's first page).
    std::function<void(int)> finished;

    double top(int k) const { return k == 0 ? topFirst : topOther; }
    VirtualPage &page(int k)
    {
        if (pages.size() <= size_t(k))
            pages.resize(size_t(k) + 1);
        return pages[size_t(k)];
    }
    void reached(int k) const
    {
        if (finished)
            finished(k);
    }
};

struct OpenGroup
{
    const GroupDef *def;
    PrintContext ctx;
};

// A cursor that fills the pages of a section with the bands of one body (or the summary),
// breaking pages where the bands no longer fit.
class Flow
{
public:
    Flow(SectionPages &pages, const BodyRefs &refs, double originX, int firstGlobalPage, int pass,
        int pageCount, bool tracksBody)
        : m_pages(pages)
        , m_refs(refs)
        , m_x(originX)
        , m_firstGlobal(firstGlobalPage)
        , m_pass(pass)
        , m_pageCount(pageCount)
        , m_body(tracksBody)
    {
        m_pages.page(0);
        m_y = m_pages.top(0);
    }

    int page() const { return m_page; }
    double y() const { return m_y; }
    void moveTo(int page, double y)
    {
        m_page = page;
        m_pages.page(page);
        m_pages.reached(page);
        m_y = y;
        m_fresh = y <= m_pages.top(page) + Eps;
    }

    PrintContext context(const DataSet *data) const
    {
        PrintContext c;
        c.pass = m_pass;
        c.page = m_firstGlobal + m_page + 1;
        c.pageCount = m_pageCount;
        c.data = data;
        return c;
    }

    void runBody(const Body &body)
    {
        m_bodyDef = &body;
        const int n = body.data ? body.data->rowCount() : 1;
        if (n == 0)
            return;
        emitLevel(0, 0, n - 1);
    }

    void place(const Band &band, PrintContext ctx)
    {
        ctx.page = m_firstGlobal + m_page + 1;
        BandLayout l = layoutBand(band, ctx, m_refs, mode());
        if (!l.visible)
            return;
        if (l.height <= remaining() + Eps) {
            put(l, 0, l.height, true);
            return;
        }
        if (l.cuts.empty()) {
            if (!m_fresh) {
                newPage();
                ctx.page = m_firstGlobal + m_page + 1;
                l = layoutBand(band, ctx, m_refs, mode());
            }
            put(l, 0, l.height, true); // taller than a page: it overflows, nothing else can be done
            return;
        }
        double from = 0;
        while (l.height - from > remaining() + Eps) {
            double cut = -1;
            for (double c : l.cuts) {
                if (c > from + Eps && c - from <= remaining() + Eps)
                    cut = c;
            }
            if (cut < 0) {
                if (!m_fresh) {
                    newPage();
                    continue;
                }
                // Not even one line fits on an empty page: print one anyway.
                for (double c : l.cuts) {
                    if (c > from + Eps) {
                        cut = c;
                        break;
                    }
                }
                if (cut < 0)
                    break;
            }
            put(l, from, cut);
            from = cut;
            if (from >= l.height - Eps)
                return;
            newPage();
        }
        put(l, from, l.height, true);
    }

private:
    double remaining() const { return m_pages.bottom - m_y; }
    // The first pass only counts the pages.
    BandMode mode() const { return m_pass == 1 ? BandMode::Measure : BandMode::Full; }

    void newPage()
    {
        ++m_page;
        m_pages.page(m_page);
        m_pages.reached(m_page);
        m_y = m_pages.top(m_page);
        m_lastText.clear();
        // The groups still open continue here: their headers are printed again.
        const std::vector<OpenGroup> open = m_open;
        for (const OpenGroup &g : open) {
            if (g.def->reprintHeader) {
                PrintContext c = g.ctx;
                c.page = m_firstGlobal + m_page + 1;
                BandLayout l = layoutBand(g.def->header, c, m_refs, mode());
                if (l.visible)
                    put(l, 0, l.height, true);
            }
        }
        m_fresh = true;
    }

    // Puts the piece [from, to) of a laid-out band at the cursor; `consume`: the band is not
    // put again, its primitives are moved rather than copied.
    void put(BandLayout &l, double from, double to, bool consume = false)
    {
        VirtualPage &vp = m_pages.page(m_page);
        const double shift = m_y - from;
        const bool last = to >= l.height - Eps;
        // The first pass keeps no primitives: where the bands fall is all it finds.
        for (Placed &p : m_pass == 1 ? std::span<Placed>() : std::span<Placed>(l.items)) {
            const QRectF r = p.prim.rect;
            Primitive prim = consume ? std::move(p.prim) : p.prim;
            if (p.stretch) {
                const double top = std::max(r.top(), from);
                const double bottom = r.top() < to ? to : r.bottom();
                if (top >= to - Eps && !(from == 0 && r.top() <= Eps))
                    continue;
                if (prim.kind == Primitive::Kind::Line)
                    prim.rect = QRectF(QPointF(r.left(), top), QPointF(r.right(), bottom));
                else
                    prim.rect = QRectF(r.left(), top, r.width(), bottom - top);
            } else if (p.wrapLine) {
                if (r.top() < from - Eps || r.bottom() > to + Eps)
                    continue;
            } else {
                const bool inPiece = r.top() >= from - Eps && (r.top() < to - Eps || last);
                const bool aboveFirst = from == 0 && r.top() < 0;
                if (!inPiece && !aboveFirst)
                    continue;
            }
            if (prim.kind == Primitive::Kind::Text && p.source && p.source->suppressRepeat) {
                auto it = m_lastText.find(p.source);
                const bool repeated = it != m_lastText.end() && it->second == prim.text;
                m_lastText[p.source] = prim.text;
                if (repeated)
                    prim.text.clear();
            }
            prim.rect.translate(m_x, shift);
            vp.items.push_back(std::move(prim));
        }
        m_y += to - from;
        if (m_body)
            vp.bodyBottom = std::max(vp.bodyBottom, m_y);
        m_fresh = false;
    }

    PrintContext rowContext(int row, int first, int last, int level) const
    {
        PrintContext c = context(m_bodyDef->data.get());
        c.row = row;
        c.line = row + 1;
        c.firstRow = first;
        c.lastRow = last;
        c.groupLevel = level;
        return c;
    }

    QVariant keyOf(const GroupDef &g, int row) const
    {
        if (g.key)
            return g.key(rowContext(row, row, row, -1));
        return m_bodyDef->data ? m_bodyDef->data->value(row, g.column) : QVariant();
    }

    int groupEnd(int level, int from, int last) const
    {
        const GroupDef &g = m_bodyDef->groups[size_t(level)];
        const QVariant key = keyOf(g, from);
        int e = from;
        while (e + 1 <= last && keyOf(g, e + 1) == key)
            ++e;
        return e;
    }

    void emitLevel(int level, int first, int last)
    {
        if (size_t(level) == m_bodyDef->groups.size()) {
            for (int r = first; r <= last; ++r)
                place(m_bodyDef->detail, rowContext(r, r, r, -1));
            return;
        }
        for (int r = first; r <= last;) {
            const int e = groupEnd(level, r, last);
            emitGroup(level, r, e);
            r = e + 1;
        }
    }

    double measureBand(const Band &band, const PrintContext &ctx) const
    {
        const BandLayout l = layoutBand(band, ctx, m_refs, BandMode::Measure);
        return l.visible ? l.height : 0;
    }

    double measureLevel(int level, int first, int last) const
    {
        double h = 0;
        if (size_t(level) == m_bodyDef->groups.size()) {
            for (int r = first; r <= last; ++r)
                h += measureBand(m_bodyDef->detail, rowContext(r, r, r, -1));
            return h;
        }
        for (int r = first; r <= last;) {
            const int e = groupEnd(level, r, last);
            h += measureGroup(level, r, e);
            r = e + 1;
        }
        return h;
    }

    double measureGroup(int level, int first, int last) const
    {
        const GroupDef &g = m_bodyDef->groups[size_t(level)];
        const PrintContext head = rowContext(first, first, last, level);
        if (g.visible && !g.visible(head))
            return 0;
        return measureBand(g.header, head) + measureLevel(level + 1, first, last)
            + measureBand(g.footer, rowContext(last, first, last, level));
    }

    void emitGroup(int level, int first, int last)
    {
        const GroupDef &g = m_bodyDef->groups[size_t(level)];
        const PrintContext head = rowContext(first, first, last, level);
        if (g.visible && !g.visible(head))
            return;
        if (g.newPage && !m_fresh)
            newPage();
        if (g.keepTogether && !m_fresh && measureGroup(level, first, last) > remaining() + Eps)
            newPage();
        place(g.header, head);
        m_open.push_back({&g, head});
        emitLevel(level + 1, first, last);
        place(g.footer, rowContext(last, first, last, level));
        m_open.pop_back();
    }

    SectionPages &m_pages;
    const BodyRefs &m_refs;
    double m_x;
    int m_firstGlobal;
    int m_pass;
    int m_pageCount;
    bool m_body;
    const Body *m_bodyDef = nullptr;
    int m_page = 0;
    double m_y = 0;
    bool m_fresh = true; // nothing but repeated headers printed on this page yet
    std::vector<OpenGroup> m_open;
    std::map<const Element *, QString> m_lastText;
};

// ---- the whole report

// The sink stopped the layout.
struct Stopped
{
};

class Engine
{
public:
    // Pass 1 counts the pages (`sink` null); pass 2 hands them to the sink.
    Engine(const Report &report, int pass, int pageCount, PageSink *sink = nullptr)
        : m_report(report)
        , m_pass(pass)
        , m_pageCount(pageCount)
        , m_paper(report.page.paperSize())
        , m_sink(sink)
    {
    }

    // The outline a sink gets before the pages.
    RenderedReport outline() const
    {
        RenderedReport out;
        out.title = m_report.title;
        out.page = m_report.page;
        if (!m_report.hasData() && m_report.noData == NoDataMode::NoReport) {
            out.noReport = true;
            out.message = m_report.noDataText;
        }
        return out;
    }

    // False when the sink stopped it.
    bool run()
    {
        try {
            if (!m_report.hasData()) {
                switch (m_report.noData) {
                case NoDataMode::NoReport:
                    return true;
                case NoDataMode::BlankPage: {
                    RenderedPage page;
                    handOn(page);
                    return true;
                }
                case NoDataMode::MessagePage: {
                    RenderedPage page;
                    Primitive p;
                    p.text = m_report.noDataText;
                    p.font = Font::arial(12, true);
                    p.align = Qt::AlignCenter;
                    p.rect = QRectF(0, 0, m_paper.width(), m_paper.height() / 3);
                    page.items.push_back(p);
                    handOn(page);
                    return true;
                }
                }
            }
            for (const Section &s : m_report.sections)
                runSection(s);
        } catch (const Stopped &) {
            return false;
        }
        return true;
    }

    int pages() const { return m_emitted; }

private:
    void handOn(RenderedPage &page)
    {
        ++m_emitted;
        if (m_sink && !m_sink->page(page))
            throw Stopped();
    }

    PrintContext pageContext(const Section &s, const BodyRefs &refs, int globalPage) const
    {
        PrintContext c;
        c.pass = m_pass;
        c.page = globalPage;
        c.pageCount = m_pageCount;
        if (!refs.data.empty()) {
            c.data = refs.data.front();
            c.firstRow = refs.ranges.front().first;
            c.lastRow = refs.ranges.front().second;
        }
        return c;
    }

    double bandHeight(const Band &band, const PrintContext &ctx, const BodyRefs &refs) const
    {
        const BandLayout l = layoutBand(band, ctx, refs, BandMode::Measure);
        return l.visible ? l.height : 0;
    }

    void placeFixed(RenderedPage &page, const Band &band, const PrintContext &ctx,
        const BodyRefs &refs, double y) const
    {
        const BandLayout l = layoutBand(band, ctx, refs);
        if (!l.visible)
            return;
        for (const Placed &p : l.items) {
            Primitive prim = p.prim;
            if (p.stretch)
                prim.rect.setBottom(l.height);
            prim.rect.translate(m_report.page.margins.left(), y);
            page.items.push_back(std::move(prim));
        }
    }

    // What finishing the pages of a section needs.
    struct SectionFrame
    {
        const Section *section;
        const Band *pageHeader;
        const BodyRefs *refs;
        const SectionPages *pages;
        double headerH;
        double titleH;
        int firstGlobal; // pages of the report before the section's
        int done = 0; // the section's pages handed on so far
    };

    // Puts the fixed bands and the rules on the section's page k, around what the flows
    // placed there, and hands the page on; the page's primitives are dropped.
    void finishPage(SectionFrame &f, VirtualPage &vp, int k)
    {
        if (m_pass == 1) {
            handOn(m_blank);
            return;
        }
        const Section &s = *f.section;
        const QMarginsF &m = m_report.page.margins;
        RenderedPage page;
        const int global = f.firstGlobal + k + 1;
        const PrintContext ctx = pageContext(s, *f.refs, global);
        double y = m.top();
        placeFixed(page, *f.pageHeader, ctx, *f.refs, y);
        y += f.headerH;
        if (k == 0) {
            placeFixed(page, s.title, ctx, *f.refs, y);
            y += f.titleH;
        }
        placeFixed(page, s.header, ctx, *f.refs, y);
        for (Primitive &p : vp.items)
            page.items.push_back(std::move(p));
        std::vector<Primitive>().swap(vp.items);
        const double top = f.pages->top(k);
        if (vp.bodyBottom > top + Eps) {
            for (double x : s.rules) {
                Primitive r;
                r.kind = Primitive::Kind::Line;
                r.penWidth = s.ruleWidth;
                r.rect = QRectF(QPointF(m.left() + x, top), QPointF(m.left() + x, vp.bodyBottom));
                page.items.push_back(r);
            }
        }
        placeFixed(page, m_report.pageFooter, ctx, *f.refs, f.pages->bottom);
        handOn(page);
    }

    void finishPages(SectionFrame &f, SectionPages &pages, int before)
    {
        while (f.done < before && size_t(f.done) < pages.pages.size()) {
            const int k = f.done++;
            finishPage(f, pages.pages[size_t(k)], k);
        }
    }

    void runSection(const Section &s)
    {
        BodyRefs refs;
        for (const Body &b : s.bodies) {
            refs.data.push_back(b.data.get());
            const int n = b.data ? b.data->rowCount() : 0;
            refs.ranges.emplace_back(n > 0 ? 0 : -1, n - 1);
        }
        const Band &pageHeader = s.ownPageHeader ? s.pageHeader : m_report.pageHeader;
        const int firstGlobal = m_emitted;
        const PrintContext pc = pageContext(s, refs, firstGlobal + 1);
        const QMarginsF &m = m_report.page.margins;
        const double headerH = bandHeight(pageHeader, pc, refs);
        const double titleH = bandHeight(s.title, pc, refs);
        const double colH = bandHeight(s.header, pc, refs);
        const double footerH = bandHeight(m_report.pageFooter, pc, refs);

        SectionPages pages;
        pages.topOther = m.top() + headerH + colH;
        pages.topFirst = pages.topOther + titleH;
        pages.bottom = m_paper.height() - m.bottom() - footerH;

        SectionFrame frame {&s, &pageHeader, &refs, &pages, headerH, titleH, firstGlobal};
        const auto stream = [&] {
            pages.finished = [this, &frame, &pages](int k) { finishPages(frame, pages, k); };
        };

        int endPage = 0;
        double endY = pages.topFirst;
        for (size_t i = 0; i < s.bodies.size(); ++i) {
            const Body &b = s.bodies[i];
            if (i + 1 == s.bodies.size())
                stream();
            Flow flow(pages, refs, m.left() + b.x, firstGlobal, m_pass, m_pageCount, true);
            flow.runBody(b);
            if (flow.page() > endPage || (flow.page() == endPage && flow.y() > endY)) {
                endY = flow.page() > endPage ? flow.y() : std::max(endY, flow.y());
                endPage = flow.page();
            }
        }
        {
            stream();
            Flow flow(pages, refs, m.left(), firstGlobal, m_pass, m_pageCount, false);
            flow.moveTo(endPage, endY);
            PrintContext c = flow.context(refs.data.empty() ? nullptr : refs.data.front());
            if (!refs.ranges.empty()) {
                c.firstRow = refs.ranges.front().first;
                c.lastRow = refs.ranges.front().second;
                c.row = c.lastRow;
                c.line = c.row + 1;
            }
            flow.place(s.summary, c);
        }
        pages.finished = nullptr;
        finishPages(frame, pages, int(pages.pages.size()));
    }

    const Report &m_report;
    int m_pass;
    int m_pageCount;
    QSizeF m_paper;
    PageSink *m_sink;
    int m_emitted = 0;
    RenderedPage m_blank;
};

} // namespace

QStringList wrapText(const Font &font, const QString &text, double widthMm)
{
    Measure &ms = Measure::instance();
    const double width = ms.fromMm(widthMm);
    auto fits = [&](const QString &s) { return ms.width(font, s, false) <= width + 0.5; };
    QString all = text;
    all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    all.replace(QLatin1Char('\t'), QLatin1String("    "));
    QStringList out;
    if (all.isEmpty())
        return out;
    for (const QString &paragraph : all.split(QLatin1Char('\n'))) {
        const int n = int(paragraph.size());
        QString line;
        for (int i = 0; i < n;) {
            // The next word with the blanks in front of it.
            int j = i;
            while (j < n && paragraph.at(j) == QLatin1Char(' '))
                ++j;
            while (j < n && paragraph.at(j) != QLatin1Char(' '))
                ++j;
            QString piece = paragraph.mid(i, j - i);
            i = j;
            if (fits(line + piece)) {
                line += piece;
                continue;
            }
            if (!line.isEmpty()) {
                out << line;
                line.clear();
                while (piece.startsWith(QLatin1Char(' ')))
                    piece.remove(0, 1);
            }
            // A word wider than the line is broken where it no longer fits.
            while (!piece.isEmpty() && !fits(piece)) {
                int k = 1;
                while (k < piece.size() && fits(piece.left(k + 1)))
                    ++k;
                out << piece.left(k);
                piece = piece.mid(k);
            }
            line = piece;
        }
        out << line;
    }
    return out;
}

double lineHeight(const Font &font)
{
    Measure &ms = Measure::instance();
    return ms.toMm(ms.metrics(font).lineSpacing());
}

double textWidth(const Font &font, const QString &text)
{
    Measure &ms = Measure::instance();
    return ms.toMm(ms.width(font, text));
}

QString RenderedReport::text(int page) const
{
    QStringList lines;
    for (int k = 0; k < int(pages.size()); ++k) {
        if (page >= 0 && k != page)
            continue;
        for (const Primitive &p : pages[size_t(k)].items) {
            if (p.kind == Primitive::Kind::Text && !p.text.isEmpty())
                lines << p.text;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The first pass's cost for whoever tunes the layout: with MIRAX_TRACE_LAYOUT=FILE every
// report laid out appends a line to FILE: the seconds of its first pass (finding where the
// pages break), then of the second (the pages laid out and handed on, with what the sink
// does with them), and the pages. Off, it costs one test of a flag.
void traceLayout(qint64 firstNs, qint64 secondNs, int pages)
{
    static const QByteArray path = qgetenv("MIRAX_TRACE_LAYOUT");
    if (path.isEmpty())
        return;
    if (std::FILE *f = std::fopen(path.constData(), "a")) {
        std::fprintf(f, "%.6f %.6f %d\n", double(firstNs) / 1e9, double(secondNs) / 1e9, pages);
        std::fclose(f);
    }
}

} // namespace

bool render(const Report &report, PageSink &sink)
{
    QElapsedTimer clock;
    clock.start();
    Engine first(report, 1, 0);
    first.run();
    const qint64 firstNs = clock.nsecsElapsed();
    Engine second(report, 2, first.pages(), &sink);
    if (!sink.begin(second.outline(), first.pages()))
        return false;
    const bool done = second.run();
    traceLayout(firstNs, clock.nsecsElapsed() - firstNs, second.pages());
    return done;
}

RenderedReport render(const Report &report)
{
    struct Whole : PageSink
    {
        RenderedReport out;
        bool begin(const RenderedReport &outline, int) override
        {
            out = outline;
            return true;
        }
        bool page(RenderedPage &page) override
        {
            out.pages.push_back(std::move(page));
            return true;
        }
    } whole;
    render(report, whole);
    return std::move(whole.out);
}

LayoutThread::LayoutThread()
    : m_previous(Measure::t_current)
{
    Measure::t_current = new Measure;
}

LayoutThread::~LayoutThread()
{
    delete Measure::t_current;
    Measure::t_current = static_cast<Measure *>(m_previous);
}

} // namespace mirax::report
