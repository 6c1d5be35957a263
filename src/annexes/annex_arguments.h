#pragma once
// The command line of `mirax8-cli annex`: parsed from the catalogue's declarations (the shared
// options plus each annex's own), its help per annex, the answers to an annex's questions, and
// writing an AnnexOutput as files. Kept here, out of the CLI, so the tests run it directly
// with entries of their own.

#include "annexes/annex_catalogue.h"

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <vector>

namespace mirax::annexes {

struct AnnexArguments
{
    const AnnexEntry *entry = nullptr; // the annex named (null only with help)
    bool help = false; // --help: print annexUsage(entry) and stop
    QString month; // --month, "01".."12" as typed
    QString entity, group, code; // --entity, --link-group, --link-code
    QString pdf, csv; // --pdf, --csv
    AnnexOptions options; // the entry's options given ("1" for a flag) or their defaults
};

struct ParsedArguments
{
    AnnexArguments arguments;
    QString error; // not empty: refused (exit 2), with this message
    bool inDevelopment = false; // the name is a catalogue row not built yet
};

// Parses the arguments after "annex" against `entries` (builtAnnexes() in the program).
// Refuses unknown options, another annex's option, a bad or too long value, options that
// exclude each other, a missing or bad month, entity or fund link.
// The command-line form of an annex's option: a flag, or an option that takes a value.
QCommandLineOption commandLineOption(const AnnexOption &option);

ParsedArguments parseAnnexArguments(
    const QStringList &args, const std::vector<AnnexEntry> &entries = builtAnnexes());

// The help text: the shared options, then the options of `entry` (of every entry when null).
QString annexUsage(
    const AnnexEntry *entry, const std::vector<AnnexEntry> &entries = builtAnnexes());

// Passes messages to `inner` and answers the questions an option of the entry declares
// (AnnexOption::question) from the options given; any other question goes to `inner`.
class OptionAnswers : public Messenger
{
public:
    OptionAnswers(Messenger &inner, const AnnexEntry &entry, const AnnexOptions &options)
        : m_inner(inner)
        , m_entry(entry)
        , m_options(options)
    {
    }
    void show(const QString &title, const QString &text, MessageIcon icon) override;
    bool ask(const QString &title, const QString &text) override;

private:
    Messenger &m_inner;
    const AnnexEntry &m_entry;
    const AnnexOptions &m_options;
};

// What writing an annex's files came to.
struct AnnexFiles
{
    enum class Outcome { Written, NoReport, Failed };
    Outcome outcome = Outcome::Written;
    QString message; // NoReport: the annex's message; Failed: the error
    int pages = 0; // pages of the PDF written
};

// Writes the PDF (when `pdf` is not empty) and the spreadsheet (when `csv` is not empty).
// A "no report" outcome (AnnexOutput::noReport, or a report without data under
// NoDataMode::NoReport) writes nothing and shows its message through `messenger`.
AnnexFiles writeAnnexFiles(
    const AnnexOutput &output, const QString &pdf, const QString &csv, Messenger &messenger);

} // namespace mirax::annexes
