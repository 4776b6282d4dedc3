// A case imported from the IEEE common data format keeps the solution its bus cards
// publish (final voltage, columns 28-33; final angle, columns 34-40) beside the
// document's own data, through saving and opening, so a computed solution can be
// compared with it; a document without one is saved byte for byte as before.
#include "exchange/import/CaseImport.h"
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using tarvex::test::casePath;
using tarvex::test::readFileText;

// The final voltage and angle of each bus card, by column, in the file's order.
std::vector<std::pair<double, double>> publishedColumns(const std::string& text) {
    std::vector<std::pair<double, double>> result;
    std::istringstream in(text);
    std::string line;
    bool buses = false;
    while (std::getline(in, line)) {
        if (line.rfind("BUS DATA FOLLOWS", 0) == 0) {
            buses = true;
        } else if (buses && line.rfind("-999", 0) == 0) {
            break;
        } else if (buses) {
            result.emplace_back(std::stod(line.substr(27, 6)), std::stod(line.substr(33, 7)));
        }
    }
    return result;
}

std::string savedBytes(CSkemtorDoc& doc, CSkemtorApp& app, const char* name) {
    EXPECT_TRUE(CDocumentFile::Save(name, doc, app).ok);
    return readFileText(name);
}

class PublishedSolution : public ::testing::TestWithParam<const char*> {};

TEST_P(PublishedSolution, KeptFromTheBusCardsThroughSaveAndOpen) {
    const tarvex::test::ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_TRUE(CCaseImport::ImportFile(casePath(GetParam()), doc, app).ok);
    const auto expected = publishedColumns(readFileText(casePath(GetParam())));
    ASSERT_EQ(static_cast<std::size_t>(doc.GetBusCount()), expected.size());
    for (int i = 0; i < doc.GetBusCount(); ++i) {
        const CBus& bus = *doc.GetBus(i);
        ASSERT_TRUE(bus.m_published) << "bus " << bus.m_number;
        EXPECT_EQ(bus.m_published->voltage, expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(bus.m_published->angle, expected[static_cast<std::size_t>(i)].second);
    }

    // Saved after the elements: the bytes before are those of the same document without
    // the solution, which a program reading only the elements opens as before.
    const std::string with = savedBytes(doc, app, "with.tvx");
    CSkemtorDoc opened;
    CSkemtorApp openedApp;
    ASSERT_TRUE(CDocumentFile::LoadBytes(with, "with.tvx", opened, openedApp).ok);
    ASSERT_EQ(opened.GetBusCount(), doc.GetBusCount());
    for (int i = 0; i < doc.GetBusCount(); ++i) {
        ASSERT_TRUE(opened.GetBus(i)->m_published);
        EXPECT_EQ(opened.GetBus(i)->m_published->voltage, doc.GetBus(i)->m_published->voltage);
        EXPECT_EQ(opened.GetBus(i)->m_published->angle, doc.GetBus(i)->m_published->angle);
    }
    EXPECT_EQ(savedBytes(opened, openedApp, "again.tvx"), with);

    for (int i = 0; i < doc.GetBusCount(); ++i) doc.GetBus(i)->m_published.reset();
    const std::string without = savedBytes(doc, app, "without.tvx");
    ASSERT_LT(without.size(), with.size());
    EXPECT_EQ(with.substr(0, without.size()), without);
    ASSERT_TRUE(CDocumentFile::LoadBytes(without, "without.tvx", opened, openedApp).ok);
    for (int i = 0; i < opened.GetBusCount(); ++i) EXPECT_FALSE(opened.GetBus(i)->m_published);
}

INSTANTIATE_TEST_SUITE_P(PublishedCases, PublishedSolution,
                         ::testing::Values("ieee14cdf.txt", "ieee30cdf.txt", "ieee118cdf.txt",
                                           "ieee300cdf.txt"),
                         [](const ::testing::TestParamInfo<const char*>& file) {
                             std::string name = file.param;
                             return name.substr(0, name.find('.'));
                         });

// A power flow's solution is written into the buses' data; the published one stays.
// A case file without a published solution (MATPOWER) leaves the buses without one;
// clearing a bus's data forgets it.
TEST(PublishedSolutionKept, NotChangedByResultsAbsentWithoutOne) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_TRUE(CCaseImport::ImportFile(casePath("ieee14cdf.txt"), doc, app).ok);
    CBus& bus = *doc.GetBus(3);
    const CPublishedSolution before = *bus.m_published;
    bus.SetPowerFlowResult(0.5, -40.0, 0.0, 0.0, 1);
    ASSERT_TRUE(bus.m_published);
    EXPECT_EQ(bus.m_published->voltage, before.voltage);
    EXPECT_EQ(bus.m_published->angle, before.angle);
    bus.ResetData();
    EXPECT_FALSE(bus.m_published);

    CSkemtorDoc matpower;
    ASSERT_TRUE(CCaseImport::ImportFile(casePath("case14.m"), matpower, app).ok);
    for (int i = 0; i < matpower.GetBusCount(); ++i) EXPECT_FALSE(matpower.GetBus(i)->m_published);
}

// A damaged solution part is refused like any damaged document: a bus position outside
// the bus array, a record cut short.
TEST(PublishedSolutionKept, DamagedPartRefused) {
    const tarvex::test::ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_TRUE(CCaseImport::ImportFile(casePath("ieee14cdf.txt"), doc, app).ok);
    for (int i = 0; i < doc.GetBusCount(); ++i)
        if (i != 13) doc.GetBus(i)->m_published.reset();
    const std::string bytes = savedBytes(doc, app, "one.tvx");
    // The last record: int position 13, double voltage, double angle.
    const std::size_t position = bytes.size() - 20;
    ASSERT_EQ(bytes[position], 13);
    std::string outside = bytes;
    outside[position] = 14;
    CSkemtorDoc opened;
    CSkemtorApp openedApp;
    EXPECT_FALSE(CDocumentFile::LoadBytes(outside, "outside.tvx", opened, openedApp).ok);
    EXPECT_EQ(opened.GetBusCount(), 0);
    EXPECT_FALSE(
        CDocumentFile::LoadBytes(bytes.substr(0, bytes.size() - 4), "short.tvx", opened, openedApp)
            .ok);
    ASSERT_TRUE(CDocumentFile::LoadBytes(bytes, "one.tvx", opened, openedApp).ok);
    EXPECT_TRUE(opened.GetBus(13)->m_published);
    EXPECT_FALSE(opened.GetBus(12)->m_published);
}

} // namespace
