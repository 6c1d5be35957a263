#include "annexes/annex_pack.h"

#include "annexes/annex_files.h"
#include "annexes/annex_frame.h"
#include "base/messages.h"
#include "platform/interrupts.h"

#include <QDir>
#include <QTemporaryFile>

namespace mirax::annexes {

namespace {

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
                       .arg(monthName(s.month()).toUpper(), s.year());
    text += QStringLiteral("\n%1").arg(entityLine(s.entity));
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

} // namespace mirax::annexes
