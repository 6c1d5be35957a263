#include "annexes/annex_pack.h"

#include "annexes/annex_files.h"
#include "annexes/annex_frame.h"
#include "base/messages.h"
#include "platform/interrupts.h"
#include "platform/process.h"

#include "report/fonts.h"
#include "report/layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace mirax::annexes {

namespace {

QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// What an annex tells while it runs, kept to be shown on the caller's thread.
struct Told
{
    QString title;
    QString text;
    MessageIcon icon;
};

// The annex's messages are kept for the caller's thread; its questions are answered by the
// annex's own option for them, otherwise "Não", and each is noted with its answer. Nothing of
// it ever reaches a window from a worker.
class PackMessenger : public Messenger
{
public:
    PackMessenger(const AnnexEntry &entry, const AnnexOptions &options)
        : m_entry(entry)
        , m_options(options)
    {
    }
    void show(const QString &title, const QString &text, MessageIcon icon) override
    {
        told.push_back({title, text, icon});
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
    std::vector<Told> told;

private:
    class Silent : public Messenger
    {
    public:
        void show(const QString &, const QString &, MessageIcon) override { }
        bool ask(const QString &, const QString &) override { return false; }
    };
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

int packWorkers(int workers, int annexes)
{
    int n = workers;
    if (n <= 0) {
        bool ok = false;
        n = qEnvironmentVariableIntValue("MIRAX_PACK_WORKERS", &ok);
        if (!ok || n <= 0)
            n = QThread::idealThreadCount();
    }
    return std::max(1, std::min(n, std::max(annexes, 1)));
}

namespace {

// One annex of the pack, as a worker runs it.
struct Job
{
    size_t row = 0; // its catalogue row
    const AnnexEntry *entry = nullptr;
    AnnexOptions options;
    // What became of it, set by the worker.
    PackLine line;
    std::vector<Told> told;
    std::exception_ptr escaped; // an interrupt or an error of no known kind: the pack stops
};

// Builds the annex and writes its files, on a worker's thread and connection.
void runJob(Job &job, db::Connection &connection, const PackRun &run, const QDir &dir)
{
    const AnnexEntry &entry = *job.entry;
    PackLine &line = job.line;
    PackMessenger messenger(entry, job.options);
    const int month = run.selection.month();
    const QString pdf = packFileName(entry.numeral, month, run.selection.entity, "pdf");
    const QString csv
        = run.csv ? packFileName(entry.numeral, month, run.selection.entity, "csv") : QString();
    try {
        const AnnexOutput out = entry.build(connection, run.selection, job.options, messenger);
        const AnnexFiles files = writeAnnexFiles(
            out, dir.filePath(pdf), csv.isEmpty() ? QString() : dir.filePath(csv), messenger);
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
            line.status = out.hasRows() ? PackLine::Status::Written : PackLine::Status::NoData;
            line.pages = files.pages;
            line.files << pdf;
            if (!csv.isEmpty())
                line.files << csv;
            break;
        }
    } catch (const platform::interrupts::Interrupted &) {
        job.escaped = std::current_exception(); // the pack stops here
    } catch (const db::DbError &e) {
        line.status = PackLine::Status::Failed;
        line.message = db::userText(e);
    } catch (const std::exception &e) {
        line.status = PackLine::Status::Failed;
        line.message = exceptionText(e);
    } catch (...) {
        job.escaped = std::current_exception();
    }
    line.answers = messenger.asked;
    job.told = std::move(messenger.told);
}

// Wakes the caller's thread when a worker has ended a job. On the program's main thread the
// caller waits in an event loop of its own, so windows keep painting and a Cancel button can
// be pressed; on any other thread it simply sleeps.
class CallerWait
{
public:
    CallerWait()
    {
        const QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread()) {
            m_relay = std::make_unique<QObject>();
            m_loop = std::make_unique<QEventLoop>();
        }
    }
    // From a worker.
    void wake()
    {
        {
            std::lock_guard lock(m_mutex);
            m_woken = true;
        }
        m_condition.notify_all();
        if (m_relay)
            QMetaObject::invokeMethod(
                m_relay.get(), [this] { m_loop->quit(); }, Qt::QueuedConnection);
    }
    // Returns once wake() was called since the last return (or spuriously: the caller looks
    // again at what it waits for).
    void wait()
    {
        if (m_relay) {
            {
                std::lock_guard lock(m_mutex);
                if (std::exchange(m_woken, false))
                    return;
            }
            m_loop->exec();
            std::lock_guard lock(m_mutex);
            m_woken = false;
            return;
        }
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return m_woken; });
        m_woken = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_woken = false;
    // The main thread only: what a worker's wake-up is posted to, and the loop it ends.
    std::unique_ptr<QObject> m_relay;
    std::unique_ptr<QEventLoop> m_loop;
};

// The workers of one pack: each takes the next job handed to it, on its own connection (or on
// the caller's, lent, when there is only one worker and no way to open another).
class Workers
{
public:
    Workers(
        int count, const PackRun &run, const QDir &dir, db::Connection &lent, CallerWait &caller)
        : m_run(run)
        , m_dir(dir)
        , m_caller(caller)
    {
        for (int i = 0; i < count; ++i) {
            db::Connection *shared = run.openConnection ? nullptr : &lent;
            QThread *t = QThread::create([this, shared] { work(shared); });
            t->setObjectName(QStringLiteral("annexPack%1").arg(i + 1));
            m_threads.emplace_back(t);
            t->start();
        }
    }
    // No job is handed out any more; the running ones end, then the threads.
    ~Workers()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_condition.notify_all();
        for (auto &t : m_threads)
            t->wait();
    }
    void start(Job *job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_waiting.push_back(job);
        }
        m_condition.notify_one();
    }
    // The jobs ended since the last call.
    std::vector<Job *> ended()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_ended, {});
    }

private:
    void work(db::Connection *shared)
    {
        // Fonts and their measures of this thread's own, let go before the thread ends.
        report::LayoutThread layout;
        db::Connection own;
        for (;;) {
            Job *job = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_condition.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
                if (m_waiting.empty())
                    break;
                job = m_waiting.front();
                m_waiting.pop_front();
            }
            db::Connection *connection = shared;
            if (!connection) {
                try {
                    if (!own.isOpen())
                        own = m_run.openConnection();
                    connection = &own;
                } catch (const db::DbError &e) {
                    job->line.status = PackLine::Status::Failed;
                    job->line.message = db::userText(e);
                } catch (...) {
                    job->escaped = std::current_exception();
                }
            }
            if (connection)
                runJob(*job, *connection, m_run, m_dir);
            // The annex's pages and rows are gone: their memory goes back before the next.
            platform::releaseFreeMemory();
            {
                std::lock_guard lock(m_mutex);
                m_ended.push_back(job);
            }
            m_caller.wake();
        }
    }

    const PackRun &m_run;
    const QDir &m_dir;
    CallerWait &m_caller;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<Job *> m_waiting;
    std::vector<Job *> m_ended;
    bool m_closing = false;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

// Why the pack cannot write into `folder` (made when missing); empty when it can.
QString unwritableFolder(const QString &folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || (!dir.exists() && !QDir().mkpath(folder)))
        return QStringLiteral("Não é possível criar a pasta: %1")
            .arg(QDir::toNativeSeparators(folder));
    QTemporaryFile probe(dir.filePath(QStringLiteral(".mirax-pack-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("Não é possível gravar na pasta: %1")
            .arg(QDir::toNativeSeparators(dir.absolutePath()));
    return {};
}

// Each catalogue row's line, and a job for every annex the pack writes, an annex that writes
// to the database first; a row with nothing to write is done at once with its message.
std::vector<std::unique_ptr<Job>> packJobs(const std::vector<CatalogueRow> &rows,
    const std::vector<AnnexEntry> &entries, const PackRun &run, std::vector<PackLine> &lines,
    std::vector<bool> &done)
{
    std::vector<std::unique_ptr<Job>> jobs;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CatalogueRow &r = rows[i];
        PackLine &line = lines[i];
        line.anexo = r.anexo;
        line.numeral = r.numeral;
        const AnnexEntry *entry = nullptr;
        if (r.kind == CatalogueRow::Kind::Dialog || r.kind == CatalogueRow::Kind::PrintNow)
            entry = entryOf(entries, r.numeral);
        if (!entry) {
            line.status = PackLine::Status::NotAvailable;
            line.message = r.message.isEmpty() ? inDevelopmentText() : r.message;
            done[i] = true;
            continue;
        }
        auto job = std::make_unique<Job>();
        job->row = i;
        job->entry = entry;
        job->options = run.options.contains(entry->numeral) ? run.options.value(entry->numeral)
                                                            : entry->defaultOptions();
        job->line = line;
        jobs.push_back(std::move(job));
    }
    std::stable_partition(jobs.begin(), jobs.end(),
        [](const std::unique_ptr<Job> &j) { return j->entry->writesDatabase; });
    return jobs;
}

} // namespace

PackResult writeAnnexPack(
    db::Connection &connection, const PackRun &run, const std::vector<AnnexEntry> &entries)
{
    PackResult result;
    // The folder first: when it cannot be written there is no point in computing anything.
    const QDir dir(run.folder);
    result.folderError = unwritableFolder(run.folder);
    if (!result.folderError.isEmpty())
        return result;

    // Every row's line; the annexes' jobs, an annex that writes to the database first.
    const auto &rows = catalogueRows();
    std::vector<PackLine> lines(rows.size());
    std::vector<bool> done(rows.size(), false);
    std::vector<std::unique_ptr<Job>> jobs = packJobs(rows, entries, run, lines, done);
    const int total = int(jobs.size());

    // The lines go out in catalogue order, each with what its annex told.
    size_t next = 0;
    std::vector<const Job *> jobOfRow(rows.size(), nullptr);
    for (const auto &j : jobs)
        jobOfRow[j->row] = j.get();
    const auto tell = [&](size_t i) {
        if (jobOfRow[i] && run.messages)
            for (const Told &t : jobOfRow[i]->told)
                run.messages->show(t.title, t.text, t.icon);
        if (run.onLine)
            run.onLine(lines[i]);
        result.lines.push_back(lines[i]);
    };
    const auto tellReady = [&] {
        for (; next < rows.size() && done[next]; ++next)
            tell(next);
    };

    // The faces are known to the font database before any worker lays out a page.
    report::ensureReportFonts();
    CallerWait caller;
    std::exception_ptr escaped;
    {
        const int count = run.openConnection ? packWorkers(run.workers, total) : 1;
        Workers workers(count, run, dir, connection, caller);
        size_t started = 0;
        int running = 0;
        int ended = 0;
        bool writerRunning = false;
        bool stop = false;
        for (;;) {
            for (Job *job : workers.ended()) {
                --running;
                ++ended;
                if (job->entry->writesDatabase)
                    writerRunning = false;
                if (job->escaped) {
                    escaped = job->escaped;
                    stop = true;
                    continue;
                }
                lines[job->row] = job->line;
                done[job->row] = true;
                if (run.afterAnnex)
                    run.afterAnnex(ended, total);
            }
            if (!escaped)
                tellReady();
            // An annex that writes runs alone; the others as many at once as there are workers.
            while (!stop && started < jobs.size() && !writerRunning && running < count
                && (running == 0 || !jobs[started]->entry->writesDatabase)) {
                Job *job = jobs[started].get();
                if (run.beforeAnnex && !run.beforeAnnex(ended, total, rows[job->row].anexo)) {
                    stop = true;
                    result.cancelled = true;
                    break;
                }
                ++started;
                ++running;
                writerRunning = job->entry->writesDatabase;
                workers.start(job);
            }
            if (running == 0)
                break;
            caller.wait();
        }
    }
    if (escaped)
        std::rethrow_exception(escaped);
    if (result.cancelled) {
        // The annexes that ended after the first one left out are listed all the same.
        for (size_t i = next; i < rows.size(); ++i)
            if (done[i] && jobOfRow[i])
                tell(i);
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
