#pragma once
// The monthly annex pack: every annex this program prints, in catalogue order, written for one
// month into one folder (ANEXO_<N>_<MM>.pdf, and .csv when asked), each with its own options
// or the defaults it declares; the catalogue rows printed elsewhere or not available are
// listed with their message. A failure of one annex is told on its line and the others are
// still written; only a folder that cannot be written stops the pack at once. The command
// line (`mirax8-cli annex all`) and the annex page's "Salvar Todos em PDF..." share it.

#include "annexes/annex_catalogue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace mirax::annexes {

// What became of one catalogue row.
struct PackLine
{
    enum class Status {
        Written, // its pages were written
        NoData, // written, its "no data" page (a month without rows)
        NoReport, // the annex printed no report for the month: its message, no file
        NotAvailable, // printed elsewhere or not available here: its message
        Failed, // a database or file error: the message
    };
    QString anexo; // "ANEXO XVI"
    QString numeral;
    Status status = Status::Written;
    int pages = 0;
    QStringList files; // the file names written, in the folder
    QString message;
    QStringList answers; // each question asked and the answer used: "text: Não"

    // The line of the pack's listing.
    QString text() const;
};

struct PackResult
{
    std::vector<PackLine> lines;
    QString folderError; // not empty: the folder cannot be written; nothing was done
    bool cancelled = false; // stopped between two annexes
    bool anyFailed() const;
};

struct PackRun
{
    AnnexSelection selection;
    QString folder;
    bool csv = false; // the spreadsheet beside each PDF
    // The options of each annex by numeral, as given; an annex missing here gets its declared
    // defaults.
    QHash<QString, AnnexOptions> options;
    // Called before each annex runs (done so far, how many run in all, "ANEXO X"); false
    // stops the pack there.
    std::function<bool(int done, int total, const QString &anexo)> beforeAnnex;
    // Called as each catalogue row is done.
    std::function<void(const PackLine &)> onLine;
    // Where the annexes' messages go (information and warnings); null: nowhere. Questions are
    // never shown: the annex's option for it answers, otherwise "Não".
    Messenger *messages = nullptr;
};

PackResult writeAnnexPack(db::Connection &connection, const PackRun &run,
    const std::vector<AnnexEntry> &entries = builtAnnexes());

// ANEXO_<N>_<MM>.<ext>; with an entity chosen ANEXO_<N>_<MM>_ENT<NN>.<ext>.
QString packFileName(
    const QString &numeral, int month, const Entity &entity, const QString &extension);

// The confirmation the window asks before a pack: the month, entity, fund link and folder,
// and the database write of Anexo X when it is in the pack.
QString packConfirmationText(const AnnexSelection &selection, const QString &folder,
    const std::vector<AnnexEntry> &entries = builtAnnexes());

} // namespace mirax::annexes
