#pragma once

#include "exchange/AnalysisCommand.h"
#include "exchange/BadDataElimination.h"
#include "exchange/EstimatorComparison.h"

#include <functional>
#include <optional>
#include <string>

// The commands of the state estimation lab: bad data elimination on the drawn meters,
// a gross error planted on a selected meter, and the WLS and LAV estimates side by side.
class CEstimationLabCommands : CAnalysisCommand {
public:
    // `wls` and `lav` run the estimators in the working directory (WLSEST and LAVEST in
    // the program).
    CEstimationLabCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           const CErrorReporter& errors, std::function<void()> wls,
                           std::function<void()> lav);

    // Eliminate Bad Data: the run procedure of Run WLS estimation with the elimination
    // (CBadDataElimination, at the options' threshold and confidence) as its engine; the
    // last estimate is imported as a WLS run's, then every meter removed is taken out of
    // the document in order, `removed` called after each (the program takes an undo
    // step there). The verdict names the meters removed and the last chi-square test.
    // The elimination, or nothing when no estimate was imported.
    std::optional<CBadDataElimination::Result>
    EliminateBadData(const std::function<void()>& removed = {});

    // Compare WLS and LAV: both estimators on the drawn meters; nothing when a check
    // refused the network or an estimator failed (the message has been shown).
    std::optional<CEstimatorComparison> CompareWlsAndLav();

    // The selected meter quantity a gross error can be planted on.
    struct GrossErrorTarget {
        CMeterPlace active;   // kind 0 when the meter has no such part switched on
        CMeterPlace reactive; // the reactive part of a flow or injection meter
        double activeSd = 0, reactiveSd = 0;
        std::string name; // "flow meter 2-4"
    };
    // The first selected meter (voltage, injection, flow, current), nothing when no
    // meter is selected.
    static std::optional<GrossErrorTarget> SelectedMeter(const CSkemtorDoc& doc);
    // Adds k standard deviations to the measured value of the selected meter's quantity
    // of kind `kind`; false when no selected meter has it.
    static bool AddGrossError(CSkemtorDoc& doc, int kind, double k);

    // Takes the measured quantity at `place` out of the document: a voltage or current
    // meter is deleted; the part of an injection or flow meter is switched off, and the
    // meter deleted once neither part is left. False when no meter measures it.
    static bool RemoveMeter(CSkemtorDoc& doc, const CMeterPlace& place);

private:
    std::function<void()> m_lav;
};
