#include "exchange/MeasurementFileWriter.h"

#include "engine/core/EngineFile.h"
#include "engine/estimation/MeasurementFile.h"

#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

namespace {

using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::testDataPath;

// Meters covering every section: an injection meter with only its real part on, a flow
// meter with only its real part on, a flow meter whose pair has an open breaker (left
// out) next to a current meter on the same pair (kept), a closed breaker that changes
// nothing, and a second bus number above 99, which gets a blank before it.
class MeasurementFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.AddVoltage(std::make_unique<CVoltage>(0, 0, 0, 1, 1.06, 0.004));

        doc.AddPowerInjection(std::make_unique<CPowerInjection>(0, 0, 0, 2, -0.217, -0.127, 0.01));
        auto realOnly = std::make_unique<CPowerInjection>(0, 0, 0, 3, 0.5, 0.3, 0.02);
        realOnly->m_qEnabled = 0;
        doc.AddPowerInjection(std::move(realOnly));

        auto flowRealOnly = std::make_unique<CPowerFlow>(0, 0, 1, 2, 1.5689, -0.204, 0.008);
        flowRealOnly->m_qEnabled = 0;
        doc.AddPowerFlow(std::move(flowRealOnly));
        doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, 2, 3, 0.7323, 0.0356, 0.008));
        doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, 3, 1, 0.4, 0.1, 0.008)); // breaker open
        auto wide = std::make_unique<CPowerFlow>(0, 0, 12, 105, 0.1, 0.2, 0.008);
        wide->m_qEnabled = 0;
        doc.AddPowerFlow(std::move(wide));

        doc.AddCurrent(std::make_unique<CCurrent>(0, 0, 3, 1, 0.5, 0.01));

        auto open = std::make_unique<CCircuitBreaker>(0, 0, 1, 3);
        open->m_closed = 0;
        doc.AddBreaker(std::move(open));
        doc.AddBreaker(std::make_unique<CCircuitBreaker>(0, 0, 2, 3)); // closed
    }

    ScopedWorkDir dir;
    CSkemtorDoc doc;
};

TEST_F(MeasurementFileWriterTest, WritesEverySectionWithCountsMatchingTheRecords) {
    ASSERT_TRUE(CMeasurementFileWriter::WriteMeasurementFile(doc, "measure.dat"));
    EXPECT_EQ(readFileText("measure.dat"),
              readFileText(testDataPath("exchange/meters_measure.dat")));
}

TEST_F(MeasurementFileWriterTest, ReplacesAnOlderFileUnderAnyName) {
    tarvex::test::writeFileText("chosen.dat", std::string(5000, 'x'));
    ASSERT_TRUE(CMeasurementFileWriter::WriteMeasurementFile(doc, "chosen.dat"));
    EXPECT_EQ(readFileText("chosen.dat"),
              readFileText(testDataPath("exchange/meters_measure.dat")));
}

TEST(MeasurementFileWriter, NoMetersGivesSixZeroCountsAndTwoEmptyLines) {
    ScopedWorkDir dir;
    CSkemtorDoc doc;
    ASSERT_TRUE(CMeasurementFileWriter::WriteMeasurementFile(doc, "measure.dat"));
    EXPECT_EQ(readFileText("measure.dat"),
              readFileText(testDataPath("exchange/no_meters_measure.dat")));
}

TEST(MeasurementFileWriter, EstimatorParameters) {
    ScopedWorkDir dir;
    CSkemtorApp app;
    ASSERT_TRUE(CMeasurementFileWriter::WriteEstimatorParameters(app, "parameter.dat"));
    EXPECT_EQ(readFileText("parameter.dat"),
              readFileText(testDataPath("exchange/default_parameter.dat")));

    app.m_noise = 1;
    app.m_maxIterations = 7;
    app.m_tolerance = 0.00001;
    ASSERT_TRUE(CMeasurementFileWriter::WriteEstimatorParameters(app, "parameter.dat"));
    EXPECT_EQ(readFileText("parameter.dat"),
              readFileText(testDataPath("exchange/noise_parameter.dat")));
}

TEST(MeasurementFileWriter, ReportsAFileThatCannotBeCreated) {
    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    EXPECT_FALSE(CMeasurementFileWriter::WriteMeasurementFile(doc, "no-such-dir/measure.dat"));
    EXPECT_FALSE(CMeasurementFileWriter::WriteEstimatorParameters(app, "no-such-dir/p.dat"));
}

} // namespace

namespace {

// A 120-bus network's meters: a voltage and an injection meter at every bus, a flow and
// a current meter on each branch of a chain 1-2-...-120 measured from both ends, so that
// pairs of one, two and three digits meet in every order (5-6, 99-100, 105-106,
// 106-105). The engine's reader must get back every record as written.
TEST(MeasurementFileWriter, HundredTwentyBusNetworkReadsBackExactly) {
    ScopedWorkDir dir;
    CSkemtorDoc doc;
    std::vector<tarvex::engine::Measurement> expected[7];
    auto add = [&expected](int kind, int from, int to, double value, double sd) {
        tarvex::engine::Measurement m;
        m.kind = kind;
        m.from = from;
        m.to = to;
        m.value = value;
        m.sd = sd;
        expected[kind].push_back(m);
    };
    for (int bus = 1; bus <= 120; ++bus) {
        const double v = 1.0 + bus * 1e-4;
        doc.AddVoltage(std::make_unique<CVoltage>(0, 0, 0, bus, v, 0.004));
        add(1, bus, 0, v, 0.004);
        const double p = -0.01 * bus, q = 0.002 * bus;
        doc.AddPowerInjection(std::make_unique<CPowerInjection>(0, 0, 0, bus, p, q, 0.01));
        add(2, bus, 0, p, 0.01);
        add(3, bus, 0, q, 0.01);
    }
    for (int bus = 1; bus < 120; ++bus) {
        for (const auto& [from, to] : {std::pair{bus, bus + 1}, {bus + 1, bus}}) {
            const double p = 0.001 * from - 0.0005 * to, q = 0.0003 * to;
            doc.AddPowerFlow(std::make_unique<CPowerFlow>(0, 0, from, to, p, q, 0.008));
            add(4, from, to, p, 0.008);
            add(5, from, to, q, 0.008);
            const double i = 0.01 * to;
            doc.AddCurrent(std::make_unique<CCurrent>(0, 0, from, to, i, 0.02));
            add(6, from, to, i, 0.02);
        }
    }
    ASSERT_TRUE(CMeasurementFileWriter::WriteMeasurementFile(doc, "measure.dat"));
    EXPECT_NE(readFileText("measure.dat").find("105 106"), std::string::npos);

    tarvex::engine::MeasurementSet set;
    tarvex::engine::EngineFile log;
    log.open("ERROR.LOG");
    const auto result = tarvex::engine::readMeasurementFile(
        "measure.dat", set, log, tarvex::engine::DeviationCheck::Positive);
    log.close();
    ASSERT_EQ(result, tarvex::engine::MeasurementReadResult::Ok) << readFileText("ERROR.LOG");
    int item = 0;
    for (int kind = 1; kind <= 6; ++kind) {
        for (const tarvex::engine::Measurement& m : expected[kind]) {
            ASSERT_LT(item, set.count);
            const tarvex::engine::Measurement& read = set.items[static_cast<std::size_t>(++item)];
            SCOPED_TRACE(testing::Message() << "kind " << kind << " " << m.from << "-" << m.to);
            EXPECT_EQ(read.kind, kind);
            EXPECT_EQ(read.from, m.from);
            EXPECT_EQ(read.to, m.to);
            EXPECT_NEAR(read.value, m.value, 5e-6); // written with five decimals
            EXPECT_EQ(read.sd, m.sd);
        }
    }
    EXPECT_EQ(item, set.count);
}

} // namespace
