/*
 * Edits a current meter's value, standard deviation and two buses, and shows the buses read-only.
 * The Change Direction button swaps the two buses. When the dialog was opened with power-flow
 * results in use, it then searches the branch-results file for a row running from the new From bus
 * to the new To bus and shows that row's current. StoreInto copies all four kept values back to
 * the meter.
 */
#include "dialogs/DialogCurrentMeasurement.h"

#include "dialogs/DialogHooks.h"
#include "engine/core/ExchangeFiles.h"
#include "exchange/AnalysisSteps.h"
#include "exchange/ResultFile.h"
#include "model/Current.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

CDialogCurrentMeasurement::CDialogCurrentMeasurement(const CCurrent& meter,
                                                     bool usePowerFlowResults, QWidget* parent)
    : CElementDialog(QStringLiteral("Current Measurement Data"), parent),
      m_usePowerFlowResults(usePowerFlowResults) {
    using Kind = CDialogFields::Kind;
    auto* layout = new QVBoxLayout(this);
    QGridLayout* grid = nullptr;
    layout->addWidget(Group(QStringLiteral("Current Measurement"), grid));
    AddNumberRow(grid, 0, QStringLiteral("&Current (p.u.):"), kCurrent, Kind::Real, meter.m_value,
                 "%f");
    AddNumberRow(grid, 1, QStringLiteral("&S.D. (p.u.):"), kSd, Kind::Deviation, meter.m_sd, "%g");
    RequirePositiveDeviation(kSd);
    AddNumberRow(grid, 2, QStringLiteral("&From Bus:"), kBus1, Kind::Integer, meter.m_bus1);
    AddNumberRow(grid, 3, QStringLiteral("&To Bus:"), kBus2, Kind::Integer, meter.m_bus2);
    QPushButton* swap = AddButton(kChangeDirection, QStringLiteral("Change &Direction"));
    // The button spans the two bus rows, grid rows 2 and 3, in the third column.
    grid->addWidget(swap, 2, 2, 2, 1);
    connect(swap, &QPushButton::clicked, this, &CDialogCurrentMeasurement::ChangeDirection);
    Fields().SetDisplay(kBus1);
    Fields().SetDisplay(kBus2);
    AddOkCancel(layout);
}

void CDialogCurrentMeasurement::ChangeDirection() {
    CDialogFields& f = Fields();
    // Both buses are read before either is written, so neither value is lost; From 3, To 7 becomes
    // From 7, To 3.
    const int from = f.IntValue(kBus2);
    const int to = f.IntValue(kBus1);
    f.SetValue(kBus1, from);
    f.SetValue(kBus2, to);
    // Without power-flow results, a swap changes only the buses and leaves the current as it was.
    if (!m_usePowerFlowResults) return;
    CResultFile branches(tarvex::files::kBranchResults);
    if (!branches.IsOpen()) {
        // The current keeps its value; the user learns why it did not follow.
        CDialogHooks::ShowMessage(
            this, QStringLiteral("Error Message"),
            QString::fromStdString(CAnalysisSteps::MissingFileMessage(branches.Name())),
            QMessageBox::Warning);
        return;
    }
    CResultFile::BranchRow row;
    // Rows are read in file order and the first match wins; if no row matches, the loop ends and
    // the current keeps its value.
    while (branches.ReadBranchRow(row))
        if (row.from == from && row.to == to) {
            f.SetValue(kCurrent, row.current);
            return;
        }
}

// The disabled bus fields are written back as well; Validate refilled them from their kept
// integers before parsing.
void CDialogCurrentMeasurement::StoreInto(CCurrent& meter) const {
    const CDialogFields& f = Fields();
    meter.m_value = f.Value(kCurrent);
    meter.m_sd = f.Value(kSd);
    meter.m_bus1 = f.IntValue(kBus1);
    meter.m_bus2 = f.IntValue(kBus2);
}
