#pragma once
// An annex's outcome as files, away from any window: the answers an annex's options give to its
// questions, and the PDF and the spreadsheet written from an AnnexOutput (the command line's
// annex and the pack).

#include "annexes/annex_catalogue.h"
#include "base/messages.h"

#include <QString>

namespace mirax::annexes {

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
