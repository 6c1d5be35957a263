/*
 * Lays out the shared page setup, headers and signature rows of the annex reports as bands
 * measured in millimetres. annexReport starts from annexPage, then builds annexHeader at that
 * page's printable width. annexHeader and ownAnnexHeader place their labels from the top down by
 * advancing y, and each band's height is the last y plus 1 mm. signatureBlock gives the text
 * labels of signatureBand their form names in creation order, and addSignatureBlock copies them,
 * moved down, into another band.
 */
#include "annexes/annex_frame.h"

#include "report/fit_text.h"
#include "report/formats.h"
#include "report/layout.h"

#include <algorithm>

namespace mirax::annexes {

using namespace report;

namespace {

Font headerFont(const QString &family, double size, bool bold = false, bool italic = false)
{
    return Font {family, size, bold, italic, false};
}

} // namespace

QMarginsF annexMargins()
{
    return QMarginsF(6.35, 6.35, 6.35, 6.35);
}

Report annexReport(const AnnexFrame &frame, QPageSize::PageSizeId paper,
    QPageLayout::Orientation orientation, PreviewZoom zoom, const AnnexHeaderOptions &options,
    const QMarginsF &margins)
{
    Report r = annexPage(paper, orientation, zoom, margins);
    r.title = frame.title;
    // The header's width comes from the page that annexPage has just set up, so paper, orientation
    // and margins must be in place before the header is built.
    r.pageHeader = annexHeader(frame, r.page.printableWidth(), options);
    return r;
}

Report annexPage(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation,
    PreviewZoom zoom, const QMarginsF &margins)
{
    Report r;
    r.page.paper = paper;
    r.page.orientation = orientation;
    r.page.margins = margins;
    r.page.zoom = zoom;
    return r;
}

Report annexReport(const AnnexFrame &frame, const AnnexPageSetup &page)
{
    return annexReport(frame, page.paper, page.orientation, page.zoom, page.header, page.margins);
}

Report annexPage(const AnnexPageSetup &page)
{
    return annexPage(page.paper, page.orientation, page.zoom, page.margins);
}

Band annexHeader(const AnnexFrame &f, double w, const AnnexHeaderOptions &o)
{
    const QString &family = o.fontFamily;
    const Font pageFont = headerFont(family, 8);
    Band b;
    // Both placings of the page number are named ppPagina; this one takes the left third of the
    // top row.
    if (!o.pageNumberBesideTitle)
        b.add(Element::pageNumber({0, 0, w / 3, 5}, QStringLiteral("Página %1 de %2"), pageFont)
                  .named(QStringLiteral("ppPagina")));
    b.add(Element::label(
        {w / 3, 0, w * 2 / 3, 5}, f.resolution, headerFont(family, 10, false, true), Qt::AlignRight)
              .named(QStringLiteral("ppresolucao")));
    // The rule sits at 5.5 mm, under the 5 mm top row, and the stacked lines start 1 mm under it
    // at 6.5.
    b.add(Element::hline(0, 5.5, w, 0.3));
    double y = 6.5;
    const Font big = headerFont(family, 14, true);
    const Font title = headerFont(family, 12, true);
    const Font line = headerFont(family, 10, true);
    b.add(Element::label({0, y, w, 7}, f.municipality, big, Qt::AlignHCenter));
    y += 7;
    // The annex number line takes its 7 mm only when present.
    if (!f.annexNumber.isEmpty()) {
        b.add(Element::label({0, y, w, 7}, f.annexNumber, big, Qt::AlignHCenter));
        y += 7;
    }
    b.add(Element::label({0, y, w, 6}, f.title, title, Qt::AlignHCenter)
              .named(QStringLiteral("lblPeriodo")));
    if (o.pageNumberBesideTitle)
        b.add(Element::pageNumber({w * 0.75, y, w * 0.25, 6}, QStringLiteral("Página %1 de %2"),
            pageFont, Qt::AlignRight | Qt::AlignVCenter)
                  .named(QStringLiteral("ppPagina")));
    y += 6;
    // The fund-link line names the filter of the whole report: it is never cut. A line of its
    // own wraps when it is wider than the page.
    const auto fundLinkLines = [&](double top) {
        const QStringList lines = wrapText(title, f.fundLink, w);
        for (int i = 0; i < lines.size(); ++i)
            b.add(Element::label({0, top + 6 * i, w, 6}, lines.at(i), title, Qt::AlignHCenter)
                      .named(i == 0 ? QStringLiteral("ppVinc") : QString()));
        return 6.0 * double(lines.size());
    };
    if (!f.fundLink.isEmpty() && !o.fundLinkOnEntityLine)
        y += fundLinkLines(y);
    if (!f.typeLine.isEmpty()) {
        b.add(Element::label({0, y, w, 6}, f.typeLine, title, Qt::AlignHCenter));
        y += 6;
    }
    // Leaves 1 mm between the centred lines and the entity line.
    y += 1;
    // The entity line is 5 mm tall, or 6 when the fund link sits inside it.
    double lineHeight = 5;
    bool fundLinkBelow = false;
    if (!f.fundLink.isEmpty() && o.fundLinkOnEntityLine) {
        // Between the end of the entity and the start of the reference, a little apart from
        // each; when it does not fit there, on a line of its own under them.
        const double gap = 3;
        // The entity is measured in its own font and capped at its 60% label, and the link in the
        // title font. With w = 200, an entity 50 mm wide and a reference 40 mm wide, left = 53 and
        // right = 157, so the link fits when it is at most 104 mm wide.
        const double left = std::min(textWidth(line, f.entity), w * 0.6) + gap;
        const double right = w - std::min(textWidth(line, f.reference), w * 0.4) - gap;
        // When right is not past left, the entity and reference leave no room, and the link goes
        // below.
        if (right > left && textWidth(title, f.fundLink) <= right - left) {
            lineHeight = 6;
            b.add(Element::label(
                {left, y, right - left, 6}, f.fundLink, title, Qt::AlignHCenter | Qt::AlignVCenter)
                      .named(QStringLiteral("ppVinc")));
        } else {
            fundLinkBelow = true;
        }
    }
    b.add(Element::label(
        {0, y, w * 0.6, lineHeight}, f.entity, line, Qt::AlignLeft | Qt::AlignVCenter)
              .named(QStringLiteral("ppEntidade")));
    b.add(Element::label(
        {w * 0.6, y, w * 0.4, lineHeight}, f.reference, line, Qt::AlignRight | Qt::AlignVCenter)
              .named(QStringLiteral("LReferencia")));
    y += lineHeight;
    // y has already moved past the entity line, so the deferred link lands under it.
    if (fundLinkBelow)
        y += fundLinkLines(y);
    if (!f.unitLine.isEmpty()) {
        b.add(Element::label({0, y, w, 5}, f.unitLine, line).named(QStringLiteral("ppUnidade")));
        y += 5;
    }
    // 1 mm of space under the last line.
    b.height = y + 1;
    return b;
}

Band ownAnnexHeader(const OwnHeader &h, double w)
{
    const QString &family = h.fontFamily;
    const Font small = headerFont(family, 8);
    const Font smallBold = headerFont(family, 8, true);
    Band b;
    // The logo keeps its proportions inside its 18 x 17.5 mm place.
    const QSizeF box(18, 17.5);
    // Without a usable logo its box stays empty, but the text still starts past it.
    if (!h.logo.isNull() && h.logo.width() > 0 && h.logo.height() > 0) {
        QSizeF size(h.logo.width(), h.logo.height());
        // A 300 x 100 px logo scales to 18 x 6 mm and is centred at a top of (17.5 - 6) / 2 = 5.75
        // mm.
        size.scale(box, Qt::KeepAspectRatio);
        b.add(Element::picture({(box.width() - size.width()) / 2,
                                   (box.height() - size.height()) / 2, size.width(), size.height()},
            h.logo)
                  .named(QStringLiteral("imgLogo")));
    }
    const double x = box.width() + 2;
    // The text column runs from 2 mm past the logo box to 70% of the width; the right 30% holds
    // the resolution and the page number.
    const double textWidthMm = w * 0.7 - x;
    // Only the name and the address pass through fitText with the column width; the tax number and
    // the year do not.
    b.add(Element::label({x, 0, textWidthMm, 6},
        fitText(headerFont(family, 12, true), h.name, textWidthMm), headerFont(family, 12, true),
        Qt::AlignLeft | Qt::AlignVCenter)
              .named(QStringLiteral("NOME_ENTIDADE")));
    b.add(Element::label({x, 6, textWidthMm, 4}, fitText(small, h.address, textWidthMm), small,
        Qt::AlignLeft | Qt::AlignVCenter)
              .named(QStringLiteral("ENDERECO_ENTIDADE")));
    b.add(Element::label(
        {x, 10, textWidthMm, 4}, h.taxNumber, small, Qt::AlignLeft | Qt::AlignVCenter)
              .named(QStringLiteral("CNPJ_ENTIDADE")));
    b.add(Element::label({x, 14, textWidthMm, 4}, QStringLiteral("EXERCÍCIO: ") + h.year, smallBold,
        Qt::AlignLeft | Qt::AlignVCenter)
              .named(QStringLiteral("EXERCICIO")));
    b.add(Element::label(
        {w * 0.7, 0, w * 0.3, 4}, h.resolution, small, Qt::AlignRight | Qt::AlignVCenter)
              .named(QStringLiteral("titResolucao")));
    b.add(Element::pageNumber({w * 0.7, 4, w * 0.3, 4}, QStringLiteral("Página %1 de %2"), small,
        Qt::AlignRight | Qt::AlignVCenter)
              .named(QStringLiteral("ppPagina")));
    // The rule sits 1 mm under the logo box whether or not there is a logo.
    double y = box.height() + 1;
    b.add(Element::hline(0, y, w, 0.3));
    y += 1;
    b.add(Element::label(
        {0, y, w, 6}, h.annexNumber, headerFont(family, 12, true), Qt::AlignHCenter));
    y += 6;
    b.add(Element::label({0, y, w, 5}, h.title, headerFont(family, 10, true), Qt::AlignHCenter));
    // The label is 5 mm tall but y advances 6, leaving 1 mm under the title.
    y += 6;
    b.add(Element::label({0, y, w * 0.6, 4}, h.entity, smallBold, Qt::AlignLeft | Qt::AlignVCenter)
              .named(QStringLiteral("ppEntidade")));
    b.add(Element::label({w * 0.6, y, w * 0.4, 4}, periodLine(h.periodStart, h.periodEnd),
        smallBold, Qt::AlignRight | Qt::AlignVCenter)
              .named(QStringLiteral("ppPERIODO")));
    y += 4;
    // The lines end at 35.5 mm, so the band is 36.5 mm tall.
    b.height = y + 1;
    return b;
}

QString periodLine(const QDate &start, const QDate &end)
{
    // An invalid QDate formats as an empty string, leaving only the labels.
    return QStringLiteral("PERIODO: ") + start.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral("  até  ") + end.toString(QStringLiteral("dd/MM/yyyy"));
}

Band signatureBand(const std::vector<Signature> &signatures, double w, double gap, const Font &font)
{
    // The band keeps its gap + 11 mm height even with no signatures: 23 mm for the default gap of
    // 12.
    Band b(gap + 11);
    if (signatures.empty())
        return b;
    // Each signature gets an equal slot, with a centred rule 10 mm narrower than the slot and at
    // most 75 mm long. With a width of 190 and two signatures, each slot is 95 and each rule 75,
    // starting 10 mm into its slot.
    const double slot = w / double(signatures.size());
    const double rule = std::min(75.0, slot - 10);
    for (size_t i = 0; i < signatures.size(); ++i) {
        const double x = slot * double(i);
        b.add(Element::hline(x + (slot - rule) / 2, gap, rule, 0.2));
        // The name sits 0.8 mm under the rule and the role at 5 mm, each 4.2 mm tall, so both end
        // within the 11 mm under the gap.
        b.add(
            Element::label({x, gap + 0.8, slot, 4.2}, signatures[i].name, font, Qt::AlignHCenter));
        b.add(Element::label({x, gap + 5, slot, 4.2}, signatures[i].role, font, Qt::AlignHCenter));
    }
    return b;
}

Band signatureBlock(const AnnexFrame &f, double w, double gap)
{
    // The manager comes first, then the accountant, so the left slot is the manager's.
    Band b = signatureBand({{f.manager, f.managerRole}, {f.accountant, f.accountantRole}}, w, gap);
    // The captions keep the names the annex forms give them.
    const char *names[] = {"ppLGestor", "ppLCGestor", "ppLContabilista", "ppLCRC"};
    // Only Text elements are counted, in the order signatureBand adds them (name, then role, for
    // each signature), so the four names fall on the manager's name and role, then the
    // accountant's.
    int n = 0;
    for (Element &e : b.elements) {
        if (e.kind == Element::Kind::Text && n < 4)
            e.name = QString::fromLatin1(names[n++]);
    }
    return b;
}

void addSignatureBlock(Band &band, const AnnexFrame &frame, double width, double gap, double top)
{
    const Band signatures = signatureBlock(frame, width, gap);
    for (Element e : signatures.elements) {
        // Each element is a copy, moved down by `top` before it is added.
        e.rect.translate(0, top);
        band.add(e);
    }
    // The band's height is replaced, not enlarged, so it ends exactly under the block.
    band.height = top + signatures.height;
}

QString entityCaption(const QString &title, const Entity &entity)
{
    if (entity.consolidated())
        return title + QStringLiteral("(Consolidado)");
    return title + QStringLiteral("(Empresa: %1)").arg(entity.code());
}

QString entityLine(const Entity &entity)
{
    if (entity.consolidated())
        return QStringLiteral("Entidade: Consolidado");
    // The first four characters are skipped; when the box text has four or fewer, only "Entidade:
    // " remains.
    return QStringLiteral("Entidade: ") + entity.boxText().mid(4, 50).trimmed();
}

QString referenceLine(int month, const QString &year)
{
    return QStringLiteral("Referência : ") + monthName(month).toUpper() + QStringLiteral(" DE ")
        + year;
}

QString fundLinkLine(const QString &group, const QString &code)
{
    if (group.trimmed().isEmpty())
        return QString();
    // Only the group is checked for blanks: an empty code still gives the line, ending in
    // "VINCODIGO = ".
    return QStringLiteral("VINGRUPO = ") + group.trimmed() + QStringLiteral(" VINCODIGO = ")
        + code.trimmed();
}

} // namespace mirax::annexes
