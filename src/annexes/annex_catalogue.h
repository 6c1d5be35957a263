#pragma once
// The annex catalogue of the annex page: its 18 fixed rows, what a click on each does, the
// messages of the rows printed elsewhere, and the annexes this program builds, each as a
// computation (selection -> row lists) plus a layout (row lists -> pages).

#include "annexes/annex_selection.h"
#include "app/database.h"
#include "report/report.h"
#include "report/spreadsheet.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace mirax::annexes {

// An annex ready to show: its pages and the rows behind them, for the spreadsheet.
struct AnnexOutput
{
    report::Report report;
    std::vector<report::SheetBlock> sheet; // every row list in print order, all columns
    bool hasRows() const;
};

// The annex's own options by name ("account", "unit", "by-entity"), as the dialogs and the
// command line give them.
using AnnexOptions = QHash<QString, QString>;

struct AnnexEntry
{
    QString numeral; // "I", "II", ...
    QString title; // the title printed on the report
    // Option names the annex understands, with a line of help each.
    std::vector<std::pair<QString, QString>> options;
    std::function<AnnexOutput(db::Connection &, const AnnexSelection &, const AnnexOptions &)>
        build;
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
