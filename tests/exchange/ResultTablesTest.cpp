// Which tables the results shown give: none without results, and for the result state
// that observability and meter placement share, the analysis whose file is newer.
#include "exchange/ResultTables.h"

#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

// The app stays in its default result state, so even with observe.out present no table and an
// empty analysis name come out.
TEST(ResultTablesTest, NoResultsNoTables) {
    ScopedWorkDir dir;
    writeFileText("observe.out", " 0\n 2 5\n");
    CSkemtorDoc doc;
    CSkemtorApp app;
    EXPECT_TRUE(ResultTablesOf(doc, app, dir.path()).empty());
    EXPECT_EQ(ShownAnalysisName(app, dir.path()), "");
}

TEST(ResultTablesTest, ObservabilityAndPlacementAreToldApartByTheNewerFile) {
    ScopedWorkDir dir;
    // observe.out holds two pairs after its leading 0, matching the two unobservable-branch rows
    // expected below.
    writeFileText("observe.out", " 0\n 2 5\n 4 5\n");
    writeFileText("addmeas.out", " 2 2\n 0\n");
    CSkemtorDoc doc;
    CSkemtorApp app;
    app.m_resultState = CSkemtorApp::kObservabilityResults;
    const auto now = fs::file_time_type::clock::now();
    struct Case {
        const char* newer;
        const char* analysis;
        const char* title;
        std::size_t rows;
    };
    const Case cases[] = {{"observe.out", "Observability", "Unobservable branches", 2},
                          {"addmeas.out", "Meter Placement", "Proposed meters", 1}};
    for (const Case& c : cases) {
        // Both files are first set an hour back so that only the case's file is newer; without
        // this, the file made newer in the previous case would keep the same time as this one.
        fs::last_write_time("observe.out", now - std::chrono::hours(1));
        fs::last_write_time("addmeas.out", now - std::chrono::hours(1));
        fs::last_write_time(c.newer, now);
        EXPECT_EQ(ShownAnalysisName(app, dir.path()), c.analysis);
        const auto tables = ResultTablesOf(doc, app, dir.path());
        // Each analysis gives exactly one table.
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0].title, c.title);
        EXPECT_EQ(tables[0].rows.size(), c.rows);
    }
}

} // namespace
