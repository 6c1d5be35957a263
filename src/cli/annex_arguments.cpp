/*
 * Parses the command lines of "annex NAME" and "annex all" and builds their usage texts. Each
 * parser first registers every option any annex declares, so an option of another annex can be
 * refused by name rather than as unknown. The named annex then checks its own options: exclusions,
 * allowed values, length. The shared month, entity and link values are checked with digitsOnly.
 * parsePackArguments checks each annex by building that annex's own command line and passing it to
 * parseAnnexArguments. namesPack lets a caller pick one parser or the other before either runs.
 */
#include "cli/annex_arguments.h"

#include "base/command_line.h"

#include <QRegularExpression>

#include <algorithm>

namespace mirax::cli {

using annexes::CatalogueRow;
using annexes::catalogueRows;

namespace {

// Printed first by annexUsage and followed by the option lines, so its options end the block.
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

// Appended last to every annex usage.
const char *const kUsageTail
    = "\n"
      "Exit status: 0 written (a month without rows gives the \"no data\" page), or an annex\n"
      "that prints no report for the month (its message on stderr, no file); 2 unknown or\n"
      "not yet available annex, bad arguments, another annex's option, a value not allowed,\n"
      "missing Orbe.ini, unknown entity, account or unit; 3 database or file error.\n";

// The options of `annex all` that take a value.
const QStringList kValueOptions {QStringLiteral("month"), QStringLiteral("entity"),
    QStringLiteral("link-group"), QStringLiteral("link-code"), QStringLiteral("output")};

// Options every single annex accepts, each registered as taking a value. An annex's declaration of
// one of these names is skipped, so the shared form always wins.
const QStringList kShared {QStringLiteral("month"), QStringLiteral("entity"),
    QStringLiteral("link-group"), QStringLiteral("link-code"), QStringLiteral("pdf"),
    QStringLiteral("csv")};

// Needs at least one digit and no other character. With maxLength 3, "012" passes, while "" and
// "1a" fail. "0123" fails on length.
bool digitsOnly(const QString &text, int maxLength)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return text.size() <= maxLength && re.match(text).hasMatch();
}

// One line per option. Only the first line carries "Anexo N" in the head column; later lines leave
// it blank so the options group under it.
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
        // Negative field widths left-align: the head fills 9 characters and the flag 18, which
        // lines up the help column.
        out += QStringLiteral("%1 %2 %3\n").arg(head, -9).arg(flag, -18).arg(help);
    }
    return out;
}

} // namespace

// With entry null the options of every annex are listed; otherwise only that annex's options and
// its note.
QString annexUsage(const AnnexEntry *entry, const std::vector<AnnexEntry> &entries)
{
    QString text = QString::fromUtf8(kUsageHead) + QLatin1Char('\n');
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
    // Stores the message and returns a copy of the result, so every refusal is a single return.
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
            // A name is registered once, with the kind from the first annex that declares it.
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
    // Only the annex's name is positional; the second extra word is the one named.
    if (positional.size() > 1)
        return refuse(QStringLiteral("Argumento inesperado: %1").arg(positional.at(1)));
    a.help = parser.help();
    if (positional.isEmpty()) {
        // --help without a name is allowed and gives the general usage.
        if (a.help)
            return result;
        return refuse(QStringLiteral("Falta o anexo (I, II, ...)"));
    }
    const QString name = positional.first().trimmed();
    // The name is matched without regard to case, so "ii" finds annex II.
    for (const AnnexEntry &e : entries)
        if (e.numeral.compare(name, Qt::CaseInsensitive) == 0)
            a.entry = &e;
    if (!a.entry) {
        // A name in the catalogue that no built annex matches is refused as in development, not as
        // unknown.
        for (const CatalogueRow &r : catalogueRows())
            result.inDevelopment
                = result.inDevelopment || r.numeral.compare(name, Qt::CaseInsensitive) == 0;
        return refuse(result.inDevelopment
                ? QStringLiteral("Anexo %1: EM DESENVOLVIMENTO").arg(name.toUpper())
                : QStringLiteral("Anexo desconhecido: %1").arg(name));
    }
    // Help for a named annex returns before any option is checked, so a bad month does not hide
    // its help.
    if (a.help)
        return result;

    const AnnexEntry &entry = *a.entry;
    // Defaults come first; options given below overwrite them.
    a.options = entry.defaultOptions();
    // Any option set that the named annex does not declare is refused. Shared options are not in
    // declared and are never refused here.
    for (const QString &o : declared)
        if (parser.isSet(o) && !entry.option(o))
            return refuse(QStringLiteral("O Anexo %1 não tem a opção --%2").arg(entry.numeral, o));
    for (const AnnexOption &o : entry.options) {
        if (!parser.isSet(o.name))
            continue;
        // Options that exclude each other are checked both ways, as each option lists its own
        // exclusions.
        for (const QString &other : o.excludes)
            if (parser.isSet(other))
                return refuse(QStringLiteral("Use --%1 ou --%2, não os dois").arg(o.name, other));
        if (o.kind == AnnexOption::Kind::Flag) {
            // A flag is stored as "1" when set.
            a.options.insert(o.name, QStringLiteral("1"));
            continue;
        }
        const QString value = parser.value(o.name).trimmed();
        // maxLength 0 means no limit on length.
        if (o.maxLength > 0 && value.size() > o.maxLength)
            return refuse(QStringLiteral("Valor inválido para --%1: %2 (até %3 caracteres)")
                              .arg(o.name, value)
                              .arg(o.maxLength));
        if (!o.allowed.isEmpty()) {
            const auto it = std::find_if(o.allowed.begin(), o.allowed.end(),
                [&](const QString &v) { return v.compare(value, Qt::CaseInsensitive) == 0; });
            if (it == o.allowed.end())
                return refuse(QStringLiteral("Valor inválido para --%1: %2 (use %3)")
                                  .arg(o.name, value, o.allowed.join(QLatin1String(", "))));
            // The allowed spelling is stored, not the typed one: "abc" against allowed "ABC"
            // stores "ABC".
            a.options.insert(o.name, *it);
            continue;
        }
        a.options.insert(o.name, value);
    }

    // Shared values are not trimmed: " 3" fails digitsOnly. "3" and "03" pass, while "13" and
    // "003" fail.
    a.month = parser.value(QStringLiteral("month"));
    a.entity = parser.value(QStringLiteral("entity"));
    a.group = parser.value(QStringLiteral("link-group"));
    a.code = parser.value(QStringLiteral("link-code"));
    a.pdf = parser.value(QStringLiteral("pdf"));
    a.csv = parser.value(QStringLiteral("csv"));
    if (!digitsOnly(a.month, 2) || a.month.toInt() < 1 || a.month.toInt() > 12)
        return refuse(QStringLiteral("Mês inválido: use --month 01 a 12"));
    if (!a.entity.isEmpty() && !digitsOnly(a.entity, 4))
        return refuse(QStringLiteral("Entidade inválida: %1").arg(a.entity));
    if (!a.group.isEmpty() && !digitsOnly(a.group, 3))
        return refuse(QStringLiteral("Grupo de vínculo inválido: %1").arg(a.group));
    if (!a.code.isEmpty() && !digitsOnly(a.code, 3))
        return refuse(QStringLiteral("Código de vínculo inválido: %1").arg(a.code));
    return result;
}

// A flag takes no value; every other kind takes one named VALUE.
QCommandLineOption commandLineOption(const AnnexOption &option)
{
    if (option.kind == AnnexOption::Kind::Flag)
        return QCommandLineOption(option.name);
    return QCommandLineOption(option.name, QString(), QStringLiteral("VALUE"));
}

// Finds the first word that is not an option, skipping the value that follows each valued option.
// With "--month 03 all", 03 is skipped and all gives true. "--month=03" carries its value and
// skips nothing. "IV --month 03" gives false at IV.
bool namesPack(const QStringList &args)
{
    QStringList valued = kValueOptions;
    valued << QStringLiteral("pdf") << QStringLiteral("csv");
    for (const AnnexEntry &e : builtAnnexes())
        for (const AnnexOption &o : e.options)
            if (o.kind == AnnexOption::Kind::Value)
                valued << o.name;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a.startsWith(QLatin1Char('-'))) {
            QString name = a;
            // Any number of leading dashes is stripped, so -month and --month are read alike.
            while (name.startsWith(QLatin1Char('-')))
                name.remove(0, 1);
            if (!name.contains(QLatin1Char('=')) && valued.contains(name))
                ++i;
            continue;
        }
        return a.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

QString packUsage(const std::vector<AnnexEntry> &entries)
{
    QString text = QStringLiteral(
        "usage: mirax8-cli annex all --month MM --output DIR [options]\n"
        "\n"
        "Writes every annex this program prints, in catalogue order, into DIR as\n"
        "ANEXO_<N>_<MM>.pdf (with --entity: ANEXO_<N>_<MM>_ENT<NN>.pdf), and lists every\n"
        "catalogue row on stdout: its pages, \"sem dados\", the message of an annex without a\n"
        "report, the answer used for a question, or \"não disponível\" with the message of a\n"
        "row printed by another module. An annex's own options apply to that annex only;\n"
        "the others take their defaults.\n"
        "\n"
        "  --month MM         reference month, 01 to 12 (required)\n"
        "  --output DIR       the folder of the files (required; created when missing)\n"
        "  --entity N         one accounting entity (default: consolidated)\n"
        "  --link-group GGG   fund-link group (up to three digits)\n"
        "  --link-code CCC    fund-link code (up to three digits)\n"
        "  --csv              also each annex's rows as a spreadsheet (ANEXO_<N>_<MM>.csv)\n"
        "\n");
    for (const AnnexEntry &e : entries)
        for (const AnnexOption &o : e.options) {
            QString flag = QStringLiteral("--") + o.name;
            if (o.kind == AnnexOption::Kind::Value)
                flag += QLatin1Char(' ')
                    + (o.valueName.isEmpty() ? QStringLiteral("VALUE") : o.valueName);
            text += QStringLiteral("  %1 Anexo %2: %3\n").arg(flag, -18).arg(e.numeral, o.help);
        }
    // The note on Anexo X is added only when an entry with that numeral is listed.
    if (std::any_of(entries.begin(), entries.end(),
            [](const AnnexEntry &e) { return e.numeral == QLatin1String("X"); }))
        text += QStringLiteral("\nAnexo X writes DESDIS.ESPECIAL of the appropriations (in line "
                               "with their credit kind) before it prints.\n");
    text += QStringLiteral(
        "\nExit status: 0 every annex written (or without report for the month); 2 bad\n"
        "arguments or an option refused; 3 DIR cannot be written (nothing is done), or an annex\n"
        "failed with a database or file error (told on its line; the others are written).\n");
    return text;
}

// Shared checks first, then each annex checks its own options one after another; the first refusal
// is returned with the annex's numeral.
ParsedPack parsePackArguments(const QStringList &args, const std::vector<AnnexEntry> &entries)
{
    ParsedPack result;
    PackArguments &a = result.arguments;
    const auto refuse = [&result](const QString &text) {
        result.error = text;
        return result;
    };
    QList<QCommandLineOption> known;
    for (const QString &name : kValueOptions)
        known << QCommandLineOption(name, QString(), QStringLiteral("VALUE"));
    // In a pack --csv is a flag, unlike the FILE value it takes for a single annex.
    known << QCommandLineOption(QStringLiteral("csv"));
    QStringList declared;
    for (const AnnexEntry &e : entries)
        for (const AnnexOption &o : e.options) {
            // Shared names and csv keep their pack form and are not registered again from an
            // annex.
            if (declared.contains(o.name) || kValueOptions.contains(o.name)
                || o.name == QLatin1String("csv"))
                continue;
            declared << o.name;
            known << commandLineOption(o);
        }
    CommandLine parser(known);
    const QString refusal = parser.parse(args);
    if (!refusal.isEmpty())
        return refuse(refusal);
    const QStringList positional = parser.positional();
    // Exactly one positional word, "all" in any case.
    if (positional.size() != 1
        || positional.first().compare(QLatin1String("all"), Qt::CaseInsensitive) != 0)
        return refuse(QStringLiteral("Argumento inesperado: %1").arg(positional.value(1)));
    a.help = parser.help();
    if (a.help)
        return result;
    a.month = parser.value(QStringLiteral("month"));
    a.entity = parser.value(QStringLiteral("entity"));
    a.group = parser.value(QStringLiteral("link-group"));
    a.code = parser.value(QStringLiteral("link-code"));
    a.output = parser.value(QStringLiteral("output"));
    a.csv = parser.isSet(QStringLiteral("csv"));
    if (!digitsOnly(a.month, 2) || a.month.toInt() < 1 || a.month.toInt() > 12)
        return refuse(QStringLiteral("Mês inválido: use --month 01 a 12"));
    // A blank folder is refused, even one made only of spaces.
    if (a.output.trimmed().isEmpty())
        return refuse(QStringLiteral("Falta a pasta: use --output DIR"));
    if (!a.entity.isEmpty() && !digitsOnly(a.entity, 4))
        return refuse(QStringLiteral("Entidade inválida: %1").arg(a.entity));
    if (!a.group.isEmpty() && !digitsOnly(a.group, 3))
        return refuse(QStringLiteral("Grupo de vínculo inválido: %1").arg(a.group));
    if (!a.code.isEmpty() && !digitsOnly(a.code, 3))
        return refuse(QStringLiteral("Código de vínculo inválido: %1").arg(a.code));

    // Each annex takes the options it declares, checked as its own command line checks them.
    for (const AnnexEntry &e : entries) {
        // Builds the annex's own command line from the month and the options that annex declares.
        // Example: {"II", "--month", "03", "--foo", "bar"}. Entity and link values are not passed,
        // and the options of other annexes never reach it.
        QStringList own {e.numeral, QStringLiteral("--month"), a.month};
        for (const AnnexOption &o : e.options) {
            if (!parser.isSet(o.name))
                continue;
            own << QStringLiteral("--") + o.name;
            if (o.kind == AnnexOption::Kind::Value)
                own << parser.value(o.name);
        }
        // The same parser as a single annex, so exclusions, allowed values and lengths are refused
        // just as they would be for that annex alone.
        const ParsedArguments parsed = parseAnnexArguments(own, entries);
        if (!parsed.error.isEmpty())
            return refuse(QStringLiteral("Anexo %1: %2").arg(e.numeral, parsed.error));
        // Each annex's options, defaults included, are kept under its numeral.
        a.options.insert(e.numeral, parsed.arguments.options);
    }
    return result;
}

} // namespace mirax::cli
