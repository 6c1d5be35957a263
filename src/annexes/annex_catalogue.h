#pragma once
// The annex catalogue of the annex page: its 18 fixed rows, what a click on each does, the
// messages of the rows printed elsewhere, and the annexes this program builds, each as a
// computation (selection -> row lists) plus a layout (row lists -> pages).
//
// Writing an annex
// ----------------
// * Declare it once (annexes/annex_kit.h): an AnnexDeclaration<Data, Options> returned by
//   anexoNDeclaration() in its file, with designated fields:
//     .numeral ("V"), .title (printed in the header and the catalogue), .numbered (false: no
//     "ANEXO N" line), .page (AnnexPageSetup: paper, orientation, preview zoom, header
//     options, margins),
//     .before: its own options (a struct, a flag, a kind) from AnnexOptions and the
//       questions asked before anything is read (messenger.ask); it runs before the snapshot
//       (Anexo X writes its flags there),
//     .compute = computeAnexoN(db::Transaction &, selection, options): reads in the snapshot
//       it is given, never opens a transaction of its own,
//     .nothing: "no report" for these rows, .frame: its changes to the standard frame (it may
//       note in the data what the layout needs), .layout = layoutAnexoN(report, data, frame):
//       fills the page already set up, .sheet: the row lists of the spreadsheet in print order.
//   buildAnnex(declaration, connection, selection, options, messenger) does the rest once:
//   one read-only snapshot for the client record and the rows, standardFrame with the title
//   and "ANEXO N", the page from .page with the title "Anexo N - " + title.
// * Register it: add annexEntry(anexoNDeclaration(), {options...}, prepare) to
//   builtAnnexes() (annex_catalogue.cpp). Its numeral
//   matches the catalogue row, so the row's icon becomes 0, a click runs it (PrintNow rows at
//   once; Dialog rows open the dialog AnnexPage::runRow names, which calls buildAnnex) and
//   `mirax8-cli annex NAME` knows it. `build` returns an AnnexOutput; the window shows it in
//   the report layer's preview (report/ui/report_preview.h), the CLI writes PDF and CSV.
// * Declare its options: AnnexEntry::options, one AnnexOption per dialog control. The CLI
//   parses them (--name / --name VALUE), refuses another annex's option or a value outside
//   `allowed` (exit 2), fills `defaultValue` when not given, and lists them under
//   `mirax8-cli annex NAME --help`. The dialog puts the same names in AnnexOptions. Checks
//   that need the database (does the account exist?) go in AnnexEntry::prepare (the CLI's
//   share of the dialog's lookups). A PrintNow row's build receives defaultOptions().
// * "No report": .nothing returns a NoReport {title, text, icon} for rows that print nothing,
//   e.g. {"Atenção", "Não existe movimentação no periodo especificado"} (a build of its own
//   returns AnnexOutput::nothing(title, text, icon)).
//   The window shows the message with that icon and no preview; the CLI prints it on stderr,
//   writes no file and exits 0. (A Report whose NoDataMode is NoReport and has no rows is
//   handled the same way, with the "Atenção" warning.)
// * Questions and messages: use the Messenger `build` receives, never a dialog:
//   `if (messenger.ask("Atenção", text)) ...`, `messenger.info(title, text)`. The window asks
//   with a message box; tests queue answers on test::RecordingMessenger; the CLI answers from
//   the option whose AnnexOption::question equals the question's text (a flag: given = yes;
//   a value: "S"/"SIM" = yes) and prints information messages on stderr.
// * Fitting text: report/fit_text.h — fittedField(rect, column, font) cuts a column's text to
//   its width; Overflow::Wrap wraps it, the row grows and stays whole on its page (give the
//   row's rules and shade .stretched()); fitText() for one string. Amounts are never cut:
//   fields and sums with a number mask shrink to fit on their own; mark a label or computed
//   text that carries a formatted amount with .asAmount().
// * Compute, then lay out: the computation reads the books into row lists
//   (report::DataSet); the layout turns them into pages. Tests call computeAnexoN with a
//   snapshot of their own (tests/support/test_database.h: test::Snapshot(connection)).
// * Statements: build each one as a db::Sql (base/db/sql.h), text and bound values together:
//   `db::Sql q(text, {p.first(), p.last()}); q.add(filter); q.bind(" AND X.EMPRESA = ", n);
//   q.like(" AND X.BALCO LIKE ", prefix + "%"); tx.query(q)`. Nothing typed by the user is
//   ever part of the text. The shared conditions: fundLinkPrefixCondition and
//   entityCondition (annexes/fund_link_condition.h); the lookups' word and check-list
//   filters in annexes/search_filters.h.
// * Page: AnnexPageSetup's header options (annexes/annex_frame.h): pageNumberBesideTitle,
//   fundLinkOnEntityLine (between entity and reference, or on a line of its own under them),
//   fontFamily ("Times New Roman"). standardFrame() (annex_selection.h) fills the frame from
//   the selection and the ClientRecord before the annex's .frame step.
// * Anexos X and XI: .ownHeader = true, and the layout puts ownAnnexHeader(OwnHeader, width)
//   on, from ownHeader(frame, client, logo, period) (annex_selection.h) with the logo from
//   mirax::readLogo(tx); the client record (base/client_record.h: CLNT1, MEXER, ENDERE, CID,
//   CGC, SECN, AUTORIZN/C, CONN/CON, TESN/TES, PREN/PRE) reaches the data through .frame.
// * Column titles of a list: addColumnTitles(band, width, y, height, {{x0, "Nº do\nEmpenho"},
//   ...}, font) (annexes/title_cells.h) draws the shaded box, each title centred in its
//   column and a rule between columns; addTitleCell for title blocks of another shape.
// * Texts: the alignments of annexes/annex_style.h (left, right,
//   centred: each in the middle of its box's height); fonts by report::Font::arial.
// * Summary: close it with addSignatureBlock(band, frame, width, gap, top) (annex_frame.h),
//   the manager's and the accountant's signatures under the totals.
// * A dialog's caption that names the entity: entityCaption(title, entity) (annex_frame.h)
//   ends it with "(Consolidado)" or "(Empresa: 05)".
// * Spreadsheet: .sheet gives every row list in print order, and the rows the
//   PDF totals as row lists of their own (a "TOTAIS" block), so the CSV carries the totals.

#include "annexes/annex_selection.h"
#include "base/db/database.h"
#include "base/messages.h"
#include "report/report.h"
#include "report/spreadsheet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace mirax::annexes {

// An outcome without pages: a message with its icon instead of the preview or the file.
struct NoReport
{
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::Warning;
};

// An annex ready to show: its pages and the rows behind them, for the spreadsheet.
struct AnnexOutput
{
    report::Report report;
    std::vector<report::SheetBlock> sheet; // every row list in print order, all columns
    std::optional<NoReport> noReport; // set: nothing is printed; the message is shown instead

    static AnnexOutput nothing(
        const QString &title, const QString &text, MessageIcon icon = MessageIcon::Warning);
    bool hasRows() const;
};

// The annex's own options by name ("account", "unit", "by-entity"), as the dialogs and the
// command line give them; a flag given holds "1". A dialog may add keys the command line
// has no option for (Anexo II's "month" and "unit-name", Anexo XVI's "month").
using AnnexOptions = QHash<QString, QString>;

// The month of a dialog's own month box, kept under "month" as its number ("1".."12"): the
// command line's --month goes to the selection instead. setDialogMonth with any other number
// removes it; dialogMonth gives 0 when there is none (the selection's month holds).
void setDialogMonth(AnnexOptions &options, int month);
int dialogMonth(const AnnexOptions &options);

// One option of an annex: a control of its dialog, and --name on the command line.
struct AnnexOption
{
    enum class Kind { Flag, Value };
    QString name; // "account": --account, and the key in AnnexOptions
    Kind kind = Kind::Value;
    QString valueName; // "CONTA" in the help
    QString help; // one line of help
    QString control; // the dialog control it stands for ("edConta")
    QStringList allowed; // accepted values, compared without case; empty: any value
    QString defaultValue; // taken when the option is not given; empty: none
    int maxLength = 0; // longest value accepted (after trimming); 0: any
    QStringList excludes; // options that cannot be given with this one
    QString question; // the Messenger question this option answers (see above)
};

using AnnexBuild = std::function<AnnexOutput(
    db::Connection &, const AnnexSelection &, const AnnexOptions &, Messenger &)>;

struct AnnexEntry
{
    QString numeral; // "I", "II", ...
    QString title; // the title printed on the report
    std::vector<AnnexOption> options;
    AnnexBuild build;
    // Optional: checks the options against the database and completes them before build (the
    // CLI's share of the dialog's lookups). Returns the refusal text, empty when fine.
    std::function<QString(db::Connection &, AnnexOptions &)> prepare;
    // An annex that writes to the database says so: in the wait window (waitNote) and under
    // `mirax8-cli annex NAME --help` (helpNote). Empty: it only reads.
    QString waitNote {};
    QString helpNote {};
    // It writes to the database: in the monthly pack it runs first, alone, and the others
    // start once its write is committed.
    bool writesDatabase = false;

    const AnnexOption *option(const QString &name) const;
    // The declared defaults: what an annex printed at once (no dialog) receives.
    AnnexOptions defaultOptions() const;
};

// The annexes built so far, in catalogue order.
const std::vector<AnnexEntry> &builtAnnexes();
// The built annex of a Roman numeral in any case ("ii"); nullptr when there is none.
const AnnexEntry *findAnnex(const QString &numeral);

// One row of the catalogue.
struct CatalogueRow
{
    enum class Kind {
        Dialog, // the annex's dialog asks for its options and prints
        PrintNow, // the annex prints at once
        Elsewhere, // printed by another module of the accounting product: a message
        NotAvailable, // not yet available: a message
    };
    QString anexo; // column "ANEXOS"
    QString demonstrativo; // column "DEMONSTRATIVOS"
    QString numeral; // "I".."XVIII"
    Kind kind = Kind::PrintNow;
    bool waitWindow = true; // the wait window shows while the annex runs
    bool showsFundLink = false; // GVin is shown for the annex
    QString message; // Elsewhere and NotAvailable rows
};

// The 18 rows of lstMunicipais.
const std::vector<CatalogueRow> &catalogueRows();

// The icon a row shows: 0 an annex this program prints, 3 printed by another module, 2 not
// available yet (also an annex whose unit is still to come).
int catalogueIcon(int row);
// True when a click on the row runs an annex of this program.
bool catalogueRowBuilt(int row);

// Caption and texts of the catalogue's messages.
QString reportsCaption(); // "Relatórios"
QString inDevelopmentText(); // "EM DESENVOLVIMENTO"
QString chooseMonthText(); // "Escolha o Mês de Referência !"
QString consolidatedOnlyText(); // Anexo III before 2007 with an entity chosen

} // namespace mirax::annexes
