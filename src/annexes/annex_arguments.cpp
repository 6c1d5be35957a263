/*
 * Turns the words after `annex` into an AnnexArguments, writes the help text, answers an annex's
 * questions from its options and writes a finished AnnexOutput as files. parseAnnexArguments first
 * registers every option any entry declares, then picks the entry named. It refuses another
 * annex's option, applies the entry's defaults, exclusions and allowed values, and checks the
 * month, entity and fund link last. OptionAnswers wraps the caller's Messenger so that a question
 * an option declares is answered from the parsed options. writeAnnexFiles handles the two
 * no-report outcomes first and writes the PDF before the spreadsheet.
 */
#include "annexes/annex_arguments.h"

#include "base/command_line.h"
#include "report/layout.h"
#include "report/painter.h"

#include <QRegularExpression>

namespace mirax::annexes {

namespace {

// The shared part of the help, printed before any annex's option lines; annexUsage puts a blank
// line after it.
const char *const kUsageHead
    = "usage: mirax8-cli annex NAME --month MM [options]\n"
      "\n"
      "Computes an annex report of the installation's exercise (Orbe.ini in the program\n"
      "folder, MIRAX_HOME when set) and writes it as a PDF and/or a spreadsheet (CSV: UTF-8,\n"
      "\";\", decimal comma). NAME is the annex's Roman numeral in any case (I, ii, ...).\n"
      "'mirax8-cli annex NAME --help' lists that annex's own options.\n"
      "'mirax8-cli annex all --help': every annex of the month into one folder.\n"
      "\n"
      "  --month MM         reference month, 01 to 12 (required)\n"
      "  --entity N         one accounting entity (default: consolidated)\n"
      "  --link-group GGG   fund-link group (up to three digits)\n"
      "  --link-code CCC    fund-link code (up to three digits)\n"
      "  --pdf FILE         the report as PDF\n"
      "  --csv FILE         the report's rows as a spreadsheet\n"
      "                     (with neither: ANEXO_<NAME>_<MM>.pdf in the current folder)\n";

// Printed last in every help text, after the option lines and any help note of the annex.
const char *const kUsageTail
    = "\n"
      "Exit status: 0 written (a month without rows gives the \"no data\" page), or an annex\n"
      "that prints no report for the month (its message on stderr, no file); 2 unknown or\n"
      "not yet available annex, bad arguments, another annex's option, a value not allowed,\n"
      "missing Orbe.ini, unknown entity, account or unit; 3 database or file error.\n";

// Every annex takes these options, and they are registered as value options. An annex option with
// one of these names is skipped at registration, so it is never refused as another annex's option.
const QStringList kShared {QStringLiteral("month"), QStringLiteral("entity"),
    QStringLiteral("link-group"), QStringLiteral("link-code"), QStringLiteral("pdf"),
    QStringLiteral("csv")};

// True for one to maxLength ASCII digits. The expression needs at least one digit, so an empty
// text fails. With maxLength 3, "007" passes and "1234" or "12a" fails.
bool digitsOnly(const QString &text, int maxLength)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return text.size() <= maxLength && re.match(text).hasMatch();
}

// One line per option of the entry. The first line is led by "Anexo N", left-aligned in nine
// columns, and the others by blanks, so an annex's options read as one block. An entry without
// options gives an empty text.
QString optionLines(const AnnexEntry &e)
{
    QString out;
    bool first = true;
    for (const AnnexOption &o : e.options) {
        const QString head = first ? QStringLiteral("Anexo %1").arg(e.numeral) : QString();
        first = false;
        QString flag = QStringLiteral("--") + o.name;
        if (o.kind == AnnexOption::Kind::Value)
            flag += QLatin1Char(' ')
                + (o.valueName.isEmpty() ? QStringLiteral("VALUE") : o.valueName);
        QString help = o.help;
        if (!o.allowed.isEmpty())
            help += QStringLiteral(" (%1)").arg(o.allowed.join(QLatin1String(", ")));
        if (!o.defaultValue.isEmpty())
            help += QStringLiteral(" [default: %1]").arg(o.defaultValue);
        // Negative field widths pad on the right. For Anexo IX's kind option the line shows
        // "--kind KIND", and the help ends with " (budget, extra, both) [default: budget]".
        out += QStringLiteral("%1 %2 %3\n").arg(head, -9).arg(flag, -18).arg(help);
    }
    return out;
}

} // namespace

QString annexUsage(const AnnexEntry *entry, const std::vector<AnnexEntry> &entries)
{
    QString text = QString::fromUtf8(kUsageHead) + QLatin1Char('\n');
    // With an entry, only its options and help note appear. With none, the lines of every entry
    // appear in catalogue order, and entries without options add nothing.
    if (entry) {
        text += entry->options.empty()
            ? QStringLiteral("Anexo %1 has no options of its own.\n").arg(entry->numeral)
            : optionLines(*entry);
        if (!entry->helpNote.isEmpty())
            text += QLatin1Char('\n') + entry->helpNote;
    } else {
        for (const AnnexEntry &e : entries)
            text += optionLines(e);
    }
    return text + QString::fromUtf8(kUsageTail);
}

ParsedArguments parseAnnexArguments(const QStringList &args, const std::vector<AnnexEntry> &entries)
{
    ParsedArguments result;
    AnnexArguments &a = result.arguments;
    // Each refusal returns a copy of the result with the message set; the arguments filled so far
    // travel with it.
    const auto refuse = [&result](const QString &text) {
        result.error = text;
        return result;
    };

    // Every option any annex declares is known to the parser; the annex named decides later
    // which of them it takes, so another annex's option is told apart from a typing error.
    QList<QCommandLineOption> known;
    for (const QString &name : kShared)
        known << QCommandLineOption(name, QString(), QStringLiteral("VALUE"));
    QStringList declared;
    for (const AnnexEntry &e : entries) {
        for (const AnnexOption &o : e.options) {
            // A name declared by several annexes is registered once, with the kind of its first
            // declaration.
            if (declared.contains(o.name) || kShared.contains(o.name))
                continue;
            declared << o.name;
            known << commandLineOption(o);
        }
    }
    CommandLine parser(known);
    const QString refusal = parser.parse(args);
    if (!refusal.isEmpty())
        return refuse(refusal);

    const QStringList positional = parser.positional();
    // Only the annex's name may stand alone; a second word is refused and named in the message.
    if (positional.size() > 1)
        return refuse(QStringLiteral("Argumento inesperado: %1").arg(positional.at(1)));
    a.help = parser.help();
    // --help without a name returns with entry null, which asks for the general usage.
    if (positional.isEmpty()) {
        if (a.help)
            return result;
        return refuse(QStringLiteral("Falta o anexo (I, II, ...)"));
    }
    const QString name = positional.first().trimmed();
    // The name is trimmed and compared without case, so "xvi" picks Anexo XVI.
    for (const AnnexEntry &e : entries)
        if (e.numeral.compare(name, Qt::CaseInsensitive) == 0)
            a.entry = &e;
    if (!a.entry) {
        // A name that matches some catalogue row but no built entry is reported as in development
        // rather than unknown. This includes the rows printed by another module.
        for (const CatalogueRow &r : catalogueRows())
            result.inDevelopment
                = result.inDevelopment || r.numeral.compare(name, Qt::CaseInsensitive) == 0;
        return refuse(result.inDevelopment
                ? QStringLiteral("Anexo %1: EM DESENVOLVIMENTO").arg(name.toUpper())
                : QStringLiteral("Anexo desconhecido: %1").arg(name));
    }
    // Help for a named annex stops here, so its option values and the month are not checked.
    if (a.help)
        return result;

    const AnnexEntry &entry = *a.entry;
    // Defaults come first, so an option not given keeps its declared default, e.g. kind = budget
    // for Anexo IX.
    a.options = entry.defaultOptions();
    // An option another annex declares is refused when given here, before any of this annex's own
    // values are checked.
    for (const QString &o : declared)
        if (parser.isSet(o) && !entry.option(o))
            return refuse(QStringLiteral("O Anexo %1 não tem a opção --%2").arg(entry.numeral, o));
    for (const AnnexOption &o : entry.options) {
        if (!parser.isSet(o.name))
            continue;
        // Exclusion is checked from whichever option is given, so --unit with --by-entity is
        // refused whichever one the loop meets first.
        for (const QString &other : o.excludes)
            if (parser.isSet(other))
                return refuse(QStringLiteral("Use --%1 ou --%2, não os dois").arg(o.name, other));
        if (o.kind == AnnexOption::Kind::Flag) {
            a.options.insert(o.name, QStringLiteral("1"));
            continue;
        }
        const QString value = parser.value(o.name).trimmed();
        if (o.maxLength > 0 && value.size() > o.maxLength)
            return refuse(QStringLiteral("Valor inválido para --%1: %2 (até %3 caracteres)")
                              .arg(o.name, value)
                              .arg(o.maxLength));
        if (!o.allowed.isEmpty()) {
            // The stored value is the allowed spelling, not the typed one: --kind BOTH stores
            // "both".
            const auto it = std::find_if(o.allowed.begin(), o.allowed.end(),
                [&](const QString &v) { return v.compare(value, Qt::CaseInsensitive) == 0; });
            if (it == o.allowed.end())
                return refuse(QStringLiteral("Valor inválido para --%1: %2 (use %3)")
                                  .arg(o.name, value, o.allowed.join(QLatin1String(", "))));
            a.options.insert(o.name, *it);
            continue;
        }
        a.options.insert(o.name, value);
    }

    a.month = parser.value(QStringLiteral("month"));
    a.entity = parser.value(QStringLiteral("entity"));
    a.group = parser.value(QStringLiteral("link-group"));
    a.code = parser.value(QStringLiteral("link-code"));
    a.pdf = parser.value(QStringLiteral("pdf"));
    a.csv = parser.value(QStringLiteral("csv"));
    // The month is checked only after the options, so an option error is reported first. It must
    // be one or two digits between 1 and 12: "3" and "03" pass, while "003", "0" and "13" fail. A
    // missing --month fails as an empty text.
    if (!digitsOnly(a.month, 2) || a.month.toInt() < 1 || a.month.toInt() > 12)
        return refuse(QStringLiteral("Mês inválido: use --month 01 a 12"));
    // Entity (up to four digits) and the link group and code (up to three) are optional, but when
    // given they must be digits only.
    if (!a.entity.isEmpty() && !digitsOnly(a.entity, 4))
        return refuse(QStringLiteral("Entidade inválida: %1").arg(a.entity));
    if (!a.group.isEmpty() && !digitsOnly(a.group, 3))
        return refuse(QStringLiteral("Grupo de vínculo inválido: %1").arg(a.group));
    if (!a.code.isEmpty() && !digitsOnly(a.code, 3))
        return refuse(QStringLiteral("Código de vínculo inválido: %1").arg(a.code));
    return result;
}

void OptionAnswers::show(const QString &title, const QString &text, MessageIcon icon)
{
    m_inner.show(title, text, icon);
}

bool OptionAnswers::ask(const QString &title, const QString &text)
{
    for (const AnnexOption &o : m_entry.options) {
        // Only an option whose question equals the text exactly answers it; options without a
        // question never match.
        if (o.question.isEmpty() || o.question != text)
            continue;
        const QString v = m_options.value(o.name).trimmed().toUpper();
        // A flag answers yes when it holds anything but "0". A flag not given reads empty and
        // answers no, without reaching the inner messenger.
        if (o.kind == AnnexOption::Kind::Flag)
            return !v.isEmpty() && v != QLatin1String("0");
        // A value option answers yes for S, SIM, 1, Y or YES, after trimming and in any case; any
        // other value answers no.
        return v == QLatin1String("S") || v == QLatin1String("SIM") || v == QLatin1String("1")
            || v == QLatin1String("Y") || v == QLatin1String("YES");
    }
    // Questions that no option of the entry declares go to the wrapped messenger.
    return m_inner.ask(title, text);
}

AnnexFiles writeAnnexFiles(
    const AnnexOutput &output, const QString &pdf, const QString &csv, Messenger &messenger)
{
    AnnexFiles result;
    // Both no-report cases write no file and leave pages at 0. The annex's own message is shown
    // with its icon, while a report without data under its no-report mode gets the "Atenção"
    // warning.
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
    // The pages are laid out only for the PDF: the spreadsheet takes the rows as they are.
    if (!pdf.isEmpty()) {
        const report::RenderedReport pages = report::render(output.report);
        // A PDF failure returns at once, so the spreadsheet is not attempted.
        if (!report::writePdf(pages, pdf, &error)) {
            result.outcome = AnnexFiles::Outcome::Failed;
            result.message = error;
            return result;
        }
        result.pages = pages.pageCount();
    }
    // A spreadsheet failure keeps the page count of a PDF already written. With both paths empty,
    // the outcome stays Written with no file and 0 pages.
    if (!csv.isEmpty() && !report::writeSpreadsheet(csv, output.sheet, &error)) {
        result.outcome = AnnexFiles::Outcome::Failed;
        result.message = error;
    }
    return result;
}

// A flag takes no value. Any other option takes one shown as VALUE, with no description of its
// own, because its help lines come from annexUsage.
QCommandLineOption commandLineOption(const AnnexOption &option)
{
    if (option.kind == AnnexOption::Kind::Flag)
        return QCommandLineOption(option.name);
    return QCommandLineOption(option.name, QString(), QStringLiteral("VALUE"));
}

} // namespace mirax::annexes
