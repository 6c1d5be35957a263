/*
 * Builds Anexo XIII, the list of amounts still to be paid. computeAnexoXIII reads CALCULA_APAGAR
 * at the period's last day, joined to the appropriation, the commitment and the creditor, and
 * orders the rows by fund-link group and code. In the same pass it builds a sub-total for each
 * group and code and a grand total. Before computing, the declaration asks whether to list
 * commitments from every year; with allYears set, those carried over from earlier years are taken
 * too. layoutAnexoXIII prints the rows grouped by group and code, with code footers summing the
 * two amounts and a summary that puts the grand total over the signatures. The sheet export gives
 * rows, sub-totals and total as three blocks.
 */
#include "annexes/anexo_xiii.h"

#include "annexes/annex_frame.h"
#include "annexes/annex_style.h"
#include "annexes/cursor_columns.h"
#include "annexes/search_filters.h"
#include "annexes/title_cells.h"

namespace mirax::annexes {

using report::Band;
using report::Element;
using report::Font;

QString anexoXIIIQuestion()
{
    return QStringLiteral("Deseja Relacionar Todos os Empenhos Independente do Exercício ?");
}

AnexoXIIIData computeAnexoXIII(db::Transaction &tx, const AnnexSelection &s, bool allYears)
{
    // The budgetary commitments, and with "Sim" those carried over from earlier years.
    const QString w = allYears
        ? QStringLiteral(" ((F.EXTRA = 'N') OR (F.EXTRA = 'S' AND F.BALCO LIKE '3211%'))")
        : QStringLiteral(" (F.EXTRA = 'N')");
    // The group is tested on the appropriation ("%" when blank: rows without a group drop
    // out), the code on the commitment.
    // A commitment without a creditor stays, with a blank name.
    db::Sql sql(QStringLiteral("SELECT     F.VINGRUPO, F.VINCODIGO, V.NEMPG, E.DATAE, F.CODLO, "
                               "F.FUNCAO, F.PROJATIV, V.CATEC, V.VADEM, V.APAGAR, D.NOME "
                               "FROM CALCULA_APAGAR(?) V "
                               "    INNER JOIN DESDIS F ON F.FICHA = V.FICHA "
                               "    INNER JOIN DESPES E ON E.PKEMP = V.PKEMP "
                               "    LEFT JOIN DESFOR D ON D.CODIF = E.CODIF "
                               "WHERE ")
            + w,
        {s.period.last()});
    // With a blank group this is just "%", which still excludes appropriations whose VINGRUPO is
    // NULL, since LIKE on NULL is never true.
    const QString group = s.trimmedGroup() + QLatin1Char('%');
    sql.like(QStringLiteral(" and F.VINGRUPO like "), group, 1, QStringLiteral(" "));
    if (!s.trimmedCode().isEmpty()) {
        const QString code = s.trimmedCode() + QLatin1Char('%');
        sql.like(QStringLiteral(" and E.VINCODIGO like "), code, 1, QStringLiteral(" "));
    }
    // The entity is filtered only for a single entity; a consolidated selection takes every
    // entity.
    if (!s.consolidated())
        sql.bind(QStringLiteral(" AND F.EMPRESA = "), qint64(s.entity.number), QStringLiteral(" "));
    // The LIKE '%' also drops commitments whose own VINGRUPO is NULL. The order is group, code,
    // commitment date, commitment number, which the sub-total loop below depends on.
    sql.add(QStringLiteral("AND E.VINGRUPO LIKE '%' ORDER BY 1, 2, 4, 3"));

    AnexoXIIIData d;
    d.rows = std::make_shared<report::DataSet>(QStringList {"VINGRUPO", "VINCODIGO", "NEMPG",
        "DATAE", "CODLO", "FUNCAO", "PROJATIV", "CATEC", "VADEM", "APAGAR", "NOME"});
    d.subtotals = std::make_shared<report::DataSet>(
        QStringList {"VINGRUPO", "VINCODIGO", "VADEM", "APAGAR"});
    d.total = std::make_shared<report::DataSet>(QStringList {"VADEM", "APAGAR"});

    db::Cursor cur = tx.query(sql);
    const auto column = [&](const char *name) { return cursorColumn(cur, QLatin1String(name)); };
    // Column positions are looked up once, so each row is read by index.
    const int cGrupo = column("VINGRUPO"), cCodigo = column("VINCODIGO"), cNempg = column("NEMPG"),
              cDatae = column("DATAE"), cCodlo = column("CODLO"), cFuncao = column("FUNCAO"),
              cProjativ = column("PROJATIV"), cCatec = column("CATEC"), cVadem = column("VADEM"),
              cApagar = column("APAGAR"), cNome = column("NOME");
    // The rows come in fund-link order: a code's sub-total closes when the group or the code
    // changes.
    Money totalVadem, totalApagar, vadem, apagar;
    QString openGroup, openCode;
    // Appends the open group and code with its running sums, adds them to the grand totals and
    // resets them. Example: rows (01, 100, 10), (01, 100, 5), (01, 200, 7) close 01/100 at 15 when
    // code 200 arrives.
    const auto closeCode = [&] {
        d.subtotals->addRow({openGroup, openCode, vadem, apagar});
        totalVadem += vadem;
        totalApagar += apagar;
        vadem = apagar = Money();
    };
    while (cur.next()) {
        const QString g = cur.text(cGrupo), c = cur.text(cCodigo);
        // No sub-total before the first row, since nothing is open yet.
        if (d.rows->rowCount() > 0 && (g != openGroup || c != openCode))
            closeCode();
        openGroup = g;
        openCode = c;
        const Money v = cur.exact<Money>(cVadem), a = cur.exact<Money>(cApagar);
        vadem += v;
        apagar += a;
        d.rows->addRow({g, c, cur.integer(cNempg), cur.date(cDatae), cur.text(cCodlo),
            cur.text(cFuncao), cur.text(cProjativ), cur.text(cCatec), v, a, cur.text(cNome)});
    }
    // The caller's transaction is committed once the cursor is drained; what follows works only on
    // the rows in memory.
    tx.commit();
    // The last open code is closed here: in the example, 01/200 at 7 and a total of 22. With no
    // rows, both sub-totals and total stay empty.
    if (d.rows->rowCount() > 0) {
        closeCode();
        d.total->addRow({totalVadem, totalApagar});
    }
    return d;
}

void layoutAnexoXIII(report::Report &r, const AnexoXIIIData &data, const AnnexFrame &frame)
{
    const double w = r.page.printableWidth();

    // Columns: fund link, commitment, date, creditor, unit, function, project/activity,
    // element, committed, to be paid.
    const double xEmp = 20, xData = xEmp + 18, xNome = xData + 20, xUnid = xNome + 103,
                 xFunc = xUnid + 18, xProj = xFunc + 14, xElem = xProj + 14, xVadem = xElem + 27,
                 xApagar = xVadem + (w - xVadem) / 2;
    const Font head = Font::arial(8, true);
    const Font plain = Font::arial(8);
    const Font bold = Font::arial(8, true);

    report::Section &sec = r.section();
    sec.header = Band(10);
    addColumnTitles(sec.header, w, 1, 8,
        {{0, QStringLiteral("Fonte de\nRecurso")}, {xEmp, QStringLiteral("Nº do\nEmpenho")},
            {xData, QStringLiteral("Data do\nEmpenho")}, {xNome, QStringLiteral("Nome do Credor")},
            {xUnid, QStringLiteral("Unid.\nOrç.")}, {xFunc, QStringLiteral("Função")},
            {xProj, QStringLiteral("Proj./\nAtiv.")}, {xElem, QStringLiteral("Elem. de\nDespesa")},
            {xVadem, QStringLiteral("Valor\nEmpenhado")},
            {xApagar, QStringLiteral("Valor a Pagar")}},
        head, 3.2);

    report::Body &body = sec.body();
    body.data = data.rows;

    // The group footer is an empty 8.7 band, leaving a gap after each fund-link group.
    report::GroupDef group(QStringLiteral("VINGRUPO"));
    group.keepTogether = true;
    group.footer = Band(8.7);
    body.groups.push_back(group);

    // Nested inside the group, so the "Sub Total Geral" box sums VADEM and APAGAR for each code
    // within a group.
    report::GroupDef code(QStringLiteral("VINCODIGO"));
    code.keepTogether = true;
    code.footer = Band(6);
    code.footer.add(Element::box({0, 0.5, w, 5}, report::moneyGreen(), 0.2));
    code.footer.add(
        Element::label({1.5, 0.5, xVadem - 3, 5}, QStringLiteral("Sub Total Geral"), bold, left));
    code.footer.add(Element::sum({xVadem, 0.5, xApagar - xVadem - 1, 5}, QStringLiteral("VADEM"),
        bold, report::moneyFormat(), right));
    code.footer.add(Element::sum({xApagar, 0.5, w - xApagar - 1, 5}, QStringLiteral("APAGAR"), bold,
        report::moneyFormat(), right));
    code.footer.add(Element::vline(xVadem, 0.5, 5));
    code.footer.add(Element::vline(xApagar, 0.5, 5));
    body.groups.push_back(code);

    body.detail = Band(4.5);
    // The first column shows group and code together, as "01 100".
    body.detail.add(Element::computed(
        {0, 0, xEmp, 4.5},
        [](const report::PrintContext &c) {
            return c.text(QStringLiteral("VINGRUPO")) + QLatin1Char(' ')
                + c.text(QStringLiteral("VINCODIGO"));
        },
        plain, centred));
    body.detail.add(
        Element::field({xEmp, 0, xData - xEmp - 1.5, 4.5}, QStringLiteral("NEMPG"), plain, right));
    body.detail.add(Element::field({xData, 0, xNome - xData, 4.5}, QStringLiteral("DATAE"), plain,
        centred, QStringLiteral("dd/mm/yyyy")));
    body.detail.add(Element::field(
        {xNome + 1, 0, xUnid - xNome - 2, 4.5}, QStringLiteral("NOME"), plain, left));
    body.detail.add(
        Element::field({xUnid, 0, xFunc - xUnid, 4.5}, QStringLiteral("CODLO"), plain, centred));
    body.detail.add(
        Element::field({xFunc, 0, xProj - xFunc, 4.5}, QStringLiteral("FUNCAO"), plain, centred));
    body.detail.add(
        Element::field({xProj, 0, xElem - xProj, 4.5}, QStringLiteral("PROJATIV"), plain, centred));
    body.detail.add(
        Element::field({xElem, 0, xVadem - xElem, 4.5}, QStringLiteral("CATEC"), plain, centred));
    // Zero amounts print blank instead of 0,00.
    body.detail.add(Element::field({xVadem, 0, xApagar - xVadem - 1, 4.5}, QStringLiteral("VADEM"),
        plain, right, report::moneyFormat())
                        .blankZero());
    body.detail.add(Element::field({xApagar, 0, w - xApagar - 1, 4.5}, QStringLiteral("APAGAR"),
        plain, right, report::moneyFormat())
                        .blankZero());

    // "Total Geral" and the signatures.
    Band summary = signatureBlock(frame, w, 20);
    // The signatures are moved down 7 to free the top of the summary for the grand-total box.
    for (Element &e : summary.elements)
        e.rect.translate(0, 7);
    summary.height += 7;
    summary.add(Element::box({0, 0.5, w, 5.5}, report::moneyGreen(), 0.2));
    summary.add(
        Element::label({1.5, 0.5, xVadem - 3, 5.5}, QStringLiteral("Total Geral"), bold, left));
    summary.add(Element::sum({xVadem, 0.5, xApagar - xVadem - 1, 5.5}, QStringLiteral("VADEM"),
        bold, report::moneyFormat(), right));
    summary.add(Element::sum({xApagar, 0.5, w - xApagar - 1, 5.5}, QStringLiteral("APAGAR"), bold,
        report::moneyFormat(), right));
    summary.add(Element::vline(xVadem, 0.5, 5.5));
    summary.add(Element::vline(xApagar, 0.5, 5.5));
    sec.summary = summary;
}

const AnnexDeclaration<AnexoXIIIData, bool> &anexoXIIIDeclaration()
{
    static const AnnexDeclaration<AnexoXIIIData, bool> d {
        .numeral = QStringLiteral("XIII"),
        .title = QStringLiteral("RELAÇÃO DE RESTOS A PAGAR"),
        .page = {QPageSize::A4, QPageLayout::Landscape, report::PreviewZoom::PageWidth},
        .before
        = [](db::Connection &, const AnnexSelection &, const AnnexOptions &,
              Messenger &m) { return m.ask(QStringLiteral(" Aviso"), anexoXIIIQuestion()); },
        .compute = computeAnexoXIII,
        .frame =
            [](AnnexFrame &f, AnexoXIIIData &, const ClientRecord &client, const AnnexSelection &,
                bool) {
                // The frame leaves no fund-link line and sets the reference to the client's
                // financial year instead of the period.
                f.fundLink.clear(); // this annex has no fund-link line
                f.reference = QStringLiteral("Exercício : ") + client.mexer;
            },
        .layout = layoutAnexoXIII,
        .sheet =
            [](const AnexoXIIIData &data) {
                // Three sheet blocks mirror the print: the rows, one line per sub-total, and the
                // single total line, which is absent when there are no rows.
                return std::vector<report::SheetBlock> {
                    {QStringLiteral("RELAÇÃO DE RESTOS A PAGAR"), data.rows, {}},
                    {QStringLiteral("Sub Total Geral"), data.subtotals, {}},
                    {QStringLiteral("Total Geral"), data.total, {}}};
            },
    };
    return d;
}

} // namespace mirax::annexes
