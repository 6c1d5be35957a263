#include "export/sagres_run.h"

#include "app/period.h"
#include "app/posix_file.h"
#include "app/settings.h"
#include "export/field_format.h"
#include "export/sagres_check.h"
#include "export/sagres_publish.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <optional>

namespace mirax::sagres {

namespace {

const QString kAtencao = QStringLiteral("Atenção");
// Added to the message of every ending that publishes nothing.
const QString kNothingChanged = QStringLiteral("Nenhum arquivo foi alterado na pasta de destino.");

// Thrown by a writer to abandon the run (missing relationship of files 8, 9, 10).
struct RelationshipStop
{
    QString message;
};

// A refused precondition.
struct Refusal
{
    QString title;
    QString text;
    MessageIcon icon;
    FocusField focus;
};

QString withSeparator(const QString &folder)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QLatin1Char('/');
}

// The UG code is a CODAUDESP, an integer code: 1 to 10 ASCII digits.
bool isUgCode(const QString &ug)
{
    if (ug.isEmpty() || ug.size() > 10)
        return false;
    for (QChar c : ug) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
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
    RunFileContext(SagresRun &run, db::Transaction &tx, const FileEntry &entry, PosixFile &file,
        RunObserver &observer)
        : m_run(run)
        , m_tx(tx)
        , m_spec(entry)
        , m_file(file)
        , m_observer(observer)
    {}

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
        throw RelationshipStop{message};
    }

    FileStatus status = FileStatus::Success;
    int records = 0;

private:
    SagresRun &m_run;
    db::Transaction &m_tx;
    const FileEntry &m_spec;
    PosixFile &m_file;
    RunObserver &m_observer;
    int m_done = 0;
};

SagresRun::SagresRun(db::Connection &connection, Messenger &messenger, RunObserver *observer,
                     FileTable table)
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
    RunResult result;
    RunObserver &obs = *m_observer;

    // Step 1.
    m_log.clear();
    m_errorFlag = false;
    m_dataFound = false;
    m_values = RunValues();
    obs.cleared();

    auto finish = [&](RunOutcome outcome) {
        m_cancel.store(false); // Parar starts false in the next run
        result.outcome = outcome;
        result.errorFlag = m_errorFlag;
        result.dataFound = m_dataFound;
        obs.finished(result);
        return result;
    };
    auto refuse = [&](const Refusal &r) {
        m_messenger.show(r.title, r.text, r.icon);
        result.focus = r.focus;
        return finish(RunOutcome::Refused);
    };

    std::optional<db::Transaction> tx;
    std::optional<StagingFolder> staging;
    try {
        // Step 2.
        if (input.month < 1 || input.month > 12)
            return refuse({kAtencao, QStringLiteral("Escolha o Mês de Referência !"),
                           MessageIcon::Information, FocusField::Month});

        const MiraxParam param(input.dataFolder);
        const TransferParams transfer = param.readTransfer();
        const QString tail = QStringLiteral(
            " para Transferência da Câmara\r\rPara isso Utilize o Menu:\r   >Parâmetros de "
            "Configuração\r   >    >Parâmetros de Transferência (SAGRES)");
        // Steps 3 and 4.
        if (transfer.camDepExtra.trimmed().isEmpty())
            return refuse({kAtencao,
                           QStringLiteral("Antes de Relacionar as Despesa-Extra Orçamentárias\"\r"
                                          "Informe a Despesa Usada")
                               + tail,
                           MessageIcon::Warning, FocusField::None});
        if (transfer.camRecExtra.trimmed().isEmpty())
            return refuse({kAtencao,
                           QStringLiteral("Antes de Relacionar as Receitas-Extra Orçamentárias\"\r"
                                          "Informe a Receita Usada")
                               + tail,
                           MessageIcon::Warning, FocusField::None});

        // The run's own period, from the month it was given.
        const Period period = periodFor(input.month, input.exercise);

        // Step 5: from here on every statement reads one snapshot.
        tx.emplace(m_connection.begin(db::TxOptions::snapshotReadOnly()));
        if (period.DtIni.isValid()) {
            const auto unsplit = tx->queryOne(
                QStringLiteral("SELECT ORDPAG.ORDPG FROM ORDPAG  INNER JOIN RATEIO_PAGAMENTO RP ON "
                               "RP.ORDPG=ORDPAG.ORDPG WHERE ID IS NULL AND ORDPAG.COMP='S' AND  "
                               "ORDPAG.DTPAG>=? AND  ORDPAG.DTPAG<=?"),
                {QDate(period.DtFim.year(), input.month, 1), period.DtFim});
            if (unsplit)
                return refuse(
                    {QStringLiteral("Lançamento interrompido!!!"),
                     QStringLiteral(
                         "Foram encontrados alguns pagamentos sem especificação do empenho!\r"
                         "Entre no módulo contas, no menu \"Conta Corrente\" - \"6-Ordem de "
                         "pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\""),
                     MessageIcon::Warning, FocusField::None});
        }

        // Step 6.
        if (input.exercise.size() != 4 || !period.DtIni.isValid())
            return refuse({kAtencao,
                           QStringLiteral("O Exercício (") + input.exercise
                               + QStringLiteral(") não é Válido!"),
                           MessageIcon::Information, FocusField::None});

        // Step 7.
        if (input.nome.trimmed().isEmpty())
            return refuse({kAtencao,
                           QStringLiteral("O Nome do Secretário Responsável não Pode Ficar Vázio!"),
                           MessageIcon::Information, FocusField::Nome});
        if (input.cpf.trimmed().isEmpty())
            return refuse({kAtencao,
                           QStringLiteral("O CPF do Secretário Responsável não Pode Ficar Vázio!"),
                           MessageIcon::Information, FocusField::Cpf});
        if (input.ato.trimmed().isEmpty())
            return refuse({kAtencao,
                           QStringLiteral("Tipo de Ato  Juridico que nomeia o Secretario,\rNão "
                                          "Pode Ficar Vázio!"),
                           MessageIcon::Information, FocusField::Ato});
        if (input.empresa.trimmed().isEmpty())
            return refuse({kAtencao, QStringLiteral("Entidade Contábil,\rNão Pode Ficar Vázio!"),
                           MessageIcon::Information, FocusField::Empresa});

        // The UG code begins every file name: it must be a code, never a path.
        const QString ug = input.unidade.trimmed();
        if (!isUgCode(ug))
            return refuse(
                {kAtencao, QStringLiteral("A Unidade Gestora deve conter apenas números!"),
                    MessageIcon::Warning, FocusField::Unidade});

        // Refusals of our own: a folder the files cannot go to, an entity that does not exist.
        const QString caminho = input.caminho.trimmed();
        if (caminho.isEmpty())
            return refuse({kAtencao,
                           QStringLiteral("Informe a Pasta Onde Serão Salvos os Arquivos!"),
                           MessageIcon::Warning, FocusField::Caminho});
        const QString folder = withSeparator(caminho);
        const QFileInfo folderInfo(folder);
        if (!folderInfo.exists() || !folderInfo.isDir())
            return refuse({kAtencao,
                           QStringLiteral("A Pasta \"") + caminho
                               + QStringLiteral("\" Não Foi Encontrada!"),
                           MessageIcon::Warning, FocusField::Caminho});
        if (!folderInfo.isWritable())
            return refuse({kAtencao,
                           QStringLiteral("Não é Possível Gravar na Pasta \"") + caminho
                               + QStringLiteral("\"!"),
                           MessageIcon::Warning, FocusField::Caminho});
        // Step 11's prefix, "201" + "032008"; no final path may be a folder.
        const QString filePrefix = ug + TiraPonto(period.sDtFim.mid(4, 7));
        if (!isNameComponent(filePrefix))
            return refuse({kAtencao,
                QStringLiteral("O Exercício (") + input.exercise
                    + QStringLiteral(") não é Válido!"),
                MessageIcon::Information, FocusField::None});
        for (const FileEntry &entry : m_table.files()) {
            const QString finalPath = folder + filePrefix + entry.fileName;
            if (QFileInfo(finalPath).isDir())
                return refuse({kAtencao,
                    QStringLiteral("\"") + QDir::toNativeSeparators(finalPath)
                        + QStringLiteral("\" é uma pasta: o arquivo não pode ser "
                                         "gravado!"),
                    MessageIcon::Warning, FocusField::Caminho});
        }
        int entityNumber = 0;
        {
            bool ok = false;
            entityNumber = input.empresa.trimmed().toInt(&ok);
            if (!input.consolidated) {
                const bool exists
                    = ok
                    && tx->queryOne(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = ?"),
                                    {entityNumber})
                           .has_value();
                if (!exists)
                    return refuse({kAtencao,
                                   QStringLiteral("Entidade Contábil (") + input.empresa.trimmed()
                                       + QStringLiteral(") não Encontrada!"),
                                   MessageIcon::Warning, FocusField::Empresa});
            }
            if (!ok)
                entityNumber = 0;
        }

        // Step 8.
        obs.started();

        // Step 9.
        if (input.saveHeader) {
            SagresHeader header;
            header.nome = input.nome;
            header.cpf = input.cpf;
            header.tipo = input.ato;
            header.caminho = input.caminho;
            header.unidade = input.unidade;
            param.writeHeader(header); // a failed write of remembered fields never stops the run
        }

        RunValues &v = m_values;
        v.sDtIni = period.sDtIni;
        v.sDtFim = period.sDtFim;
        v.start = QDate(period.DtFim.year(), input.month, 1);
        v.end = period.DtFim;
        v.mm = period.mm;
        v.month = input.month;
        v.exercise = input.exercise;
        v.entity = input.empresa;
        v.entityNumber = entityNumber;
        v.ug = ug;
        v.outputFolder = folder;
        v.secretaryName = input.nome;
        v.cpf = input.cpf;
        v.actText = input.ato;
        v.camDepExtra = transfer.camDepExtra.trimmed();
        v.camRecExtra = transfer.camRecExtra.trimmed();
        v.enteTrans = transfer.enteTrans;
        v.skipInitial = input.skipInitial;
        v.consolidated = input.consolidated;
        v.fullChart = input.fullChart;

        // Step 10.
        appendLog({QString::fromLatin1(kLogHeaderLine), QString()});
        obs.fileCount(m_table.size());

        // Step 11: month and year from the period end literal, "'31.03.2008'" -> "032008".
        v.filePrefix = filePrefix;
        v.pathPrefix = v.outputFolder + v.filePrefix;
        if (m_cancel.load()) {
            m_messenger.info(kAtencao, QStringLiteral("Operação Cancelada!!\r") + kNothingChanged);
            return finish(RunOutcome::Cancelled);
        }

        // Step 12: the journal must reach the month.
        {
            const auto last = tx->queryOne(
                QStringLiteral("SELECT MAX(DATAE) AS \"DATA\" FROM CONDIA"));
            const QDate date = last ? last->date(0) : db::zeroDate();
            if (!date.isValid() || date == db::zeroDate() || date.month() < v.end.month()) {
                m_messenger.show(
                    QStringLiteral("TCE-PI"),
                    QStringLiteral(
                        "A data final informada para calculo do relatório é maior que a ultima "
                        "data encontrada nos \rlançamentos do Diário, essea arquivos só poderam "
                        "ser gerados no período informado após \refetuar os lançamentos de rotina "
                        "para o mesmo período!"),
                    MessageIcon::None);
                return finish(RunOutcome::Refused);
            }
        }

        // Step 13: the files go beside the folder the original would create; no empty folder
        // named after the prefix is made.

        // Step 14: the files, into a staging folder of this run; they replace the earlier
        // set only when every one of them is written and checked.
        staging.emplace(v.outputFolder, v.filePrefix);
        int filesDone = 0;
        for (const FileEntry &entry : m_table.files()) {
            FileResult fr;
            fr.number = entry.number;
            fr.listName = v.filePrefix + entry.fileName;
            fr.path = staging->path() + fr.listName;
            result.files.push_back(fr);
            obs.fileStarted(entry.number, fr.listName, entry.caption);

            PosixFile file(fr.path);
            if (!file.create())
                throw std::runtime_error(file.errorMessage().toStdString());

            RunFileContext ctx(*this, *tx, entry, file, obs);
            const bool skipped = entry.skip == SkipRule::InitialFiles && v.skipInitial;
            try {
                if (skipped)
                    ctx.status = FileStatus::NoData;
                else if (entry.write)
                    entry.write(ctx);
                else
                    ctx.setRowCount(0);
            } catch (const RelationshipStop &stop) {
                staging.reset(); // nothing of this run is published
                m_messenger.info(QStringLiteral("ATENÇÃO"), stop.message);
                m_log.clear();
                m_errorFlag = false;
                result.files.clear();
                obs.cleared();
                return finish(RunOutcome::RelationshipStop);
            }
            if (!file.close())
                throw std::runtime_error(file.errorMessage().toStdString());

            // ESCREVE_ESTATUS (name, code).
            FileResult &done = result.files.back();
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
            ++filesDone;
            obs.fileFinished(done, filesDone);
            if (m_testHook)
                m_testHook(TestPoint::FileWritten, filesDone);

            if (m_cancel.load()) {
                staging.reset();
                m_messenger.info(
                    kAtencao, QStringLiteral("Operação Cancelada!!\r") + kNothingChanged);
                return finish(RunOutcome::Cancelled);
            }
        }

        // End of the run.
        if (m_cancel.load()) {
            staging.reset();
            m_messenger.info(kAtencao, QStringLiteral("Operação Cancelada!!\r") + kNothingChanged);
            return finish(RunOutcome::Cancelled);
        }

        // The staged set read back against the layouts: a file that does not hold is a fault
        // of ours and goes nowhere.
        QStringList names;
        for (const FileEntry &entry : m_table.files()) {
            const QString name = v.filePrefix + entry.fileName;
            names << name;
            if (entry.recordWidth <= 0)
                continue;
            RecordLayout layout;
            layout.number = entry.number;
            layout.fileName = entry.fileName;
            layout.width = entry.recordWidth;
            layout.lineEnd = entry.lineEnd;
            const FileCheck check = checkFile(staging->path() + name, layout);
            if (!check.ok)
                throw std::runtime_error(
                    QStringLiteral("Falha interna: o arquivo \"%1\" não segue o leiaute (%2).")
                        .arg(name, check.fault)
                        .toStdString());
        }
        staging->publish(names, [&](int renamed) {
            if (m_testHook)
                m_testHook(TestPoint::Renamed, renamed);
        });
        for (FileResult &fr : result.files)
            fr.path = v.pathPrefix + fr.listName.mid(v.filePrefix.size());
        appendLog({QString::fromLatin1(kEndLine)});
        if (m_errorFlag) {
            m_messenger.warning(
                kAtencao,
                QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!"));
            return finish(RunOutcome::CompletedWithErrors);
        }
        if (m_dataFound) {
            m_messenger.info(kAtencao, QStringLiteral("Arquivos Gerados Com Sucesso!"));
            return finish(RunOutcome::Completed);
        }
        m_messenger.info(kAtencao, QStringLiteral("Nenhum Arquivo para Ser Exportado....!"));
        return finish(RunOutcome::NothingExported);
    } catch (const db::DbError &e) {
        result.errorMessage = e.message();
    } catch (const std::exception &e) {
        result.errorMessage = QString::fromUtf8(e.what());
    }
    // A publish stopped half way is finished by the next run; before it, nothing was touched.
    const bool journaled = staging && staging->journaled();
    staging.reset();
    m_messenger.error(QStringLiteral("TCE-PI"),
        result.errorMessage + QLatin1Char('\r')
            + (journaled ? QStringLiteral("Os arquivos serão completados na próxima "
                                          "geração ou pelo comando check.")
                         : kNothingChanged));
    return finish(RunOutcome::Failed);
}

} // namespace mirax::sagres
