/*
 * Answers an annex's questions from its options and writes an annex's PDF and spreadsheet without
 * any window. OptionAnswers looks for the first option whose question matches and reads that
 * option's value; when none matches, it passes the question to the wrapped messenger.
 * writeAnnexFiles checks both "no report" cases before anything is written, writes the PDF before
 * the spreadsheet, and returns at once when the PDF fails.
 */
#include "annexes/annex_files.h"

#include "report/painter.h"

namespace mirax::annexes {

void OptionAnswers::show(const QString &title, const QString &text, MessageIcon icon)
{
    m_inner.show(title, text, icon);
}

bool OptionAnswers::ask(const QString &title, const QString &text)
{
    for (const AnnexOption &o : m_entry.options) {
        // An option with an empty question never matches, so its value never answers a question.
        if (o.question.isEmpty() || o.question != text)
            continue;
        // Trimmed and upper-cased, so " sim " counts as "SIM".
        const QString v = m_options.value(o.name).trimmed().toUpper();
        // For a flag, any non-empty value other than "0" is yes, so "2" is yes.
        if (o.kind == AnnexOption::Kind::Flag)
            return !v.isEmpty() && v != QLatin1String("0");
        // Any other value, such as "N" or an empty one, is no.
        return v == QLatin1String("S") || v == QLatin1String("SIM") || v == QLatin1String("1")
            || v == QLatin1String("Y") || v == QLatin1String("YES");
    }
    return m_inner.ask(title, text);
}

AnnexFiles writeAnnexFiles(
    const AnnexOutput &output, const QString &pdf, const QString &csv, Messenger &messenger)
{
    AnnexFiles result;
    if (output.noReport) {
        result.outcome = AnnexFiles::Outcome::NoReport;
        result.message = output.noReport->text;
        messenger.show(output.noReport->title, output.noReport->text, output.noReport->icon);
        return result;
    }
    if (output.report.printsNoReport()) {
        result.outcome = AnnexFiles::Outcome::NoReport;
        result.message = output.report.noDataText;
        messenger.warning(QStringLiteral("Atenção"), output.report.noDataText);
        return result;
    }
    QString error;
    // The pages are laid out only for the PDF, each written as soon as it is laid out: the
    // spreadsheet takes the rows as they are.
    if (!pdf.isEmpty() && !report::writePdf(output.report, pdf, &error, &result.pages)) {
        result.outcome = AnnexFiles::Outcome::Failed;
        result.message = error;
        return result;
    }
    // A failed spreadsheet still keeps the page count the PDF reported.
    if (!csv.isEmpty() && !report::writeSpreadsheet(csv, output.sheet, &error)) {
        result.outcome = AnnexFiles::Outcome::Failed;
        result.message = error;
    }
    return result;
}

} // namespace mirax::annexes
