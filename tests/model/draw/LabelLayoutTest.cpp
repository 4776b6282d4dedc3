#include "model/draw/LabelLayout.h"
#include "model/draw/PolylineLabelSpots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LabelLayoutTest, PlacesTheFirstCandidateAGapAwayFromAllInkAndKeepsIt) {
    CLabelLayout layout;
    layout.AddObstacle({0, 10, 100, 0}); // a bar
    const CRectL touching{100, 10, 150, 0};
    const CRectL gapAway{104, 10, 150, 0};
    const CRectL above{0, 40, 50, 14};
    EXPECT_FALSE(layout.IsFree(touching));
    EXPECT_FALSE(layout.IsFree({103, 10, 150, 0})) << "3 units is less than the gap";
    EXPECT_TRUE(layout.IsFree(gapAway));
    EXPECT_EQ(layout.Place({touching, above, gapAway}), above);
    // The placed label is ink for the next one.
    EXPECT_FALSE(layout.IsFree({20, 60, 40, 42}));
    // Nowhere free: the first candidate, still recorded.
    EXPECT_EQ(layout.Place({touching, {0, 30, 10, 20}}), touching);
    EXPECT_EQ(layout.Obstacles().size(), 3u);
    EXPECT_EQ(layout.Place({}), CRectL{});
}

TEST(LabelLayoutTest, WithNoFreePlaceALineThroughTheLabelIsBetterThanTextOnText) {
    CLabelLayout layout;
    layout.AddObstacle({100, 20, 160, 4}); // a bus name
    layout.AddSegment({40, -100}, {40, 100});
    const CRectL onTheName{90, 30, 150, 3};
    const CRectL acrossTheLine{20, 30, 80, 3};
    EXPECT_FALSE(layout.IsFree(acrossTheLine));
    EXPECT_TRUE(layout.IsClearOfAllButSegments(acrossTheLine));
    EXPECT_EQ(layout.Place({onTheName, acrossTheLine}), acrossTheLine);
}

TEST(LabelLayoutTest, ASlantedSegmentLeavesTheCornersBesideItFree) {
    CLabelLayout layout;
    layout.AddSegment({0, 0}, {200, 200});
    // Far from the diagonal, inside its bounding square.
    EXPECT_TRUE(layout.IsFree({130, 60, 190, 20}));
    EXPECT_TRUE(layout.IsFree({10, 190, 60, 140}));
    EXPECT_FALSE(layout.IsFree({90, 110, 110, 90}));
    // A segment straight up or across is one box, even a reversed one.
    CLabelLayout straight;
    straight.AddSegment({50, 100}, {50, -100});
    EXPECT_EQ(straight.Obstacles(), (std::vector<CRectL>{{50, 100, 50, -100}}));
}

TEST(LabelLayoutTest, PointsAlongThePolylineByDrawnLength) {
    // Up 100, right 300, down 100: 500 long.
    const CPointL points[] = {{0, 0}, {0, 100}, {300, 100}, {300, 0}};
    struct Case {
        double fraction;
        CPointL point;
        int segment;
    };
    const Case cases[] = {{0.0, {0, 0}, 0},     {0.1, {0, 50}, 0},   {0.2, {0, 100}, 0},
                          {0.5, {150, 100}, 1}, {0.9, {300, 50}, 2}, {1.0, {300, 0}, 2},
                          {-1.0, {0, 0}, 0},    {2.0, {300, 0}, 2}};
    for (const Case& c : cases) {
        int segment = -1;
        EXPECT_EQ(CPolylineLabelSpots::PointAlong(points, 4, c.fraction, &segment), c.point)
            << c.fraction;
        EXPECT_EQ(segment, c.segment) << c.fraction;
    }
    // No length at all: the first point.
    const CPointL still[] = {{5, 5}, {5, 5}};
    EXPECT_EQ(CPolylineLabelSpots::PointAlong(still, 2, 0.5, nullptr), (CPointL{5, 5}));
}

TEST(LabelLayoutTest, EachEndsCandidatesStayOnItsHalfOfTheLine) {
    const CPointL points[] = {{0, 0}, {600, 0}};
    for (const bool first : {true, false}) {
        const std::vector<CRectL> boxes = CPolylineLabelSpots::Candidates(points, 2, first, 40, 27);
        ASSERT_FALSE(boxes.empty());
        for (const CRectL& box : boxes) {
            const int centre = box.m_xMin + 20;
            if (first)
                EXPECT_LE(centre, 300);
            else
                EXPECT_GE(centre, 300);
            // Above or below the line, never on it.
            EXPECT_TRUE(box.m_yMin >= CLabelLayout::kGap || box.m_yMax <= -CLabelLayout::kGap);
        }
        // The best spot is a third in from the end, above the line.
        EXPECT_EQ(boxes.front(), first ? (CRectL{180, 31, 220, 4}) : (CRectL{380, 31, 420, 4}));
    }
}

} // namespace
