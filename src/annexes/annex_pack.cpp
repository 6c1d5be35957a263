#include "annexes/annex_pack.h"

#include "annexes/annex_arguments.h"
#include "annexes/annex_frame.h"
#include "base/command_line.h"
#include "base/messages.h"
#include "platform/interrupts.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace mirax::annexes {

namespace {

const QStringList kValueOptions {QStringLiteral("month"), QStringLiteral("entity"),
    QStringLiteral("link-group"), QStringLiteral("link-code"), QStringLiteral("output")};

bool digitsOnly(const QString &text, int maxLength)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return text.size() <= maxLength && re.match(text).hasMatch();
}

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// The annex's messages go on to `sink`; its questions are answered by the annex's own option
// for them, otherwise "Não", and each is noted with its answer.
class PackMessenger : public Messenger
{
public:
    PackMessenger(Messenger *sink, const AnnexEntry &entry, const AnnexOptions &options)
        : m_sink(sink)
        , m_entry(entry)
        , m_options(options)
    {
    }
    void show(const QString &title, const QString &text, MessageIcon icon) override
    {
        if (m_sink)
            m_sink->show(title, text, icon);
    }
    bool ask(const QString &title, const QString &text) override
    {
        Silent none;
        OptionAnswers answers(none, m_entry, m_options);
        const bool yes = answers.ask(title, text);
        asked << QStringLiteral("%1: %2").arg(
            oneLine(text), yes ? QStringLiteral("Sim") : QStringLiteral("Não"));
        return yes;
    }
    QStringList asked;

private:
    class Silent : public Messenger
    {
    public:
        void show(const QString &, const QString &, MessageIcon) override { }
        bool ask(const QString &, const QString &) override { return false; }
    };
    Messenger *m_sink;
    const AnnexEntry &m_entry;
    const AnnexOptions &m_options;
};

const AnnexEntry *entryOf(const std::vector<AnnexEntry> &entries, const QString &numeral)
{
    for (const AnnexEntry &e : entries)
        if (e.numeral.compare(numeral, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace

QString PackLine::text() const
{
    QString detail;
    switch (status) {
    case Status::Written:
        detail
            = QStringLiteral("%1 página(s) - %2").arg(pages).arg(files.join(QLatin1String(", ")));
        break;
    case Status::NoData:
        detail = QStringLiteral("sem dados - %1").arg(files.join(QLatin1String(", ")));
        break;
    case Status::NoReport:
        detail = QStringLiteral("sem relatório: %1").arg(oneLine(message));
        break;
    case Status::NotAvailable:
        detail = QStringLiteral("não disponível: %1").arg(oneLine(message));
        break;
    case Status::Failed:
        detail = QStringLiteral("falhou: %1").arg(oneLine(message));
        break;
    }
    QString line = QStringLiteral("%1: %2").arg(anexo, detail);
    for (const QString &a : answers)
        line += QStringLiteral(" [pergunta \"%1\"]").arg(a);
    return line;
}

bool PackResult::anyFailed() const
{
    for (const PackLine &l : lines)
        if (l.status == PackLine::Status::Failed)
            return true;
    return false;
}

QString packFileName(
    const QString &numeral, int month, const Entity &entity, const QString &extension)
{
    QString name = QStringLiteral("ANEXO_%1_%2").arg(numeral).arg(month, 2, 10, QLatin1Char('0'));
    if (!entity.consolidated())
        name += QStringLiteral("_ENT") + entity.code();
    return name + QLatin1Char('.') + extension;
}

PackResult writeAnnexPack(
    db::Connection &connection, const PackRun &run, const std::vector<AnnexEntry> &entries)
{
    PackResult result;
    // The folder first: when it cannot be written there is no point in computing anything.
    QDir dir(run.folder);
    if (run.folder.isEmpty() || (!dir.exists() && !QDir().mkpath(run.folder))) {
        result.folderError = QStringLiteral("Não é possível criar a pasta: %1")
                                 .arg(QDir::toNativeSeparators(run.folder));
        return result;
    }
    {
        QTemporaryFile probe(dir.filePath(QStringLiteral(".mirax-pack-XXXXXX")));
        if (!probe.open()) {
            result.folderError = QStringLiteral("Não é possível gravar na pasta: %1")
                                     .arg(QDir::toNativeSeparators(dir.absolutePath()));
            return result;
        }
    }

    const auto &rows = catalogueRows();
    int total = 0;
    for (const CatalogueRow &r : rows)
        if ((r.kind == CatalogueRow::Kind::Dialog || r.kind == CatalogueRow::Kind::PrintNow)
            && entryOf(entries, r.numeral))
            ++total;
    const int month = run.selection.month();

    int done = 0;
    for (const CatalogueRow &r : rows) {
        PackLine line;
        line.anexo = r.anexo;
        line.numeral = r.numeral;
        const AnnexEntry *entry = nullptr;
        if (r.kind == CatalogueRow::Kind::Dialog || r.kind == CatalogueRow::Kind::PrintNow)
            entry = entryOf(entries, r.numeral);
        if (!entry) {
            line.status = PackLine::Status::NotAvailable;
            line.message = r.message.isEmpty() ? inDevelopmentText() : r.message;
        } else {
            if (run.beforeAnnex && !run.beforeAnnex(done, total, r.anexo)) {
                result.cancelled = true;
                return result;
            }
            ++done;
            const AnnexOptions options = run.options.contains(entry->numeral)
                ? run.options.value(entry->numeral)
                : entry->defaultOptions();
            PackMessenger messenger(run.messages, *entry, options);
            const QString pdf = packFileName(entry->numeral, month, run.selection.entity, "pdf");
            const QString csv = run.csv
                ? packFileName(entry->numeral, month, run.selection.entity, "csv")
                : QString();
            try {
                const AnnexOutput out = entry->build(connection, run.selection, options, messenger);
                const AnnexFiles files = writeAnnexFiles(out, dir.filePath(pdf),
                    csv.isEmpty() ? QString() : dir.filePath(csv), messenger);
                switch (files.outcome) {
                case AnnexFiles::Outcome::NoReport:
                    line.status = PackLine::Status::NoReport;
                    line.message = files.message;
                    break;
                case AnnexFiles::Outcome::Failed:
                    line.status = PackLine::Status::Failed;
                    line.message = files.message;
                    break;
                case AnnexFiles::Outcome::Written:
                    line.status
                        = out.hasRows() ? PackLine::Status::Written : PackLine::Status::NoData;
                    line.pages = files.pages;
                    line.files << pdf;
                    if (!csv.isEmpty())
                        line.files << csv;
                    break;
                }
            } catch (const platform::interrupts::Interrupted &) {
                throw; // the pack stops here
            } catch (const db::DbError &e) {
                line.status = PackLine::Status::Failed;
                line.message = db::userText(e);
            } catch (const std::exception &e) {
                line.status = PackLine::Status::Failed;
                line.message = exceptionText(e);
            }
            line.answers = messenger.asked;
        }
        if (run.onLine)
            run.onLine(line);
        result.lines.push_back(line);
    }
    return result;
}

QString packConfirmationText(
    const AnnexSelection &s, const QString &folder, const std::vector<AnnexEntry> &entries)
{
    QString text = QStringLiteral("Salvar em PDF todos os anexos de %1 (%2)")
                       .arg(monthName(s.month()).toUpper(), s.year);
    text += QStringLiteral("\n%1").arg(entityLine(s.entity.code(), s.entity.boxText()));
    const QString link = fundLinkLine(s.trimmedGroup(), s.trimmedCode());
    if (!link.isEmpty())
        text += QStringLiteral("\n") + link;
    text += QStringLiteral("\nna pasta %1 ?").arg(QDir::toNativeSeparators(folder));
    if (entryOf(entries, QStringLiteral("X")))
        text += QStringLiteral(
            "\n\nAtenção: o Anexo X grava no banco de dados o campo ESPECIAL das dotações "
            "(DESDIS.ESPECIAL), conforme o tipo de crédito de cada uma.");
    return text;
}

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
    if (entryOf(entries, QStringLiteral("X")))
        text += QStringLiteral("\nAnexo X writes DESDIS.ESPECIAL of the appropriations (in line "
                               "with their credit kind) before it prints.\n");
    text += QStringLiteral(
        "\nExit status: 0 every annex written (or without report for the month); 2 bad\n"
        "arguments or an option refused; 3 DIR cannot be written (nothing is done), or an annex\n"
        "failed with a database or file error (told on its line; the others are written).\n");
    return text;
}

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
    known << QCommandLineOption(QStringLiteral("csv"));
    QStringList declared;
    for (const AnnexEntry &e : entries)
        for (const AnnexOption &o : e.options) {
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
        QStringList own {e.numeral, QStringLiteral("--month"), a.month};
        for (const AnnexOption &o : e.options) {
            if (!parser.isSet(o.name))
                continue;
            own << QStringLiteral("--") + o.name;
            if (o.kind == AnnexOption::Kind::Value)
                own << parser.value(o.name);
        }
        const ParsedArguments parsed = parseAnnexArguments(own, entries);
        if (!parsed.error.isEmpty())
            return refuse(QStringLiteral("Anexo %1: %2").arg(e.numeral, parsed.error));
        a.options.insert(e.numeral, parsed.arguments.options);
    }
    return result;
}

} // namespace mirax::annexes
