#include "engine/core/PowerFlowTrace.h"

#include "engine/core/ExchangeFiles.h"
#include "tests/engine/core/PowerFlowHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using namespace tarvex::test;
namespace files = tarvex::files;
namespace engine = tarvex::engine;

namespace {

// Every file the run left in the current directory but its inputs, by name.
std::map<std::string, std::string> outputs() {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (const std::string name = entry.path().filename().string();
            name != files::kCaseFile && name != files::kPowerFlowParameters)
            found[name] = readFileText(entry.path());
    return found;
}

// The record is the only difference the request makes: without it no pfsteps.out is
// written; with it every other file holds the same bytes, on a converging run and on a
// failing one (a bus whose only branch has no reactance), by both methods.
TEST(PowerFlowTraceTest, RequestAddsTheRecordAndChangesNothingElse) {
    const std::string failing = [] {
        std::string text = readFileText(casePath("ieee14cdf.txt"));
        const std::size_t at = text.find("\n  13   14 ");
        text.replace(at + 30, 11, "    0.00000"); // branch 13-14: X 0
        return text;
    }();
    for (const std::string& caseText : {readFileText(casePath("ieee14cdf.txt")), failing}) {
        for (const char* method : {"", "  1"}) {
            SCOPED_TRACE(std::string(caseText == failing ? "failing" : "ieee14") + method);
            const std::string settings = parameters() + method;
            std::map<std::string, std::string> plain, traced;
            {
                ScopedWorkDir dir;
                runPowerFlow(caseText, settings);
                plain = outputs();
            }
            {
                ScopedWorkDir dir;
                engine::requestPowerFlowSteps(true);
                runPowerFlow(caseText, settings);
                engine::requestPowerFlowSteps(false);
                traced = outputs();
            }
            EXPECT_EQ(plain.count(files::kPowerFlowSteps), 0u);
            ASSERT_EQ(traced.count(files::kPowerFlowSteps), 1u);
            const std::string record = traced[files::kPowerFlowSteps];
            EXPECT_EQ(record.rfind("TARVEX-PFSTEPS 1\n", 0), 0u);
            EXPECT_EQ(record.substr(record.rfind("END ")),
                      caseText == failing ? "END 1 FAILED\n" : "END 0 CONVERGED\n");
            traced.erase(files::kPowerFlowSteps);
            EXPECT_EQ(plain, traced);
        }
    }
}

} // namespace
