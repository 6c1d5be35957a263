/*
 * Builds the shared parts of the annex reports: a Report with fixed margins whose page header is
 * the standard annex header, a band of centred signature rules, and the text of the header's
 * entity, reference and fund-link lines. annexHeader stacks its rows from the top with a running y
 * and skips each optional line whose text is empty, so the band's height follows the rows actually
 * present. signatureBlock builds its band through signatureBand and then names the band's text
 * elements in the order they were added.
 */
#include "report/annex_frame.h"

namespace mirax::report {

Report annexReport(const AnnexFrame &frame, QPageSize::PageSizeId paper,
    QPageLayout::Orientation orientation, PreviewZoom zoom)
{
    Report r;
    r.title = frame.title;
    r.page.paper = paper;
    r.page.orientation = orientation;
    r.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.page.zoom = zoom;
    // printableWidth is read only after paper, orientation and margins are set, so the header is
    // built last.
    r.pageHeader = annexHeader(frame, r.page.printableWidth());
    return r;
}

Band annexHeader(const AnnexFrame &f, double w)
{
    Band b;
    b.add(Element::pageNumber({0, 0, w / 3, 5}, QStringLiteral("Página %1 de %2"), Font::arial(8)));
    b.add(Element::label(
        {w / 3, 0, w * 2 / 3, 5}, f.resolution, Font::arial(10, false, true), Qt::AlignRight)
              .named(QStringLiteral("ppresolucao")));
    b.add(Element::hline(0, 5.5, w, 0.3));
    // Everything below the top row and its rule is placed at the running y, which each present
    // line advances by its own height.
    double y = 6.5;
    b.add(Element::label({0, y, w, 7}, f.municipality, Font::arial(14, true), Qt::AlignHCenter));
    y += 7;
    if (!f.annexNumber.isEmpty()) {
        b.add(Element::label({0, y, w, 7}, f.annexNumber, Font::arial(14, true), Qt::AlignHCenter));
        y += 7;
    }
    b.add(Element::label({0, y, w, 6}, f.title, Font::arial(12, true), Qt::AlignHCenter)
              .named(QStringLiteral("lblPeriodo")));
    y += 6;
    if (!f.fundLink.isEmpty()) {
        b.add(Element::label({0, y, w, 6}, f.fundLink, Font::arial(12, true), Qt::AlignHCenter)
                  .named(QStringLiteral("ppVinc")));
        y += 6;
    }
    if (!f.typeLine.isEmpty()) {
        b.add(Element::label({0, y, w, 6}, f.typeLine, Font::arial(12, true), Qt::AlignHCenter));
        y += 6;
    }
    y += 1;
    b.add(Element::label({0, y, w * 0.6, 5}, f.entity, Font::arial(10, true))
              .named(QStringLiteral("ppEntidade")));
    b.add(
        Element::label({w * 0.6, y, w * 0.4, 5}, f.reference, Font::arial(10, true), Qt::AlignRight)
            .named(QStringLiteral("LReferencia")));
    y += 5;
    if (!f.unitLine.isEmpty()) {
        b.add(Element::label({0, y, w, 5}, f.unitLine, Font::arial(10, true))
                  .named(QStringLiteral("ppUnidade")));
        y += 5;
    }
    // One unit of space below the last row. With every optional line present y ends at
    // 6.5+7+7+6+6+6+1+5+5 = 49.5, so the height is 50.5; with none of them it ends at 25.5, giving
    // 26.5.
    b.height = y + 1;
    return b;
}

Band signatureBand(const std::vector<Signature> &signatures, double w, double gap, const Font &font)
{
    // The band keeps the height gap + 11 even with no signatures; the rule sits at gap and the
    // name and role rows of 4.2 end at gap + 9.2.
    Band b(gap + 11);
    if (signatures.empty())
        return b;
    // Each signature gets an equal slot, and its rule is 10 narrower than the slot but at most 75
    // long, centred in it. For example, w = 190 with two signatures gives slots of 95 and rules of
    // 75, each starting 10 into its slot.
    const double slot = w / double(signatures.size());
    const double rule = std::min(75.0, slot - 10);
    for (size_t i = 0; i < signatures.size(); ++i) {
        const double x = slot * double(i);
        b.add(Element::hline(x + (slot - rule) / 2, gap, rule, 0.2));
        b.add(
            Element::label({x, gap + 0.8, slot, 4.2}, signatures[i].name, font, Qt::AlignHCenter));
        b.add(Element::label({x, gap + 5, slot, 4.2}, signatures[i].role, font, Qt::AlignHCenter));
    }
    return b;
}

Band signatureBlock(const AnnexFrame &f, double w, double gap)
{
    // signatureBand adds each signature's name before its role, so the first four text elements
    // are manager, manager role, accountant and accountant role. The loop skips the rules, which
    // are not text.
    Band b = signatureBand({{f.manager, f.managerRole}, {f.accountant, f.accountantRole}}, w, gap);
    // The captions keep the names the annex forms give them.
    const char *names[] = {"ppLGestor", "ppLCGestor", "ppLContabilista", "ppLCRC"};
    int n = 0;
    for (Element &e : b.elements) {
        if (e.kind == Element::Kind::Text && n < 4)
            e.name = QString::fromLatin1(names[n++]);
    }
    return b;
}

QString entityLine(const QString &code, const QString &boxText)
{
    if (code == QLatin1String("00"))
        return QStringLiteral("Entidade: Consolidado");
    // The name is taken from the fifth character on, at most 50 characters, then trimmed, so "01 -
    // PREFEITURA" gives "PREFEITURA".
    return QStringLiteral("Entidade: ") + boxText.mid(4, 50).trimmed();
}

QString referenceLine(const QString &monthBoxText, const QString &year)
{
    // For "03 - Março", mid(5, 10) gives "Março", which is upper-cased to "MARÇO".
    return QStringLiteral("Referência : ") + monthBoxText.mid(5, 10).toUpper()
        + QStringLiteral(" DE ") + year;
}

QString fundLinkLine(const QString &group, const QString &code)
{
    // A blank group returns an empty string, which annexHeader reads as "leave the fund-link line
    // out".
    if (group.trimmed().isEmpty())
        return QString();
    return QStringLiteral("VINGRUPO = ") + group.trimmed() + QStringLiteral(" VINCODIGO = ")
        + code.trimmed();
}

} // namespace mirax::report
