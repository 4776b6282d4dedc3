// The bus numbers and names of an imported case at true size, measured with the
// diagram's real font as the screen draws them: no caption meets another bus's caption,
// bar, symbol or branch.
#include "exchange/import/CaseImport.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/draw/LabelLayout.h"
#include "tests/support/FileText.h"
#include "view/CPainterSurface.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class ImportedCaptions : public ::testing::TestWithParam<const char*> {};

TEST_P(ImportedCaptions, MeetNoOtherInkAtTrueSize) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_TRUE(CCaseImport::ImportFile(tarvex::test::casePath(GetParam()), doc, app).ok);
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.scale(0.96, -0.96); // true size on a 96-dpi screen
    CPainterSurface surface(painter, true);

    std::vector<std::pair<int, CRectL>> captions; // bus number, box
    for (const auto& bus : doc.BusArray()) {
        CLabelLayout own;
        bus->AddInk(own, surface);
        for (std::size_t b = 1; b < own.Obstacles().size(); ++b)
            captions.push_back({bus->m_number, own.Obstacles()[b]});
    }
    CLabelLayout ink;
    for (const auto& bus : doc.BusArray()) ink.AddObstacle(bus->GetRect());
    for (const auto& machine : doc.GeneratorArray()) ink.AddObstacle(machine->GetRect());
    for (const auto& shunt : doc.CapacitanceArray()) ink.AddObstacle(shunt->GetRect());
    for (const auto& line : doc.LineArray()) line->AddInk(ink);
    for (std::size_t c = 0; c < captions.size(); ++c) {
        const auto& [number, box] = captions[c];
        EXPECT_TRUE(ink.IsFree(box)) << "caption of bus " << number;
        for (std::size_t d = 0; d < c; ++d) {
            if (captions[d].first == number) continue; // a bus's number and name are stacked
            EXPECT_FALSE(CLabelLayout::Overlap(box, captions[d].second, CLabelLayout::kGap))
                << "captions of buses " << number << " and " << captions[d].first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PublishedCases, ImportedCaptions,
                         ::testing::Values("ieee30cdf.txt", "ieee118cdf.txt", "ieee300cdf.txt"),
                         [](const ::testing::TestParamInfo<const char*>& file) {
                             const std::string n = file.param;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
