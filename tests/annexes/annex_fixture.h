#pragma once
// A small accounting database shared by the annex tests of one suite: a municipality, three
// entities, bank accounts with their movements, and a stores ledger, for March 2008 (with
// one entry in December).

#include "annexes/annex_selection.h"
#include "report/layout.h"
#include "report/painter.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace mirax::test {

class AnnexDatabase : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_db.reset(); }

    static db::Connection &conn() { return s_db->connection(); }
    // The messenger an annex's build receives; questions answer no unless queued.
    RecordingMessenger messenger;

    // March 2008, consolidated, no fund link.
    static annexes::AnnexSelection march()
    {
        annexes::AnnexSelection s;
        s.period = periodOf(3, 2008);
        s.tituloAnexos = annexes::tituloAnexos(s.year());
        return s;
    }
    static annexes::AnnexSelection entity(annexes::AnnexSelection s, int code)
    {
        static const char *names[]
            = {"", "PREFEITURA MUNICIPAL DE VILA NOVA", "CÂMARA MUNICIPAL DE VILA NOVA"};
        s.entity = Entity {code, QString::fromUtf8(names[code])};
        return s;
    }

    static std::unique_ptr<TempDatabase> s_db;
};

// The text pdftotext reads from a PDF of the pages (layout kept).
QString pdfText(const report::RenderedReport &pages);

// The demo's books, created in dir and opened as the program's user does.
db::Connection openDemoBooks(const QTemporaryDir &dir);

// A month of an exercise as the annex windows select it: one entity ("01"; empty for the
// consolidated books), a fund-link group and code (empty for none).
annexes::AnnexSelection monthSelection(int month, const char *entity = "", const char *group = "",
    const char *code = "", const char *year = "2008");

} // namespace mirax::test
