/*
 * Builds the estimation dialogs directly from result structures and checks the texts their tables
 * and controls show, with no application or document behind them. The elimination and comparison
 * dialogs expose their tables, and the gross error dialog exposes its factor box, reactive button
 * and the choice it would return.
 */
#include "dialogs/DialogBadDataElimination.h"
#include "dialogs/DialogEstimatorComparison.h"
#include "dialogs/DialogGrossError.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QTableWidget>

#include <cmath>

namespace {

// Text of one table cell; the cell must already hold an item.
QString text(QTableWidget* t, int row, int column) {
    return t->item(row, column)->text();
}

// One row per estimate: the meter removed before it and the largest residual found in it.
TEST(DialogEstimationLab, EliminationStepsAreRowsWithTheOutcomeBelow) {
    CBadDataElimination::Result r;
    r.threshold = 3.0;
    r.stop = CBadDataElimination::Stop::Passed;
    CBadDataElimination::Step first, second;
    first.meters = 22;
    first.chiSquare = tarvex::engine::ChiSquareTest::of(437.2, 22, 9);
    first.largestResidual = 16.21;
    first.largestAt = {4, 2, 4};
    second.removed = {4, 2, 4};
    second.meters = 21;
    second.chiSquare = tarvex::engine::ChiSquareTest::of(0.5, 21, 9);
    second.largestResidual = 0.4;
    second.largestAt = {1, 3, 0};
    r.steps = {first, second};
    r.eliminated = {{4, 2, 4}};
    r.critical = {{5, 1, 2}};
    const CDialogBadDataElimination dialog(r);
    QTableWidget* steps = dialog.Steps();
    ASSERT_EQ(steps->rowCount(), 2);
    EXPECT_EQ(text(steps, 0, 1), "(all meters)");
    EXPECT_EQ(text(steps, 0, 5), "failed");
    EXPECT_EQ(text(steps, 0, 6), "16.21");
    EXPECT_EQ(text(steps, 0, 7), "P flow 2-4");
    EXPECT_EQ(text(steps, 1, 1), "P flow 2-4");
    EXPECT_EQ(text(steps, 1, 2), "21");
    EXPECT_EQ(text(steps, 1, 5), "passed");
    EXPECT_TRUE(dialog.OutcomeText().contains("Both tests pass"));
    EXPECT_TRUE(dialog.OutcomeText().contains("Critical now: Q flow 1-2."));
}

// Sorting by a number column orders by value (negative values included), not by text.
TEST(DialogEstimationLab, ComparisonSortsByValueAndMarksFlaggedMeters) {
    CEstimatorComparison c;
    const double values[] = {0.25, -0.6, -0.05, 1.1};
    for (int k = 0; k < 4; ++k) {
        CEstimatorComparison::Meter m;
        m.place = {4, k + 1, k + 2};
        m.measured = values[k];
        m.wlsResidual = k == 2 ? std::nan("") : 2.0 * k;
        m.wlsCritical = k == 2;
        m.lavFlagged = k == 1;
        c.meters.push_back(m);
    }
    c.buses = {{1, 1.0, 0.0, 1.0, 0.0}, {2, 0.98, -2.5, 0.97, -2.4}};
    const CDialogEstimatorComparison dialog(c);
    QTableWidget* meters = dialog.Meters();
    ASSERT_EQ(meters->rowCount(), 4);
    EXPECT_EQ(text(meters, 1, 6), "bad");
    EXPECT_EQ(text(meters, 2, 3), "critical");
    meters->sortItems(1, Qt::AscendingOrder);
    EXPECT_EQ(text(meters, 0, 1), "-0.60000");
    EXPECT_EQ(text(meters, 1, 1), "-0.05000");
    EXPECT_EQ(text(meters, 3, 1), "1.10000");
    meters->sortItems(3, Qt::DescendingOrder);
    EXPECT_EQ(text(meters, 0, 0), "P flow 4-5");
    EXPECT_EQ(text(meters, 3, 3), "critical");
    EXPECT_EQ(dialog.Buses()->rowCount(), 2);
    EXPECT_EQ(text(dialog.Buses(), 1, 2), "-2.50");
}

// The factor starts at 20 and accepts a negative value; checking the reactive button switches the
// chosen kind from the first one given to the second. When the first kind is 0, the second is
// chosen from the start.
TEST(DialogEstimationLab, GrossErrorAsksForKAndThePart) {
    CDialogGrossError both("flow meter 2-4", 4, 5, 0.008, 0.008);
    EXPECT_EQ(both.Factor()->value(), 20.0);
    EXPECT_EQ(both.Chosen().kind, 4);
    both.ReactiveButton()->setChecked(true);
    both.Factor()->setValue(-12.5);
    EXPECT_EQ(both.Chosen().kind, 5);
    EXPECT_EQ(both.Chosen().k, -12.5);
    const CDialogGrossError reactiveOnly("injection meter at bus 3", 0, 3, 0.01, 0.01);
    EXPECT_EQ(reactiveOnly.Chosen().kind, 3);
}

} // namespace
