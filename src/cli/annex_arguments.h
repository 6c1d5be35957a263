#pragma once
// The command lines of `mirax8-cli annex NAME` and `mirax8-cli annex all`: parsed from the
// catalogue's declarations (the shared options plus each annex's own), and their help. The
// tests run them directly with entries of their own.

#include "annexes/annex_catalogue.h"

#include <QCommandLineOption>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace mirax::cli {

using annexes::AnnexEntry;
using annexes::AnnexOption;
using annexes::AnnexOptions;
using annexes::builtAnnexes;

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

// The command line of `mirax8-cli annex all`.
struct PackArguments
{
    bool help = false;
    QString month, entity, group, code, output;
    bool csv = false;
    QHash<QString, AnnexOptions> options; // each annex's options (given or default)
};
struct ParsedPack
{
    PackArguments arguments;
    QString error; // not empty: refused (exit 2)
};
// True when the arguments after "annex" name the pack ("all" as the annex).
bool namesPack(const QStringList &args);
ParsedPack parsePackArguments(
    const QStringList &args, const std::vector<AnnexEntry> &entries = builtAnnexes());
QString packUsage(const std::vector<AnnexEntry> &entries = builtAnnexes());

} // namespace mirax::cli
