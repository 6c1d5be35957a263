#pragma once
// The annex kit: what an annex declares once (numeral, title, page, its own options, the
// computation, its frame adjustments, the layout, the spreadsheet blocks) and the glue every
// annex shares, done once by buildAnnex: one read-only snapshot for the client record and
// the rows, the standard frame with the title and "ANEXO N", the page set up from the
// declaration, the layout and the spreadsheet.

#include "annexes/annex_catalogue.h"
#include "annexes/annex_frame.h"
#include "annexes/annex_selection.h"
#include "base/client_record.h"

#include <optional>
#include <type_traits>
#include <vector>

namespace mirax::annexes {

// The options of an annex that has none.
struct NoOptions
{
};

template<class Data, class Options = NoOptions>
struct AnnexDeclaration
{
    // A flag or a kind goes by value, a set of options by reference.
    using OptionsArg = std::conditional_t<std::is_scalar_v<Options>, Options, const Options &>;

    QString numeral; // "V": the catalogue row, `mirax8-cli annex v`, "ANEXO V", "Anexo V - "
    QString title; // printed in the header, the report's title and the catalogue
    bool numbered = true; // the header's "ANEXO V" line (Anexo I has none)
    // The layout puts its own header on (ownHeader(), Anexos X and XI): the page comes without
    // the standard one.
    bool ownHeader = false;
    AnnexPageSetup page;
    // Optional: what the annex does before its snapshot is taken: its own options from the
    // dialog's or command line's, the questions asked before anything is read, a read of its
    // own that informs first, the flags it writes (Anexo X). Without it, Options{}.
    Options (*before)(db::Connection &, const AnnexSelection &, const AnnexOptions &, Messenger &)
        = nullptr;
    // The rows, read in the snapshot the glue opened.
    Data (*compute)(db::Transaction &, const AnnexSelection &, OptionsArg) = nullptr;
    // Optional: "no report" instead of pages for these rows.
    std::optional<NoReport> (*nothing)(const Data &) = nullptr;
    // Optional: the annex's own changes to the standard frame; it may also note in the data
    // what the layout needs of the frame or the client record.
    void (*frame)(AnnexFrame &, Data &, const ClientRecord &, const AnnexSelection &, OptionsArg)
        = nullptr;
    // Fills the page set up from `page` with the frame's header (the report's title set).
    void (*layout)(report::Report &, const Data &, const AnnexFrame &) = nullptr;
    // The row lists of the spreadsheet, in print order.
    std::vector<report::SheetBlock> (*sheet)(const Data &) = nullptr;
};

// The spreadsheet of a list and its totals: the rows under `title`, then the totals under
// "TOTAIS" when there is a row (a month without rows has no totals worth a block).
inline std::vector<report::SheetBlock> listWithTotals(
    const QString &title, const report::DataPtr &rows, const report::DataPtr &totals)
{
    std::vector<report::SheetBlock> blocks {{title, rows, {}}};
    if (!rows->isEmpty())
        blocks.push_back({QStringLiteral("TOTAIS"), totals, {}});
    return blocks;
}

// "Anexo V - " + the title: the report's title, the preview's caption.
inline QString annexReportTitle(const QString &numeral, const QString &title)
{
    return QStringLiteral("Anexo ") + numeral + QStringLiteral(" - ") + title;
}

// The glue of an annex: its options and questions, one read-only snapshot for the client
// record and the rows, the frame, the page, the layout and the spreadsheet.
template<class Data, class Options>
AnnexOutput buildAnnex(const AnnexDeclaration<Data, Options> &d, db::Connection &connection,
    const AnnexSelection &s, const AnnexOptions &o, Messenger &messenger)
{
    const Options options = d.before ? d.before(connection, s, o, messenger) : Options {};
    db::Transaction tx = connection.begin(db::TxOptions::snapshotReadOnly());
    const ClientRecord client = readClientRecord(tx).value_or(ClientRecord {});
    Data data = d.compute(tx, s, options);
    if (d.nothing) {
        if (std::optional<NoReport> no = d.nothing(data)) {
            AnnexOutput out;
            out.noReport = std::move(no);
            return out;
        }
    }
    AnnexFrame frame = standardFrame(s, client, d.title, s.month());
    if (d.numbered)
        frame.annexNumber = QStringLiteral("ANEXO ") + d.numeral;
    if (d.frame)
        d.frame(frame, data, client, s, options);
    AnnexOutput out;
    out.report = d.ownHeader ? annexPage(d.page) : annexReport(frame, d.page);
    out.report.title = annexReportTitle(d.numeral, d.title);
    d.layout(out.report, data, frame);
    out.sheet = d.sheet(data);
    return out;
}

// The catalogue's entry of a declared annex: its numeral and title, the options the dialog
// and the command line give, and buildAnnex as its build.
template<class Data, class Options>
AnnexEntry annexEntry(const AnnexDeclaration<Data, Options> &d,
    std::vector<AnnexOption> options = {},
    std::function<QString(db::Connection &, AnnexOptions &)> prepare = {})
{
    AnnexEntry e;
    e.numeral = d.numeral;
    e.title = d.title;
    e.options = std::move(options);
    e.build = [&d](db::Connection &c, const AnnexSelection &s, const AnnexOptions &o,
                  Messenger &m) { return buildAnnex(d, c, s, o, m); };
    e.prepare = std::move(prepare);
    return e;
}

} // namespace mirax::annexes
