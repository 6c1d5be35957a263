#pragma once
// The frame every annex report shares: the standard header (page N of M, the resolution,
// the municipality's name, the annex number, the title, the fund-link line, the entity line
// and the reference line) and the signature block, plus the texts of those lines.

#include "report/report.h"

#include <vector>

namespace mirax::report {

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

// A report with the shared page settings of the annexes (6.35 mm margins, the given paper,
// orientation and preview zoom) and the standard header as its page header.
Report annexReport(const AnnexFrame &frame, QPageSize::PageSizeId paper,
    QPageLayout::Orientation orientation, PreviewZoom zoom);

// The standard header as a band as wide as `width` (the printable width).
Band annexHeader(const AnnexFrame &frame, double width);

struct Signature
{
    QString name;
    QString role;
};

// Signature rules side by side, each with its name over its role (8 pt bold, centred);
// `gap` is the blank space above the rules.
Band signatureBand(const std::vector<Signature> &signatures, double width, double gap = 12,
    const Font &font = Font::arial(8, true));
// The two-signature block of the annexes (manager, accountant).
Band signatureBlock(const AnnexFrame &frame, double width, double gap = 12);

// "Entidade: " + the entity's name from the entity box's text ("01 - PREFEITURA ..."), or
// "Entidade: Consolidado" for "00".
QString entityLine(const QString &entityCode, const QString &entityBoxText);
// "Referência : MARÇO DE 2008" from the month box's text ("03 - Março") and the year.
QString referenceLine(const QString &monthBoxText, const QString &year);
// "VINGRUPO = 001 VINCODIGO = 002"; empty when the trimmed group is blank.
QString fundLinkLine(const QString &group, const QString &code);

} // namespace mirax::report
