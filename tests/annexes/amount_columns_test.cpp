// Every built annex keeps its figures whole and inside their columns. The demo's books with
// every amount multiplied up to the eleven and twelve digits of a state capital's cumulative
// figures (the columns are NUMERIC(15,2)): each amount a page prints is read back from the
// PDF with its glyph boxes (pdftotext -bbox-layout), lies inside the cell it was laid out in,
// and reads as the spreadsheet's figure.

#include "annexes/annex_catalogue.h"
#include "db/demo.h"
#include "report/layout.h"
#include "report/painter.h"
#include "report/spreadsheet.h"
#include "support/pdf_structure.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace mirax;

namespace {

constexpr double kPt = 72.0 / 25.4;
// Every amount column of the books is multiplied by this.
constexpr int kFactor = 100000;

struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax; // points from the page's top left corner
};

// The words of every page of a PDF with their boxes.
std::vector<std::vector<Word>> pdfPages(const QString &path)
{
    mirax::test::expectSoundPdf(path);
    QProcess p;
    p.start(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")});
    p.waitForFinished(120000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<std::vector<Word>> pages;
    const QStringList parts = html.split(QStringLiteral("<page "));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        std::vector<Word> words;
        for (auto it = re.globalMatch(parts.at(i)); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
        pages.push_back(std::move(words));
    }
    return pages;
}

// The figures of the spreadsheet ("1234567,89"), as its cells hold them.
QSet<QString> csvFigures(const std::vector<report::SheetBlock> &sheet)
{
    static const QRegularExpression figure(QStringLiteral("^-?[0-9]+,[0-9]{2}$"));
    QSet<QString> out;
    const QString csv = QString::fromUtf8(report::spreadsheetCsv(sheet));
    for (const QString &line : csv.split(QStringLiteral("\r\n"))) {
        for (QString cell : line.split(QLatin1Char(';'))) {
            cell.remove(QLatin1Char('"'));
            if (figure.match(cell).hasMatch())
                out.insert(cell);
        }
    }
    return out;
}

class AmountColumns : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE(); // and each case in SetUp()
        s_dir = std::make_unique<QTemporaryDir>();
        db::DemoOptions o;
        o.statistics = false;
        s_database
            = db::createDemoInstallation(s_dir->filePath(QStringLiteral("orbe")), o).database;
        db::Connection c = open();
        db::Transaction tx = c.begin();
        const std::vector<db::Row> columns = tx.queryAll(
            QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM "
                           "RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                           "WHERE F.RDB$FIELD_SCALE = -2 AND F.RDB$FIELD_PRECISION = 15 "
                           "AND R.RDB$VIEW_BLR IS NULL AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"));
        ASSERT_GT(columns.size(), 20u);
        for (const db::Row &r : columns)
            tx.execute(QStringLiteral("UPDATE \"%1\" SET \"%2\" = \"%2\" * %3")
                           .arg(r.text(0), r.text(1))
                           .arg(kFactor));
        tx.commit();
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }

    static db::Connection open()
    {
        db::ConnectParams p;
        p.database = s_database;
        p.user = QStringLiteral("ADMORBE8");
        p.password = QStringLiteral("tavu");
        return db::Connection::open(p);
    }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static QString s_database;
};

std::unique_ptr<QTemporaryDir> AmountColumns::s_dir;
QString AmountColumns::s_database;

TEST_F(AmountColumns, EveryAmountOfEveryAnnexIsWholeAndInsideItsColumn)
{
    static const QRegularExpression amount(QStringLiteral("^-?[0-9]{1,3}(\\.[0-9]{3})*,[0-9]{2}$"));
    annexes::AnnexSelection s;
    s.period = periodOf(12, 2008);
    s.tituloAnexos = annexes::tituloAnexos(s.year());
    db::Connection c = open();
    int longest = 0;
    for (const annexes::AnnexEntry &entry : annexes::builtAnnexes()) {
        SCOPED_TRACE("Anexo " + entry.numeral.toStdString());
        test::RecordingMessenger messenger;
        const annexes::AnnexOutput out = entry.build(c, s, entry.defaultOptions(), messenger);
        if (out.noReport)
            continue;
        const report::RenderedReport pages = report::render(out.report);
        const QString pdf = s_dir->filePath(QStringLiteral("ANEXO_%1.pdf").arg(entry.numeral));
        QString error;
        ASSERT_TRUE(report::writePdf(pages, pdf, &error)) << error.toStdString();
        const std::vector<std::vector<Word>> words = pdfPages(pdf);
        ASSERT_EQ(int(words.size()), pages.pageCount());
        const QSet<QString> figures = csvFigures(out.sheet);

        int amounts = 0;
        for (int k = 0; k < pages.pageCount(); ++k) {
            for (const report::Primitive &p : pages.pages[size_t(k)].items) {
                if (p.kind != report::Primitive::Kind::Text || !amount.match(p.text).hasMatch())
                    continue;
                ++amounts;
                longest = std::max(longest, int(p.text.size()));
                const QString where = QStringLiteral("«%1» on page %2").arg(p.text).arg(k + 1);
                QString plain = p.text;
                plain.remove(QLatin1Char('.'));
                // Anexo XVI's headings print the sums of their rows, which its spreadsheet
                // leaves to the reader; every other printed figure is one of the sheet's.
                if (entry.numeral != QLatin1String("XVI")) {
                    EXPECT_TRUE(figures.contains(plain))
                        << where.toStdString() << ": not a figure of the spreadsheet";
                }
                const QRectF cell(p.rect.x() * kPt, p.rect.y() * kPt, p.rect.width() * kPt,
                    p.rect.height() * kPt);
                const Word *found = nullptr;
                for (const Word &w : words[size_t(k)]) {
                    const double y = (w.yMin + w.yMax) / 2;
                    if (w.text == p.text && y > cell.top() - 1 && y < cell.bottom() + 1
                        && w.xMax > cell.left() - 1 && w.xMin < cell.right() + 1)
                        found = &w;
                }
                if (!found) {
                    ADD_FAILURE() << where.toStdString() << ": not read back whole";
                    continue;
                }
                EXPECT_GE(found->xMin, cell.left() - 0.1) << where.toStdString();
                EXPECT_LE(found->xMax, cell.right() + 0.1) << where.toStdString();
            }
        }
        EXPECT_GT(amounts, 0) << "no amount printed";
    }
    // The figures reach the digits the columns were widened for.
    EXPECT_GE(longest, QStringLiteral("999.999.999.999,99").size() - 1);
}

} // namespace
