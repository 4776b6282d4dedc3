#include "exchange/EqualAreaFile.h"

#include "engine/core/ExchangeFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

// The equal-area file keeps what the picture needs to the last digit, and is taken
// only with a clearing time a run could have made (0 to 10 s): the plot pane analyses
// the picture afresh at every paint, stepping the fault-on swing 10^5 times a second up
// to the clearing, so a clearing time of a hundred seconds from a damaged file held the
// pane for seconds on every paint.
TEST(EqualAreaFileTest, KeepsThePictureAndTakesOnlyAClearingARunCouldMake) {
    ScopedWorkDir dir;
    CEqualAreaFile::Contents written;
    written.machineBus = 2;
    written.infiniteBus = 1;
    written.curves.H = 5.0;
    written.curves.synchronousSpeed = 376.99111843077515;
    written.curves.pm = 0.8;
    written.curves.pre = {0.0, 1.8, 0.0};
    written.curves.fault = {0.0, 0.65, 0.0};
    written.curves.post = {0.0, 1.3, 0.1};
    written.simulatedCriticalTime = 0.2375;
    struct Case {
        double clearing;
        bool taken;
    };
    for (const Case c : {Case{0.1, true}, Case{0.0, true}, Case{10.0, true}, Case{102.2261, false},
                         Case{-0.05, false}, Case{10.01, false}}) {
        SCOPED_TRACE(c.clearing);
        writeFileText(tarvex::files::kTransientPlot, "   1     1\n0.0\n1.0\n0.0\n");
        written.clearingTime = c.clearing;
        ASSERT_TRUE(CEqualAreaFile::Write(".", written));
        const auto read = CEqualAreaFile::Read(".");
        ASSERT_EQ(read.has_value(), c.taken);
        if (!read) continue;
        EXPECT_EQ(read->machineBus, 2);
        EXPECT_EQ(read->infiniteBus, 1);
        EXPECT_EQ(read->curves.synchronousSpeed, written.curves.synchronousSpeed);
        EXPECT_EQ(read->curves.post.gamma, 0.1);
        EXPECT_EQ(read->clearingTime, c.clearing);
        EXPECT_EQ(read->simulatedCriticalTime, written.simulatedCriticalTime);
    }
}

} // namespace
