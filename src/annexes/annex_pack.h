#pragma once
// The monthly annex pack: every annex this program prints, written for one month into one
// folder (ANEXO_<N>_<MM>.pdf, and .csv when asked), each with its own options or the defaults
// it declares; the catalogue rows printed elsewhere or not available are listed with their
// message. A failure of one annex is told on its line and the others are still written; only
// a folder that cannot be written stops the pack at once. The command line (`mirax8-cli annex
// all`) and the annex page's "Salvar Todos em PDF..." share it.
//
// The annexes run side by side, as many at once as the machine has cores, each on a worker
// thread with a connection, a snapshot and report objects of its own. An annex that writes to
// the database (Anexo X) runs first and alone, and the others start after it has committed.
// The questions are answered before anything starts (each annex's options, otherwise "Não"),
// and what the annexes tell (information, warnings) reaches the run's messenger on the
// caller's thread, annex by annex in catalogue order, with the lines; the caller's thread
// keeps its events running meanwhile when it is the program's main thread (the window keeps
// painting).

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
    // Stopped: no annex started after the stop, the running ones were let finish; the lines
    // hold every annex that ended, and the message rows before the first annex left out.
    bool cancelled = false;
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
    // Called on the caller's thread before each annex starts (how many have ended, how many
    // run in all, "ANEXO X"); false: no further annex starts, and the pack is cancelled.
    std::function<bool(int done, int total, const QString &anexo)> beforeAnnex;
    // Called on the caller's thread as each annex ends (how many have ended, how many in all).
    std::function<void(int done, int total)> afterAnnex;
    // Called on the caller's thread for each catalogue row, in catalogue order, as soon as it
    // and the rows before it are done.
    std::function<void(const PackLine &)> onLine;
    // Opens another connection to the caller's database (the same parameters: database,
    // user, password, role) for a worker. Not set: the annexes run one by one on the
    // caller's connection (on a worker thread all the same).
    std::function<db::Connection()> openConnection;
    // How many annexes run at once: 0 takes MIRAX_PACK_WORKERS when it is set to a number,
    // otherwise the number of cores; 1 runs them one by one. At least 1.
    int workers = 0;
    // Where the annexes' messages go (information and warnings); null: nowhere. Questions are
    // never shown: the annex's option for it answers, otherwise "Não".
    Messenger *messages = nullptr;
};

PackResult writeAnnexPack(db::Connection &connection, const PackRun &run,
    const std::vector<AnnexEntry> &entries = builtAnnexes());

// How many annexes a pack of `annexes` runs at once with `workers` asked for (PackRun::workers).
int packWorkers(int workers, int annexes);

// ANEXO_<N>_<MM>.<ext>; with an entity chosen ANEXO_<N>_<MM>_ENT<NN>.<ext>.
QString packFileName(
    const QString &numeral, int month, const Entity &entity, const QString &extension);

// The confirmation the window asks before a pack: the month, entity, fund link and folder,
// and the database write of Anexo X when it is in the pack.
QString packConfirmationText(const AnnexSelection &selection, const QString &folder,
    const std::vector<AnnexEntry> &entries = builtAnnexes());

} // namespace mirax::annexes
