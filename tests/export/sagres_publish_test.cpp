// A run reaches its folder whole or not at all: the earlier set survives every other ending
// byte for byte, a publish cut short is finished by the next run, the UG code never leaves
// the folder, control bytes never reach a record, and the check before hand-in reads a folder
// against the record layouts.
#include "sagres_fixture.h"

#include "export/sagres_check.h"
#include "export/sagres_layout.h"
#include "export/sagres_publish.h"
#include "platform/files.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <future>
#include <map>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace mirax;
using namespace mirax::sagres;
using mirax::test::SagresFixture;

namespace {

const QString kNothingChanged = QStringLiteral("Nenhum arquivo foi alterado na pasta de destino.");

// The hidden lock file a run leaves in the output folder on Windows, where a folder cannot be
// locked itself; it holds nothing and stays for the next run.
bool isFolderLock(const QString &folder, const QString &path)
{
    return QDir(folder).relativeFilePath(path) == QLatin1String(platform::kFolderLockName);
}

// Every file of a folder, hidden ones included, with its bytes (the folder's lock file aside).
std::map<QString, QByteArray> snapshot(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (isFolderLock(folder, path))
            continue;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

bool hasHidden(const QString &folder)
{
    QStringList hidden = QDir(folder)
                             .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                             .filter(QRegularExpression(QStringLiteral("^\\.")));
    hidden.removeAll(QLatin1String(platform::kFolderLockName));
    return !hidden.isEmpty();
}

struct Stop
{
};

} // namespace

TEST_F(SagresFixture, EveryEndingButSuccessLeavesTheEarlierSetUntouched)
{
    ASSERT_EQ(run(input(3)).outcome, RunOutcome::CompletedWithErrors);
    const auto earlier = snapshot(out.path());
    ASSERT_EQ(earlier.size(), 13u);
    ASSERT_FALSE(hasHidden(out.path()));
    // The books change: a new run would write other files.
    exec("INSERT INTO CADDECRETO (DECRETO, LEI, DTLAN) VALUES ('77', '9', '2008-03-20')");

    struct Case
    {
        const char *name;
        RunOutcome outcome;
        std::function<void(SagresRun &)> arm;
    };
    const std::vector<Case> cases = {
        {"cancelled at file 5", RunOutcome::Cancelled,
            [](SagresRun &r) {
                r.setTestHook([&r](SagresRun::TestPoint p, int n) {
                    if (p == SagresRun::TestPoint::FileWritten && n == 5)
                        r.requestCancel();
                });
            }},
        {"cancelled after the last file", RunOutcome::Cancelled,
            [](SagresRun &r) {
                r.setTestHook([&r](SagresRun::TestPoint p, int n) {
                    if (p == SagresRun::TestPoint::FileWritten && n == 13)
                        r.requestCancel();
                });
            }},
        {"failed after file 7", RunOutcome::Failed,
            [](SagresRun &r) {
                r.setTestHook([](SagresRun::TestPoint p, int n) {
                    if (p == SagresRun::TestPoint::FileWritten && n == 7)
                        throw std::runtime_error("disco removido");
                });
            }},
        {"relationship stop", RunOutcome::RelationshipStop,
            [this](SagresRun &) {
                exec("INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO_TCE, EXP_TCE, TOTOR) "
                     "VALUES (12, '1112.03.00.00', 'N', 1, NULL, 'S', 10.00)");
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messenger.messages.clear();
        SagresRun r(conn, messenger, nullptr, filesOneToThirteen());
        c.arm(r);
        const RunResult result = r.run(input(3));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_TRUE(snapshot(out.path()) == earlier);
        EXPECT_FALSE(hasHidden(out.path()));
        if (c.outcome == RunOutcome::RelationshipStop) {
            EXPECT_FALSE(messenger.lastText().contains(kNothingChanged));
            EXPECT_TRUE(result.files.empty());
            exec("DELETE FROM RECDIS WHERE FICHA = 12");
        } else {
            // The rows stay; the message says the folder was left alone.
            EXPECT_FALSE(result.files.empty());
            EXPECT_TRUE(messenger.lastText().endsWith(QLatin1Char('\r') + kNothingChanged))
                << messenger.lastText().toStdString();
        }
    }
    // A run that ends well replaces the set.
    ASSERT_EQ(run(input(3)).outcome, RunOutcome::CompletedWithErrors);
    EXPECT_EQ(file("Decretos.txt").count("\r\n"), 3);
}

TEST_F(SagresFixture, PublishCutShortIsFinishedByTheNextRun)
{
    ASSERT_EQ(run(input(3)).outcome, RunOutcome::CompletedWithErrors);
    exec("INSERT INTO CADDECRETO (DECRETO, LEI, DTLAN) VALUES ('77', '9', '2008-03-20')");
    // The new set as a run writes it, in another folder.
    QTemporaryDir other;
    RunInput elsewhere = input(3);
    elsewhere.caminho = other.path();
    ASSERT_EQ(run(elsewhere).outcome, RunOutcome::CompletedWithErrors);
    const auto newer = snapshot(other.path());

    // Stopped after 6 of the 13 renames, as a kill would stop it.
    SagresRun r(conn, messenger, nullptr, filesOneToThirteen());
    r.setTestHook([](SagresRun::TestPoint p, int n) {
        if (p == SagresRun::TestPoint::Renamed && n == 6)
            throw Stop {};
    });
    EXPECT_THROW(r.run(input(3)), Stop);
    EXPECT_TRUE(QFile::exists(outFolder() + journalName(QStringLiteral("201032008"))));

    // The check finishes it and says so; the folder then holds the new set, whole.
    const FolderCheck check = checkFolder(out.path(), QStringLiteral("201032008"));
    EXPECT_FALSE(check.ok);
    ASSERT_FALSE(check.lines.isEmpty());
    EXPECT_EQ(
        check.lines.front(), QStringLiteral("201032008: publicação interrompida, concluída agora"));
    EXPECT_TRUE(snapshot(out.path()) == newer);

    // The same through the next run, even one that is cancelled itself: the earlier set
    // goes back, a run stops after its first rename, and the next run finishes that publish.
    ASSERT_TRUE(QDir(out.path()).removeRecursively() && QDir().mkpath(out.path()));
    exec("DELETE FROM CADDECRETO WHERE DECRETO = '77'");
    ASSERT_EQ(run(input(3)).outcome, RunOutcome::CompletedWithErrors);
    exec("INSERT INTO CADDECRETO (DECRETO, LEI, DTLAN) VALUES ('77', '9', '2008-03-20')");
    SagresRun again(conn, messenger, nullptr, filesOneToThirteen());
    again.setTestHook([](SagresRun::TestPoint p, int n) {
        if (p == SagresRun::TestPoint::Renamed && n == 1)
            throw Stop {};
    });
    EXPECT_THROW(again.run(input(3)), Stop);
    exec("DELETE FROM CADDECRETO WHERE DECRETO = '77'");
    SagresRun third(conn, messenger, nullptr, filesOneToThirteen());
    third.setTestHook([&third](SagresRun::TestPoint p, int n) {
        if (p == SagresRun::TestPoint::FileWritten && n == 1)
            third.requestCancel();
    });
    EXPECT_EQ(third.run(input(3)).outcome, RunOutcome::Cancelled);
    EXPECT_TRUE(snapshot(out.path()) == newer);
}

// The staged files reach the disk together just before the journal: one the disk cannot give
// back stops the publish there, with nothing decided and the earlier files in place.
TEST(StagedSet, AFileThatCannotBeSyncedStopsThePublishBeforeItsJournal)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString folder = out.path() + QLatin1Char('/');
    const QString prefix = QStringLiteral("201032008");
    const QStringList names
        = {prefix + QStringLiteral("Decretos.txt"), prefix + QStringLiteral("Empenhos.txt")};
    {
        QFile earlier(folder + names[0]);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\r\n");
    }
    const auto before = snapshot(out.path());

    StagingFolder staging(out.path(), prefix);
    platform::OutputFile staged(staging.path() + names[0]);
    ASSERT_TRUE(staged.create());
    ASSERT_TRUE(staged.append("newer\r\n"));
    ASSERT_TRUE(staged.close(platform::OutputFile::Sync::Later));
    EXPECT_EQ(QFileInfo(staged.path()).size(), 7); // closed whole, only its sync is left
    // names[1] was never written: the disk has nothing to give back for it.
    try {
        staging.publish(names);
        ADD_FAILURE() << "publish went on without every staged file";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(
            QStringLiteral("Erro ao gravar o arquivo \"%1\"")
                .arg(QDir::toNativeSeparators(folder + names[1]))))
            << e.what();
    }
    EXPECT_FALSE(staging.journaled());
    EXPECT_FALSE(staging.published());
    EXPECT_FALSE(QFile::exists(folder + journalName(prefix)));
    staging.discard();
    EXPECT_TRUE(snapshot(out.path()) == before);

    // With every file there the same set goes through.
    StagingFolder second(out.path(), prefix);
    for (const QString &name : names) {
        platform::OutputFile f(second.path() + name);
        ASSERT_TRUE(
            f.create() && f.append("newer\r\n") && f.close(platform::OutputFile::Sync::Later));
    }
    second.publish(names);
    EXPECT_TRUE(second.published());
    // What the user's file manager shows: the two files and nothing else.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), names);
    const auto after = snapshot(out.path());
    ASSERT_EQ(after.size(), 2u);
    for (const auto &[name, bytes] : after)
        EXPECT_EQ(bytes, QByteArray("newer\r\n")) << name.toStdString();
}

// A rename that fails half way through a publish (a file held by another program, a folder in
// the way) leaves a folder with some new and some earlier files: the message says so, with the
// counts, and never that nothing changed; the next runs say exactly why they cannot finish it
// instead of claiming nothing changed while moving more files.
TEST(StagedSet, ARenameThatFailsMidwaySaysWhatTheFolderHolds)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString folder = out.path() + QLatin1Char('/');
    const QString prefix = QStringLiteral("201032008");
    const QStringList names = {prefix + QStringLiteral("Decretos.txt"),
        prefix + QStringLiteral("Empenhos.txt"), prefix + QStringLiteral("Orcamento.txt")};
    // Something the second file cannot replace.
    ASSERT_TRUE(QDir().mkpath(folder + names[1] + QStringLiteral("/inside")));

    StagingFolder staging(out.path(), prefix);
    for (const QString &name : names) {
        platform::OutputFile f(staging.path() + name);
        ASSERT_TRUE(
            f.create() && f.append("newer\r\n") && f.close(platform::OutputFile::Sync::Later));
    }
    QString message;
    try {
        staging.publish(names);
        ADD_FAILURE() << "the publish went through a folder in the way";
    } catch (const std::runtime_error &e) {
        message = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(folder + names[1])))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("1 de 3 arquivos"))) << message.toStdString();
    EXPECT_FALSE(message.contains(kNothingChanged));
    EXPECT_TRUE(staging.journaled());
    staging.discard();
    EXPECT_EQ(QFile(folder + names[0]).size(), 7);

    // Every later run, of any month, meets it first: it says what is left to move and why.
    try {
        StagingFolder later(out.path(), QStringLiteral("201042008"));
        ADD_FAILURE() << "an interrupted publish was passed over";
    } catch (const PublishError &e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.contains(QStringLiteral("publicação interrompida"))) << e.what();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder + names[1]))) << e.what();
        EXPECT_TRUE(text.contains(QStringLiteral("0 de 2 arquivos foram movidos agora")))
            << e.what();
        EXPECT_FALSE(text.contains(kNothingChanged));
    }

    // Once the way is clear the next run finishes the publish before its own.
    ASSERT_TRUE(QDir(folder + names[1]).removeRecursively());
    {
        StagingFolder later(out.path(), QStringLiteral("201042008"));
    }
    for (const QString &name : names)
        EXPECT_EQ(QFile(folder + name).size(), 7) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + journalName(prefix)));
}

// A folder named like a journal is not ours: it blocks no run of another month, and the run
// of its own month says what is in the way before anything changed. A journal that cannot be
// written leaves no empty file behind.
TEST(StagedSet, WhatIsNamedLikeAJournalButIsNotOneBlocksNothingElse)
{
    QTemporaryDir out;
    const QString folder = out.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(folder + journalName(QStringLiteral("201022008"))));
    const QStringList names = {QStringLiteral("201032008Decretos.txt")};
    const auto stage = [&](StagingFolder &staging) {
        platform::OutputFile f(staging.path() + names[0]);
        return f.create() && f.append("newer\r\n") && f.close(platform::OutputFile::Sync::Later);
    };
    {
        StagingFolder march(out.path(), QStringLiteral("201032008"));
        ASSERT_TRUE(stage(march));
        march.publish(names);
        EXPECT_TRUE(march.published());
    }
    const FolderCheck check = checkFolder(out.path());
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(
        check.lines.join(QLatin1Char('\n')).contains(journalName(QStringLiteral("201022008"))))
        << check.lines.join(QLatin1Char('\n')).toStdString();

    StagingFolder february(out.path(), QStringLiteral("201022008"));
    try {
        february.publish({});
        ADD_FAILURE() << "published over a folder named like the journal";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
            QDir::toNativeSeparators(folder + journalName(QStringLiteral("201022008")))))
            << e.what();
    }
    EXPECT_FALSE(february.journaled());

    // A disk that is full when the journal is written.
    StagingFolder april(out.path(), QStringLiteral("201042008"));
    const QStringList aprilNames = {QStringLiteral("201042008Decretos.txt")};
    {
        platform::OutputFile f(april.path() + aprilNames[0]);
        ASSERT_TRUE(f.create() && f.append("x\r\n") && f.close(platform::OutputFile::Sync::Later));
    }
    platform::setFileSizeLimit(0);
    EXPECT_THROW(april.publish(aprilNames), std::runtime_error);
    platform::setFileSizeLimit(-1);
    EXPECT_FALSE(april.journaled());
    EXPECT_FALSE(QFileInfo::exists(
        folder + journalName(QStringLiteral("201042008")) + QStringLiteral(".tmp")));
}

// A MIRAXPARAM.ini grown past any settings file (30 MB) is said to be too large; it is not
// read as an empty one, which would send the user after a transfer code that is there.
TEST_F(SagresFixture, AnOversizedMiraxParamIsSaidToBeTooLarge)
{
    const QString path = MiraxParam(dataFolder()).ini().path();
    {
        QFile ini(path);
        ASSERT_TRUE(ini.open(QIODevice::Append));
        const QByteArray comment = "; " + QByteArray(1022, 'x') + "\r\n";
        for (int i = 0; i < 30 * 1024; ++i)
            ASSERT_EQ(ini.write(comment), comment.size());
    }
    EXPECT_EQ(run(input(3)).outcome, RunOutcome::Refused);
    const QString text = messenger.lastText();
    EXPECT_TRUE(text.contains(QStringLiteral("MIRAXPARAM.ini"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("mais de 1 MB"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Informe a Despesa"))) << text.toStdString();
    EXPECT_FALSE(hasHidden(out.path()));
}

TEST_F(SagresFixture, TwoRunsOnOneFolderKeepToTheirOwnStaging)
{
    // A staging folder held by a run in progress survives another run on the folder; one
    // left by a run that ended is removed.
    StagingFolder held(out.path(), QStringLiteral("201032008"));
    QFile mine(held.path() + QStringLiteral("201032008Acao.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("in progress");
    mine.close();
    ASSERT_TRUE(QDir().mkpath(outFolder() + QStringLiteral(".mirax8-201032008-stale1")));

    ASSERT_EQ(run(input(3)).outcome, RunOutcome::CompletedWithErrors);
    EXPECT_TRUE(QFile::exists(mine.fileName()));
    EXPECT_FALSE(QFileInfo::exists(outFolder() + QStringLiteral(".mirax8-201032008-stale1")));
    EXPECT_EQ(file("Acao.txt").count("\r\n"), 1);
    held.discard();
    EXPECT_FALSE(QFileInfo::exists(held.path()));
}

TEST_F(SagresFixture, UgCodeIsDigitsOnlyAndNeverAPath)
{
    struct Case
    {
        const char *ug;
        bool accepted;
    };
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {" 201 ", true},
        {"../x", false},
        {"a/b", false},
        {"20a", false},
        {"12345678901", false},
        {"1234567890", true},
        {"２０１", false}, // full-width digits
        {"201\t", true},
        {"2\n01", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ug);
        MiraxParam(dataFolder()).setValue(QStringLiteral("UNIDADE"), QStringLiteral("777"));
        RunInput in = input(3);
        in.unidade = QString::fromUtf8(c.ug);
        in.caminho = out.path() + QStringLiteral("/") + QString::number(qHash(in.unidade));
        ASSERT_TRUE(QDir().mkpath(in.caminho));
        const RunResult r = run(in);
        if (c.accepted) {
            EXPECT_EQ(r.outcome, RunOutcome::CompletedWithErrors);
            const QString ug = in.unidade.trimmed();
            EXPECT_TRUE(QFile::exists(in.caminho + QLatin1Char('/') + ug + "032008Acao.txt"));
            EXPECT_EQ(MiraxParam(dataFolder()).readHeader().unidade, ug);
            continue;
        }
        EXPECT_EQ(r.outcome, RunOutcome::Refused);
        EXPECT_EQ(r.focus, FocusField::Unidade);
        ASSERT_EQ(messenger.messages.size(), 1u);
        EXPECT_EQ(messenger.messages[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(messenger.messages[0].text,
            QStringLiteral("A Unidade Gestora deve conter apenas números!"));
        EXPECT_TRUE(
            QDir(in.caminho).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // Refused before MIRAXPARAM.ini is written.
        EXPECT_EQ(MiraxParam(dataFolder()).readHeader().unidade, QStringLiteral("777"));
    }
    // Nothing went beside the run folders.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SagresFixture, FinalPathThatIsAFolderIsRefusedBeforeTheRun)
{
    ASSERT_TRUE(QDir().mkpath(path("Decretos.txt")));
    const RunResult r = run(input(3));
    EXPECT_EQ(r.outcome, RunOutcome::Refused);
    EXPECT_EQ(r.focus, FocusField::Caminho);
    EXPECT_TRUE(messenger.lastText().contains(QStringLiteral("é uma pasta")));
    EXPECT_FALSE(exists("Acao.txt"));
}

TEST_F(SagresFixture, ControlBytesInDatabaseTextBecomeBlanks)
{
    exec("INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('104001', 'A' || "
         "ASCII_CHAR(9) || 'B' || ASCII_CHAR(12) || 'C' || ASCII_CHAR(26) || 'D' || "
         "ASCII_CHAR(27) || 'E' || ASCII_CHAR(127) || 'F' || ASCII_CHAR(1) || 'G', '2008-03-03')");
    RunInput in = input(3);
    in.nome = QStringLiteral("JOSE") + QChar(0) + QStringLiteral("SILVA") + QChar(0x1A);
    ASSERT_EQ(run(in).outcome, RunOutcome::CompletedWithErrors);
    const QByteArray units = file("UnidadeOrcamentaria.txt");
    EXPECT_TRUE(units.contains(
        "000000" + QByteArray("04001") + test::f("A B C D E F G", 50) + test::f("JOSE SILVA", 60)))
        << units.constData();
    EXPECT_TRUE(checkFile(path("UnidadeOrcamentaria.txt"), *recordLayout(2)).ok);
}

TEST_F(SagresFixture, RecordOfTheWrongWidthIsOurFaultAndPublishesNothing)
{
    FileTable table;
    const FileTable files = filesOneToThirteen();
    for (FileEntry e : files.files()) {
        if (e.number == 4) {
            const FileWriter real = e.write;
            e.write = [real](FileContext &ctx) {
                real(ctx);
                ctx.writeRecord(Record().filler().field(10, QStringLiteral("curto")));
            };
        }
        table.add(e);
    }
    SagresRun r(conn, messenger, nullptr, table);
    const RunResult result = r.run(input(3));
    EXPECT_EQ(result.outcome, RunOutcome::Failed);
    EXPECT_TRUE(result.errorMessage.contains(QStringLiteral("Acao.txt")));
    EXPECT_TRUE(result.errorMessage.contains(QStringLiteral("registro 2")));
    EXPECT_TRUE(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// ---- the check before hand-in ------------------------------------------------------------

namespace {

class CheckFolder : public ::testing::Test
{
public:
    // A good set: every file empty except a few with records of their layout.
    void writeSet(const QString &prefix)
    {
        for (const RecordLayout &l : recordLayouts()) {
            QByteArray data;
            if (l.number == 1)
                data = "000000" + QByteArray(l.width - 12, '1') + "000000";
            else if (l.number == 4 || l.number == 17)
                data = record(l.width) + "\r\n" + record(l.width) + "\r\n";
            put(prefix + l.fileName, data);
        }
    }
    static QByteArray record(int width)
    {
        QByteArray r = "000000" + QByteArray(width - 12, 'A') + "000000";
        r[7] = char(0xC7); // Ç in Windows-1252
        return r;
    }
    void put(const QString &name, const QByteArray &data)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    QByteArray read(const QString &name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString lineOf(const FolderCheck &c, const QString &name)
    {
        for (const QString &l : c.lines) {
            if (l.startsWith(name + QLatin1Char(':')))
                return l;
        }
        return {};
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CheckFolder, GoodSetHolds)
{
    writeSet(QStringLiteral("201032008"));
    const FolderCheck c = checkFolder(dir.path());
    EXPECT_TRUE(c.ok) << c.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(c.lines.size(), 33);
    EXPECT_EQ(lineOf(c, QStringLiteral("201032008Acao.txt")),
        QStringLiteral("201032008Acao.txt: ok, 2 registros"));
    EXPECT_EQ(lineOf(c, QStringLiteral("201032008Decretos.txt")),
        QStringLiteral("201032008Decretos.txt: ok, vazio"));
}

TEST_F(CheckFolder, EachFaultIsNamedWithItsRecord)
{
    struct Case
    {
        const char *name;
        std::function<void(CheckFolder *)> breakIt;
        const char *file;
        const char *line;
    };
    const std::vector<Case> cases = {
        {"cut file",
            [](CheckFolder *t) {
                QByteArray d = t->read(QStringLiteral("201032008Pagamentos.txt"));
                d.chop(50);
                t->put(QStringLiteral("201032008Pagamentos.txt"), d);
            },
            "201032008Pagamentos.txt",
            "201032008Pagamentos.txt: registro 2: sem CR LF no fim (91 bytes)"},
        {"wrong width",
            [](CheckFolder *t) {
                t->put(QStringLiteral("201032008Acao.txt"),
                    record(87) + "\r\n" + record(480) + "\r\n");
            },
            "201032008Acao.txt", "201032008Acao.txt: registro 2: largura 480, esperada 87"},
        {"missing file",
            [](CheckFolder *t) {
                QFile::remove(t->dir.filePath(QStringLiteral("201032008Decretos.txt")));
            },
            "201032008Decretos.txt", "201032008Decretos.txt: ausente"},
        {"control byte",
            [](CheckFolder *t) {
                QByteArray r = record(87);
                r[20] = 0x1A;
                t->put(QStringLiteral("201032008Acao.txt"), r + "\r\n");
            },
            "201032008Acao.txt", "201032008Acao.txt: registro 1: byte 0x1a na posição 21"},
        {"budget file with a line end",
            [](CheckFolder *t) {
                t->put(QStringLiteral("201032008Orcamento.txt"), record(48) + "\r\n");
            },
            "201032008Orcamento.txt",
            "201032008Orcamento.txt: registro 1: largura 50, esperada 48"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSet(QStringLiteral("201032008"));
        c.breakIt(this);
        const FolderCheck check = checkFolder(dir.path());
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(lineOf(check, QString::fromLatin1(c.file)), QString::fromUtf8(c.line));
        // Every other file holds.
        int bad = 0;
        for (const QString &l : check.lines)
            bad += l.contains(QStringLiteral(": ok")) ? 0 : 1;
        EXPECT_EQ(bad, 1);
    }
}

TEST_F(CheckFolder, TwoMonthsInOneFolderAndThePrefixOption)
{
    writeSet(QStringLiteral("201022008"));
    writeSet(QStringLiteral("201032008"));
    put(QStringLiteral("201022008Acao.txt"), record(86) + "\r\n");
    // Staging folders and other files are not part of any set.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral(".mirax8-201032008-abcdef")));
    put(QStringLiteral(".mirax8-201032008-abcdef/201032008Acao.txt"), "junk");
    put(QStringLiteral("leiame.txt"), "x");

    const FolderCheck both = checkFolder(dir.path());
    EXPECT_FALSE(both.ok);
    EXPECT_EQ(both.lines.size(), 66);
    EXPECT_EQ(lineOf(both, QStringLiteral("201022008Acao.txt")),
        QStringLiteral("201022008Acao.txt: registro 1: largura 86, esperada 87"));

    const FolderCheck march = checkFolder(dir.path(), QStringLiteral("201032008"));
    EXPECT_TRUE(march.ok) << march.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(march.lines.size(), 33);

    const FolderCheck none = checkFolder(dir.path(), QStringLiteral("999032008"));
    EXPECT_FALSE(none.ok);
}

TEST_F(CheckFolder, UnfinishedPublishIsFinishedAndReported)
{
    writeSet(QStringLiteral("201032008"));
    // A run that wrote its journal and moved one file before it died.
    const QString staging = QStringLiteral(".mirax8-201032008-Xy12Zw");
    ASSERT_TRUE(QDir(dir.path()).mkpath(staging));
    for (const RecordLayout &l : recordLayouts()) {
        if (l.number != 1)
            QFile::copy(dir.filePath(QStringLiteral("201032008") + l.fileName),
                dir.filePath(staging + QStringLiteral("/201032008") + l.fileName));
    }
    put(staging + QStringLiteral("/201032008Acao.txt"), record(87) + "\r\n");
    put(journalName(QStringLiteral("201032008")), staging.toUtf8() + "\n");

    const FolderCheck c = checkFolder(dir.path());
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(
        c.lines.value(0), QStringLiteral("201032008: publicação interrompida, concluída agora"));
    EXPECT_EQ(lineOf(c, QStringLiteral("201032008Acao.txt")),
        QStringLiteral("201032008Acao.txt: ok, 1 registro"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(staging)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(journalName(QStringLiteral("201032008")))));
    EXPECT_TRUE(checkFolder(dir.path()).ok);
}

// Only regular files are read: a FIFO named like a SAGRES file (or like a journal) would keep
// the check waiting for a writer for ever.
TEST_F(CheckFolder, OnlyRegularFilesAreRead)
{
#ifdef Q_OS_UNIX
    writeSet(QStringLiteral("201032008"));
    const QString fifo = dir.filePath(QStringLiteral("201032008Acao.txt"));
    const QString journalFifo = dir.filePath(journalName(QStringLiteral("201022008")));
    for (const QString &path : {fifo, journalFifo}) {
        QFile::remove(path);
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    auto done = std::make_shared<std::promise<FolderCheck>>();
    std::future<FolderCheck> result = done->get_future();
    const QString folder = dir.path();
    std::thread([done, folder] { done->set_value(checkFolder(folder)); }).detach();
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the check waits on a FIFO";
        // A writer lets each waiting open go, so the program can end.
        while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            for (const QString &path : {fifo, journalFifo}) {
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        }
        return;
    }
    const FolderCheck c = result.get();
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(lineOf(c, QStringLiteral("201032008Acao.txt")),
        QStringLiteral("201032008Acao.txt: não é um arquivo comum"));
    EXPECT_EQ(lineOf(c, journalName(QStringLiteral("201022008"))),
        journalName(QStringLiteral("201022008"))
            + QStringLiteral(": tem o nome do arquivo de controle da publicação, mas não é um "
                             "arquivo; remova-o ou renomeie-o"));
#else
    GTEST_SKIP() << "no FIFOs on this system";
#endif
}
