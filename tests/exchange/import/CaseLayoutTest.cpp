// The drawing an imported case gets: every branch starts and ends on its own bars and
// passes through no other bar, bars keep 20 units apart, everything lies on the 10-unit
// grid and on the canvas, the bus numbers and names (their boxes as the diagram's labels
// keep clear of them) meet no other ink, and the same file always gives the same
// drawing. The crossings and the total wire length are printed as the layout's figures.
#include "exchange/import/CaseImport.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/draw/LabelLayout.h"
#include "tests/support/FileText.h"
#include "tests/support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool OnGrid(int v) {
    return v % 10 == 0;
}

// Units between two rectangles along the axis in which they are apart (0 on overlap).
int Separation(const CRectL& a, const CRectL& b) {
    const int dx = std::max(a.m_xMin, b.m_xMin) - std::min(a.m_xMax, b.m_xMax);
    const int dy = std::max(a.m_yMin, b.m_yMin) - std::min(a.m_yMax, b.m_yMax);
    return std::max({dx, dy, 0});
}

// Whether the open segments a-b and c-d, one horizontal and one vertical, cross.
bool Cross(CPointL a, CPointL b, CPointL c, CPointL d) {
    if (a.y != b.y) std::swap(a, c), std::swap(b, d);
    if (a.y != b.y || c.x != d.x) return false;
    return std::min(a.x, b.x) < c.x && c.x < std::max(a.x, b.x) && std::min(c.y, d.y) < a.y &&
           a.y < std::max(c.y, d.y);
}

// Whether the segment a-b (horizontal or vertical) touches the rectangle.
bool Touches(CPointL a, CPointL b, const CRectL& r) {
    return std::max(a.x, b.x) >= r.m_xMin && std::min(a.x, b.x) <= r.m_xMax &&
           std::max(a.y, b.y) >= r.m_yMin && std::min(a.y, b.y) <= r.m_yMax;
}

// Whether two segments lie along the same line over a stretch.
bool RunTogether(CPointL a, CPointL b, CPointL c, CPointL d) {
    if (a.x == b.x && c.x == d.x && a.x == c.x)
        return std::max(std::min(a.y, b.y), std::min(c.y, d.y)) <
               std::min(std::max(a.y, b.y), std::max(c.y, d.y));
    if (a.y == b.y && c.y == d.y && a.y == c.y)
        return std::max(std::min(a.x, b.x), std::min(c.x, d.x)) <
               std::min(std::max(a.x, b.x), std::max(c.x, d.x));
    return false;
}

class CaseLayoutRules : public ::testing::TestWithParam<const char*> {};

TEST_P(CaseLayoutRules, BranchesOnTheirBarsBarsApartGridAndCanvas) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    const auto result = CCaseImport::ImportFile(tarvex::test::casePath(GetParam()), doc, app);
    ASSERT_TRUE(result.ok) << result.message;
    const int width = app.m_canvasSize.width, height = app.m_canvasSize.height;
    auto onCanvas = [&](int x, int y) { return x >= 0 && x <= width && y <= 0 && -y <= height; };

    for (int i = 0; i < doc.GetBusCount(); ++i) {
        const CRectL bar = doc.GetBus(i)->GetRect();
        SCOPED_TRACE("bus " + std::to_string(doc.GetBus(i)->m_number));
        EXPECT_EQ(bar.m_yMax - bar.m_yMin, 10);
        EXPECT_GE(bar.m_xMax - bar.m_xMin, CBus::kBarLength);
        EXPECT_TRUE(OnGrid(bar.m_xMin) && OnGrid(bar.m_xMax) && OnGrid(bar.m_yMin) &&
                    OnGrid(bar.m_yMax));
        EXPECT_TRUE(onCanvas(bar.m_xMin, bar.m_yMax) && onCanvas(bar.m_xMax, bar.m_yMin));
        for (int j = 0; j < i; ++j)
            EXPECT_GE(Separation(bar, doc.GetBus(j)->GetRect()), 20)
                << "bus " << doc.GetBus(j)->m_number;
    }
    int crossings = 0;
    long wireLength = 0;
    for (int k = 0; k < doc.GetLineCount(); ++k) {
        const CLine& line = *doc.GetLine(k);
        SCOPED_TRACE("branch " + std::to_string(k + 1));
        ASSERT_GE(line.GetPointCount(), 2);
        EXPECT_TRUE(doc.FindBus(line.m_bus1)->HitTest(line.GetPoint(0).x, line.GetPoint(0).y));
        const CPointL last = line.GetPoint(line.GetPointCount() - 1);
        EXPECT_TRUE(doc.FindBus(line.m_bus2)->HitTest(last.x, last.y));
        for (int p = 0; p < line.GetPointCount(); ++p) {
            const CPointL point = line.GetPoint(p);
            EXPECT_TRUE(OnGrid(point.x) && OnGrid(point.y) && onCanvas(point.x, point.y));
            if (p > 0) {
                const CPointL before = line.GetPoint(p - 1);
                EXPECT_TRUE(before.x == point.x || before.y == point.y) << "oblique segment";
                wireLength += std::abs(point.x - before.x) + std::abs(point.y - before.y);
                for (int i = 0; i < doc.GetBusCount(); ++i) {
                    const CBus& bus = *doc.GetBus(i);
                    if (bus.m_number != line.m_bus1 && bus.m_number != line.m_bus2) {
                        EXPECT_FALSE(Touches(before, point, bus.GetRect()))
                            << "through bus " << bus.m_number;
                    }
                }
            }
        }
        for (int other = 0; other < k; ++other) {
            const CLine& o = *doc.GetLine(other);
            for (int p = 1; p < line.GetPointCount(); ++p)
                for (int q = 1; q < o.GetPointCount(); ++q) {
                    crossings += Cross(line.GetPoint(p - 1), line.GetPoint(p), o.GetPoint(q - 1),
                                       o.GetPoint(q));
                    EXPECT_FALSE(RunTogether(line.GetPoint(p - 1), line.GetPoint(p),
                                             o.GetPoint(q - 1), o.GetPoint(q)))
                        << "along branch " << other + 1;
                }
        }
    }
    // Machines and shunts stand on the top edge of their bus, placed on the grid.
    for (int g = 0; g < doc.GetGeneratorCount(); ++g) {
        const CGenerator& machine = *doc.GetGenerator(g);
        const int x = machine.m_xMin + 8, y = machine.m_yMin;
        EXPECT_TRUE(OnGrid(x) && OnGrid(y) && onCanvas(x, machine.m_yMax));
        EXPECT_TRUE(doc.FindBus(machine.m_bus)->HitTest(x, y));
    }
    for (int c = 0; c < doc.GetCapacitanceCount(); ++c) {
        const CCapacitance& shunt = *doc.GetCapacitance(c);
        const int x = shunt.m_xMin + 5, y = shunt.m_yMin;
        EXPECT_TRUE(OnGrid(x) && OnGrid(y) && onCanvas(x, shunt.m_yMax));
        EXPECT_TRUE(doc.FindBus(shunt.m_bus)->HitTest(x, y));
    }
    // The bus numbers and names at 100%: their boxes, widened by the labels' gap, meet no
    // bar, symbol, branch or other caption.
    tarvex::test::RecordingSurface surface;
    std::vector<std::pair<int, CRectL>> captions; // bus number, box
    for (int i = 0; i < doc.GetBusCount(); ++i) {
        CLabelLayout own;
        doc.GetBus(i)->AddInk(own, surface);
        for (std::size_t b = 1; b < own.Obstacles().size(); ++b)
            captions.push_back({doc.GetBus(i)->m_number, own.Obstacles()[b]});
    }
    CLabelLayout ink;
    for (int i = 0; i < doc.GetBusCount(); ++i) ink.AddObstacle(doc.GetBus(i)->GetRect());
    for (int g = 0; g < doc.GetGeneratorCount(); ++g)
        ink.AddObstacle(doc.GetGenerator(g)->GetRect());
    for (int c = 0; c < doc.GetCapacitanceCount(); ++c)
        ink.AddObstacle(doc.GetCapacitance(c)->GetRect());
    for (int k = 0; k < doc.GetLineCount(); ++k) doc.GetLine(k)->AddInk(ink);
    for (std::size_t c = 0; c < captions.size(); ++c) {
        const auto& [number, box] = captions[c];
        EXPECT_TRUE(box.m_xMin >= 0 && box.m_yMax <= 0) << "caption of bus " << number;
        EXPECT_TRUE(ink.IsFree(box)) << "caption of bus " << number;
        // A bus's own number and name are stacked.
        for (std::size_t d = 0; d < c; ++d) {
            if (captions[d].first == number) continue;
            EXPECT_FALSE(CLabelLayout::Overlap(box, captions[d].second, CLabelLayout::kGap))
                << "captions of buses " << number << " and " << captions[d].first;
        }
    }

    // The slack bus alone in the top row, at the left.
    const CBus* slack = nullptr;
    for (int i = 0; i < doc.GetBusCount(); ++i)
        if (doc.GetBus(i)->m_type == CBus::kSlack) slack = doc.GetBus(i);
    ASSERT_NE(slack, nullptr);
    for (int i = 0; i < doc.GetBusCount(); ++i)
        if (doc.GetBus(i) != slack) {
            EXPECT_LT(doc.GetBus(i)->m_yMax, slack->m_yMin);
        }
    RecordProperty("crossings", crossings);
    RecordProperty("wire_length", std::to_string(wireLength));
    std::printf("%s: %d buses, %d branches, canvas %d x %d, %d crossings, wires %ld units\n",
                GetParam(), doc.GetBusCount(), doc.GetLineCount(), width, height, crossings,
                wireLength);
}

TEST(CaseLayout, SameFileSameDrawing) {
    CSkemtorDoc first, second;
    CSkemtorApp app;
    const auto path = tarvex::test::casePath("ieee118cdf.txt");
    ASSERT_TRUE(CCaseImport::ImportFile(path, first, app).ok);
    ASSERT_TRUE(CCaseImport::ImportFile(path, second, app).ok);
    for (int i = 0; i < first.GetBusCount(); ++i)
        EXPECT_EQ(first.GetBus(i)->GetRect(), second.GetBus(i)->GetRect());
    for (int k = 0; k < first.GetLineCount(); ++k) {
        ASSERT_EQ(first.GetLine(k)->GetPointCount(), second.GetLine(k)->GetPointCount());
        for (int p = 0; p < first.GetLine(k)->GetPointCount(); ++p)
            EXPECT_EQ(first.GetLine(k)->GetPoint(p), second.GetLine(k)->GetPoint(p));
    }
}

INSTANTIATE_TEST_SUITE_P(PublishedCases, CaseLayoutRules,
                         ::testing::Values("ieee14cdf.txt", "ieee30cdf.txt", "ieee57cdf.txt",
                                           "ieee118cdf.txt", "ieee300cdf.txt", "case9.m"),
                         [](const ::testing::TestParamInfo<const char*>& file) {
                             const std::string n = file.param;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
