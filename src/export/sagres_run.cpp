#include "export/sagres_run.h"

#include "base/period.h"
#include "base/settings.h"
#include "export/field_format.h"
#include "export/sagres_check.h"
#include "export/sagres_publish.h"
#include "export/setup_messages.h"
#include "platform/files.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <optional>

namespace mirax::sagres {

// Thrown by a writer to abandon the run (missing relationship of files 8, 9, 10).
struct RelationshipStop
{
    QString message;
};

namespace {

const QString kAtencao = QStringLiteral("Atenção");
// Added to the message of every ending that publishes nothing.
const QString kNothingChanged = QStringLiteral("Nenhum arquivo foi alterado na pasta de destino.");

QString withSeparator(const QString &folder)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QLatin1Char('/');
}

bool isDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The UG code is a CODAUDESP, an integer code: 1 to 10 ASCII digits.
bool isUgCode(const QString &ug)
{
    return !ug.isEmpty() && ug.size() <= 10 && isDigits(ug);
}

// The header of the submission: the secretary, the act that names them, the entity and the
// unit, each filled in.
std::optional<Refusal> headerRefusal(const RunInput &input)
{
    if (input.nome.trimmed().isEmpty())
        return Refusal {kAtencao,
            QStringLiteral("O Nome do Secretário Responsável não Pode Ficar Vázio!"),
            MessageIcon::Information, FocusField::Nome};
    if (input.cpf.trimmed().isEmpty())
        return Refusal {kAtencao,
            QStringLiteral("O CPF do Secretário Responsável não Pode Ficar Vázio!"),
            MessageIcon::Information, FocusField::Cpf};
    if (input.ato.trimmed().isEmpty())
        return Refusal {kAtencao,
            QStringLiteral("Tipo de Ato  Juridico que nomeia o Secretario,\rNão "
                           "Pode Ficar Vázio!"),
            MessageIcon::Information, FocusField::Ato};
    if (input.empresa.trimmed().isEmpty())
        return Refusal {kAtencao, QStringLiteral("Entidade Contábil,\rNão Pode Ficar Vázio!"),
            MessageIcon::Information, FocusField::Empresa};

    // The UG code begins every file name: it must be a code, never a path.
    if (!isUgCode(input.unidade.trimmed()))
        return Refusal {kAtencao, QStringLiteral("A Unidade Gestora deve conter apenas números!"),
            MessageIcon::Warning, FocusField::Unidade};
    return std::nullopt;
}

// The folder the files go to: given, a folder, writable.
std::optional<Refusal> folderRefusal(const QString &caminho)
{
    if (caminho.isEmpty())
        return Refusal {kAtencao, QStringLiteral("Informe a Pasta Onde Serão Salvos os Arquivos!"),
            MessageIcon::Warning, FocusField::Caminho};
    const QFileInfo folderInfo(withSeparator(caminho));
    if (!folderInfo.exists() || !folderInfo.isDir())
        return Refusal {kAtencao,
            QStringLiteral("A Pasta \"") + caminho + QStringLiteral("\" Não Foi Encontrada!"),
            MessageIcon::Warning, FocusField::Caminho};
    if (!folderInfo.isWritable())
        return Refusal {kAtencao,
            QStringLiteral("Não é Possível Gravar na Pasta \"") + caminho + QStringLiteral("\"!"),
            MessageIcon::Warning, FocusField::Caminho};
    return std::nullopt;
}

// A cheque not split over its commitments cannot be sent as payments.
std::optional<Refusal> unsplitPaymentRefusal(db::Transaction &tx, const Period &period)
{
    if (period.hasDates()) {
        const auto unsplit = tx.queryOne(
            QStringLiteral("SELECT ORDPAG.ORDPG FROM ORDPAG  INNER JOIN RATEIO_PAGAMENTO RP ON "
                           "RP.ORDPG=ORDPAG.ORDPG WHERE ID IS NULL AND ORDPAG.COMP='S' AND  "
                           "ORDPAG.DTPAG>=? AND  ORDPAG.DTPAG<=?"),
            {period.first(), period.last()});
        if (unsplit)
            return Refusal {QStringLiteral("Lançamento interrompido!!!"),
                QStringLiteral("Foram encontrados alguns pagamentos sem especificação do empenho!\r"
                               "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de "
                               "pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\""),
                MessageIcon::Warning, FocusField::None};
    }
    return std::nullopt;
}

} // namespace

QString sizeText(qint64 bytes)
{
    // bytes / 1024 rounded to 2 decimals, shown as the general number format does: no
    // trailing zeros, decimal comma, no thousands separator.
    const qint64 hundredths = (bytes * 100 + 512) / 1024;
    QString text = QString::number(hundredths / 100);
    const int frac = int(hundredths % 100);
    if (frac != 0) {
        QString f = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
        if (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        text += QLatin1Char(',') + f;
    }
    return text + QStringLiteral(" Kb");
}

qint64 ContaLinhas(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 lines = 0;
    bool pending = false; // characters after the last line end
    char buf[65536];
    char prev = 0;
    for (;;) {
        const qint64 n = file.read(buf, sizeof buf);
        if (n <= 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == '\n') {
                if (prev != '\r')
                    ++lines;
                pending = false;
            } else if (c == '\r') {
                ++lines;
                pending = false;
            } else {
                pending = true;
            }
            prev = c;
        }
    }
    return lines + (pending ? 1 : 0);
}

// The run's services for one file.
class RunFileContext : public FileContext
{
public:
    RunFileContext(SagresRun &run, db::Transaction &tx, const FileEntry &entry,
        platform::OutputFile &file, RunObserver &observer)
        : m_run(run)
        , m_tx(tx)
        , m_spec(entry)
        , m_file(file)
        , m_observer(observer)
    {
    }

    const RunValues &run() const override { return m_run.m_values; }
    db::Transaction &transaction() override { return m_tx; }

    void setRowCount(int count) override
    {
        m_done = 0;
        rowsEnded(count);
        m_observer.rowsFound(std::max(count, 0));
    }

    void rowsStreaming() override
    {
        m_done = 0;
        m_observer.rowsStreaming();
    }

    // "No data" is known once the result has been read to its end.
    void rowsEnded(int count) override
    {
        if (count <= 0)
            status = FileStatus::NoData;
        else
            m_run.m_dataFound = true;
    }

    void rowDone() override { m_observer.rowProgress(++m_done); }

    void writeRecord(const Record &record) override
    {
        QByteArray bytes = record.bytes();
        if (m_spec.recordWidth > 0 && bytes.size() != m_spec.recordWidth)
            throw std::runtime_error(
                QStringLiteral("Falha interna: o registro %1 do arquivo \"%2\" tem %3 bytes, o "
                               "leiaute pede %4.")
                    .arg(records + 1)
                    .arg(m_spec.fileName)
                    .arg(bytes.size())
                    .arg(m_spec.recordWidth)
                    .toStdString());
        if (m_spec.lineEnd == LineEnd::CrLf)
            bytes.append("\r\n", 2);
        if (!m_file.append(bytes))
            throw std::runtime_error(m_file.errorMessage().toStdString());
        ++records;
        m_observer.recordWritten(records);
    }

    void problem(const QString &problemText, const QString &solutionText) override
    {
        m_run.escreveErro(problemText, QStringLiteral("P"));
        m_run.escreveErro(solutionText, QStringLiteral("S"));
        status = FileStatus::Errors;
        m_observer.problemLogged(problemText, solutionText);
    }

    [[noreturn]] void stopForMissingRelationship(const QString &message) override
    {
        throw RelationshipStop {message};
    }

    FileStatus status = FileStatus::Success;
    int records = 0;

private:
    SagresRun &m_run;
    db::Transaction &m_tx;
    const FileEntry &m_spec;
    platform::OutputFile &m_file;
    RunObserver &m_observer;
    int m_done = 0;
};

SagresRun::SagresRun(
    db::Connection &connection, Messenger &messenger, RunObserver *observer, FileTable table)
    : m_connection(connection)
    , m_messenger(messenger)
    , m_observer(observer ? observer : &m_nullObserver)
    , m_table(std::move(table))
{
}

SagresRun::~SagresRun() = default;

void SagresRun::appendLog(const QStringList &lines)
{
    m_log += lines;
    m_observer->logAppended(lines);
}

void SagresRun::escreveErro(const QString &text, const QString &kind)
{
    if (kind == QLatin1String("P")) {
        appendLog({QString::fromLatin1(kProblemLine), text});
    } else if (kind == QLatin1String("S")) {
        appendLog({QString::fromLatin1(kSolutionLine), text, QString::fromLatin1(kSolutionEndLine),
            QString()});
    }
    m_errorFlag = true;
}

RunResult SagresRun::run(const RunInput &input)
{
    m_result = RunResult();
    clearForRun();
    std::optional<db::Transaction> tx;
    std::optional<StagingFolder> staging;
    try {
        if (const std::optional<Refusal> refusal = checkPreconditions(input, tx)) {
            m_messenger.show(refusal->title, refusal->text, refusal->icon);
            m_result.focus = refusal->focus;
            return finish(RunOutcome::Refused);
        }
        m_observer->started();
        saveHeader(input);
        appendLog({QString::fromLatin1(kLogHeaderLine), QString()});
        m_observer->fileCount(m_table.size());
        if (m_cancel.load())
            return cancelled();
        if (!journalReachesTheMonth(*tx))
            return finish(RunOutcome::Refused);

        // The files go beside the folder the original would create, named after the prefix;
        // no such empty folder is made. They are written into a staging folder of this run and
        // replace the earlier set only when every one of them is written and checked.
        staging.emplace(m_values.outputFolder, m_values.filePrefix());
        for (const FileEntry &entry : m_table.files()) {
            writeFile(entry, *tx, staging->path());
            if (m_cancel.load()) {
                staging.reset();
                return cancelled();
            }
        }
        if (m_cancel.load()) {
            staging.reset();
            return cancelled();
        }
        checkAndPublish(*staging);
        return finish(announceEnd());
    } catch (const RelationshipStop &stop) {
        staging.reset(); // nothing of this run is published
        m_messenger.info(QStringLiteral("ATENÇÃO"), stop.message);
        m_log.clear();
        m_errorFlag = false;
        m_result.files.clear();
        m_observer->cleared();
        return finish(RunOutcome::RelationshipStop);
    } catch (const db::DbError &e) {
        m_result.errorMessage = db::userText(e);
    } catch (const PublishError &e) {
        // The folder's state is told in the message itself: part of it may have changed.
        m_result.errorMessage = QString::fromUtf8(e.what());
        staging.reset();
        m_messenger.error(QStringLiteral("TCE-PI"), m_result.errorMessage);
        return finish(RunOutcome::Failed);
    } catch (const std::exception &e) {
        m_result.errorMessage = QString::fromUtf8(e.what());
    }
    // A publish stopped half way is finished by the next run; before it, nothing was touched.
    const bool journaled = staging && staging->journaled();
    staging.reset();
    m_messenger.error(QStringLiteral("TCE-PI"),
        m_result.errorMessage + QLatin1Char('\r')
            + (journaled ? QStringLiteral("Os arquivos serão completados na próxima "
                                          "geração ou pelo comando check.")
                         : kNothingChanged));
    return finish(RunOutcome::Failed);
}

void SagresRun::clearForRun()
{
    m_log.clear();
    m_errorFlag = false;
    m_dataFound = false;
    m_values = RunValues();
    m_observer->cleared();
}

RunResult SagresRun::finish(RunOutcome outcome)
{
    m_cancel.store(false); // Parar starts false in the next run
    m_result.outcome = outcome;
    m_result.errorFlag = m_errorFlag;
    m_result.dataFound = m_dataFound;
    m_observer->finished(m_result);
    return m_result;
}

RunResult SagresRun::cancelled()
{
    m_messenger.info(kAtencao, QStringLiteral("Operação Cancelada!!\r") + kNothingChanged);
    return finish(RunOutcome::Cancelled);
}

std::optional<Refusal> SagresRun::checkPreconditions(
    const RunInput &input, std::optional<db::Transaction> &tx)
{
    if (input.month < 1 || input.month > 12)
        return Refusal {kAtencao, QStringLiteral("Escolha o Mês de Referência !"),
            MessageIcon::Information, FocusField::Month};

    // A MIRAXPARAM.ini that cannot be read is said so, not taken for one without the codes.
    {
        IniText text;
        QString why;
        if (!MiraxParam(input.dataFolder).ini().read(&text, &why))
            return Refusal {kAtencao,
                QStringLiteral("Não foi possível ler os parâmetros de transferência (SAGRES): ")
                    + why,
                MessageIcon::Warning, FocusField::None};
    }
    // The extra-budget files cannot tell the Câmara's transfers without the two codes.
    const TransferParams transfer = MiraxParam(input.dataFolder).readTransfer();
    if (transfer.camDepExtra.trimmed().isEmpty())
        return Refusal {
            kAtencao, missingDespesaExtraText(), MessageIcon::Warning, FocusField::None};
    if (transfer.camRecExtra.trimmed().isEmpty())
        return Refusal {
            kAtencao, missingReceitaExtraText(), MessageIcon::Warning, FocusField::None};

    const Period period = periodFor(input.month, input.exercise);

    // From here on every statement reads one snapshot.
    tx.emplace(m_connection.begin(db::TxOptions::snapshotReadOnly()));
    if (auto refusal = unsplitPaymentRefusal(*tx, period))
        return refusal;

    const Refusal badExercise {kAtencao,
        QStringLiteral("O Exercício (") + input.exercise + QStringLiteral(") não é Válido!"),
        MessageIcon::Information, FocusField::None};
    // The exercise is written into every record and every file name: four digits.
    if (input.exercise.size() != 4 || !isDigits(input.exercise) || !period.hasDates())
        return badExercise;

    if (auto refusal = headerRefusal(input))
        return refusal;
    const QString ug = input.unidade.trimmed();

    // Refusals of our own: a folder the files cannot go to, an entity that does not exist.
    const QString caminho = input.caminho.trimmed();
    if (auto refusal = folderRefusal(caminho))
        return refusal;
    const QString folder = withSeparator(caminho);

    RunValues v = RunValues::forPeriod(period);
    v.ug = ug;
    v.outputFolder = folder;
    // No final path may be a folder.
    const QString filePrefix = v.filePrefix();
    if (!isNameComponent(filePrefix))
        return badExercise;
    for (const FileEntry &entry : m_table.files()) {
        const QString finalPath = folder + filePrefix + entry.fileName;
        if (QFileInfo(finalPath).isDir())
            return Refusal {kAtencao,
                QStringLiteral("\"") + QDir::toNativeSeparators(finalPath)
                    + QStringLiteral("\" é uma pasta: o arquivo não pode ser "
                                     "gravado!"),
                MessageIcon::Warning, FocusField::Caminho};
    }

    bool isNumber = false;
    const int entityNumber = input.empresa.trimmed().toInt(&isNumber);
    if (!input.consolidated) {
        const bool exists = isNumber
            && tx->queryOne(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = ?"),
                     {entityNumber})
                   .has_value();
        if (!exists)
            return Refusal {kAtencao,
                QStringLiteral("Entidade Contábil (") + input.empresa.trimmed()
                    + QStringLiteral(") não Encontrada!"),
                MessageIcon::Warning, FocusField::Empresa};
    }

    v.entityNumber = isNumber ? entityNumber : 0;
    v.secretaryName = input.nome;
    v.cpf = input.cpf;
    v.actText = input.ato;
    v.camDepExtra = transfer.camDepExtra.trimmed();
    v.camRecExtra = transfer.camRecExtra.trimmed();
    v.enteTrans = transfer.enteTrans;
    v.skipInitial = input.skipInitial;
    v.consolidated = input.consolidated;
    v.fullChart = input.fullChart;
    m_values = v;
    return std::nullopt;
}

void SagresRun::saveHeader(const RunInput &input)
{
    // The page shows these fields again next time; the command line leaves them alone.
    if (!input.saveHeader)
        return;
    SagresHeader header;
    header.nome = input.nome;
    header.cpf = input.cpf;
    header.tipo = input.ato;
    header.caminho = input.caminho;
    header.unidade = input.unidade;
    // A failed write of remembered fields never stops the run.
    MiraxParam(input.dataFolder).writeHeader(header);
}

bool SagresRun::journalReachesTheMonth(db::Transaction &tx)
{
    // The files of a month the journal has not reached would describe half a month. Only
    // month numbers are compared: a database holds one exercise.
    const auto last = tx.queryOne(QStringLiteral("SELECT MAX(DATAE) AS \"DATA\" FROM CONDIA"));
    const QDate date = last ? last->date(0) : db::zeroDate();
    if (date.isValid() && date != db::zeroDate() && date.month() >= m_values.end.month())
        return true;
    m_messenger.show(QStringLiteral("TCE-PI"),
        QStringLiteral("A data final informada para calculo do relatório é maior que a ultima "
                       "data encontrada nos \rlançamentos do Diário, essea arquivos só poderam "
                       "ser gerados no período informado após \refetuar os lançamentos de rotina "
                       "para o mesmo período!"),
        MessageIcon::None);
    return false;
}

void SagresRun::writeFile(const FileEntry &entry, db::Transaction &tx, const QString &folder)
{
    FileResult fr;
    fr.number = entry.number;
    fr.listName = m_values.filePrefix() + entry.fileName;
    fr.path = folder + fr.listName;
    m_result.files.push_back(fr);
    m_observer->fileStarted(entry.number, fr.listName, entry.caption);

    platform::OutputFile file(fr.path);
    // Errors name the file the user will look for, not the staged one.
    file.setShownPath(m_values.outputFolder + fr.listName);
    if (!file.create())
        throw std::runtime_error(file.errorMessage().toStdString());

    RunFileContext ctx(*this, tx, entry, file, *m_observer);
    if (entry.skip == SkipRule::InitialFiles && m_values.skipInitial)
        ctx.status = FileStatus::NoData; // chINICIAL: the file stays empty, no query runs
    else if (entry.write)
        entry.write(ctx);
    else
        ctx.setRowCount(0);
    // Put on the disk with the rest of the set when it is published.
    if (!file.close(platform::OutputFile::Sync::Later))
        throw std::runtime_error(file.errorMessage().toStdString());

    // ESCREVE_ESTATUS (name, code): an empty file shows no lines, date or size.
    FileResult &done = m_result.files.back();
    done.status = ctx.status;
    if (ctx.status == FileStatus::NoData) {
        done.image = 3;
    } else {
        const qint64 lines = ContaLinhas(fr.path);
        if (lines < 1) {
            done.image = 3;
        } else {
            done.image = int(ctx.status);
            done.lines = lines;
            done.date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
            const QFileInfo info(fr.path);
            done.bytes = info.exists() ? info.size() : 0;
            done.size = info.exists() ? sizeText(done.bytes) : QStringLiteral("1 Kb");
        }
    }
    const int filesDone = int(m_result.files.size());
    m_observer->fileFinished(done, filesDone);
    if (m_testHook)
        m_testHook(TestPoint::FileWritten, filesDone);
}

void SagresRun::checkAndPublish(StagingFolder &staging)
{
    // The staged set read back against the layouts: a file that does not hold is a fault of
    // ours and goes nowhere.
    const QString prefix = m_values.filePrefix();
    QStringList names;
    for (const FileEntry &entry : m_table.files()) {
        const QString name = prefix + entry.fileName;
        names << name;
        if (entry.recordWidth <= 0)
            continue;
        RecordLayout layout;
        layout.number = entry.number;
        layout.fileName = entry.fileName;
        layout.width = entry.recordWidth;
        layout.lineEnd = entry.lineEnd;
        const FileCheck check = checkFile(staging.path() + name, layout);
        if (!check.ok)
            throw std::runtime_error(
                QStringLiteral("Falha interna: o arquivo \"%1\" não segue o leiaute (%2).")
                    .arg(name, check.fault)
                    .toStdString());
    }
    staging.publish(names, [&](int renamed) {
        if (m_testHook)
            m_testHook(TestPoint::Renamed, renamed);
    });
    for (FileResult &fr : m_result.files)
        fr.path = m_values.outputFolder + fr.listName;
}

RunOutcome SagresRun::announceEnd()
{
    appendLog({QString::fromLatin1(kEndLine)});
    if (m_errorFlag) {
        m_messenger.warning(kAtencao,
            QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!"));
        return RunOutcome::CompletedWithErrors;
    }
    if (m_dataFound) {
        m_messenger.info(kAtencao, QStringLiteral("Arquivos Gerados Com Sucesso!"));
        return RunOutcome::Completed;
    }
    m_messenger.info(kAtencao, QStringLiteral("Nenhum Arquivo para Ser Exportado....!"));
    return RunOutcome::NothingExported;
}

} // namespace mirax::sagres
