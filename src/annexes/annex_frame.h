#pragma once
// The frame every annex report shares: the standard header (page N of M, the resolution,
// the municipality's name, the annex number, the title, the fund-link line, the entity line
// and the reference line) and the signature block, plus the texts of those lines.

#include "base/entities.h"
#include "report/report.h"

#include <QDate>
#include <QImage>

#include <vector>

namespace mirax::annexes {

struct AnnexFrame
{
    QString resolution; // TituloAnexos, top right
    QString municipality; // CADCLI.CLNT1
    QString annexNumber; // "ANEXO V"; empty: no such line
    QString title; // "DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA"
    QString fundLink; // fundLinkLine(); empty: the line is left out
    QString typeLine; // a further centred line under the fund link (Anexo IX); may be empty
    QString entity; // entityLine()
    QString reference; // referenceLine(), right-aligned on the entity's line
    QString unitLine; // a further line under the entity (Anexo II); may be empty
    // Signature block: manager name over role at the left, accountant over CRC at the right.
    QString manager;
    QString managerRole;
    QString accountant;
    QString accountantRole;
};

// Where the standard header puts its movable pieces, and its typeface.
struct AnnexHeaderOptions
{
    // "Página N de M" at the right of the title line instead of the top left corner (Anexo III).
    bool pageNumberBesideTitle = false;
    // The fund-link line on the entity/reference line, centred in the free space between the
    // two, instead of a line of its own under the title (Anexo III); when it does not fit
    // there it gets a line of its own under the entity line. Never cut: a fund-link line
    // wider than the page wraps.
    bool fundLinkOnEntityLine = false;
    // Every text of the header in this family ("Times New Roman" for Anexo XVI).
    QString fontFamily = QStringLiteral("Arial");
};

// The margins most annexes share: 6.35 mm on every side (left, top, right, bottom).
QMarginsF annexMargins();

// A report with the shared page settings of the annexes and no page header yet: Anexos X and
// XI put their own header on.
report::Report annexPage(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation,
    report::PreviewZoom zoom, const QMarginsF &margins = annexMargins());

// A report with the shared page settings of the annexes (the given paper, orientation,
// preview zoom and margins) and the standard header as its page header. Anexo XVI passes
// QMarginsF(6.35, 2.54, 6.35, 5.08) and a header font of "Times New Roman".
report::Report annexReport(const AnnexFrame &frame, QPageSize::PageSizeId paper,
    QPageLayout::Orientation orientation, report::PreviewZoom zoom,
    const AnnexHeaderOptions &options = {}, const QMarginsF &margins = annexMargins());

// How an annex's pages are set up: paper, orientation, preview zoom, where the standard header
// puts its movable pieces, and the margins.
struct AnnexPageSetup
{
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    report::PreviewZoom zoom = report::PreviewZoom::PageWidth;
    AnnexHeaderOptions header {};
    QMarginsF margins = annexMargins();
};

// annexReport with the settings of `page`.
report::Report annexReport(const AnnexFrame &frame, const AnnexPageSetup &page);
// annexPage with the settings of `page` (its header options are not used).
report::Report annexPage(const AnnexPageSetup &page);

// The standard header as a band as wide as `width` (the printable width).
report::Band annexHeader(
    const AnnexFrame &frame, double width, const AnnexHeaderOptions &options = {});

// The header of Anexos X and XI, which do not use the standard one.
struct OwnHeader
{
    QImage logo; // readLogo(); a null image leaves the logo's place empty
    QString name; // CADCLI.CLNT1
    QString address; // CADCLI.ENDERE
    QString taxNumber; // CADCLI.CGC, as typed
    QString year; // CADCLI.MEXER, after "EXERCÍCIO: "
    QString resolution; // TituloAnexos, top right
    QString annexNumber; // "ANEXO X"
    QString title; // "DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS"
    QString entity; // entityLine(), left
    QDate periodStart, periodEnd; // periodLine(), right
    QString fontFamily = QStringLiteral("Arial");
};

// Logo (18 x 17.5 mm, aspect kept) beside the name (12 pt bold), address and tax number
// (8 pt) and "EXERCÍCIO: " + year; at the right the resolution over "Página N de M" (8 pt);
// then the annex number (12 pt bold) and the title (10 pt bold) centred; then the entity
// (left) and the period (right), 8 pt bold. A band as wide as `width`; the annex adds its own
// lines under it (Anexo X: the budget law lines).
report::Band ownAnnexHeader(const OwnHeader &header, double width);

// "PERIODO: 01/03/2008  até  31/03/2008".
QString periodLine(const QDate &start, const QDate &end);

struct Signature
{
    QString name;
    QString role;
};

// Signature rules side by side, each with its name over its role (8 pt bold, centred);
// `gap` is the blank space above the rules.
report::Band signatureBand(const std::vector<Signature> &signatures, double width, double gap = 12,
    const report::Font &font = report::Font::arial(8, true));
// The two-signature block of the annexes (manager, accountant).
report::Band signatureBlock(const AnnexFrame &frame, double width, double gap = 12);
// The two-signature block put into `band` from `top` down (the band ends under it): the
// annexes close their summary with it.
void addSignatureBlock(
    report::Band &band, const AnnexFrame &frame, double width, double gap, double top);

// An annex window's caption: `title` followed by "(Consolidado)" for the consolidated books
// or "(Empresa: 05)" for an entity.
QString entityCaption(const QString &title, const Entity &entity);
// "Entidade: " + the entity's name as its box shows it: 50 characters of "01 - PREFEITURA ..."
// from the blank after the dash (so at most 49 of the name), blanks trimmed; or "Entidade:
// Consolidado".
QString entityLine(const Entity &entity);
// "Referência : MARÇO DE 2008" from the month (1..12) and the year; no name for any other
// number.
QString referenceLine(int month, const QString &year);
// "VINGRUPO = 001 VINCODIGO = 002"; empty when the trimmed group is blank.
QString fundLinkLine(const QString &group, const QString &code);

} // namespace mirax::annexes
