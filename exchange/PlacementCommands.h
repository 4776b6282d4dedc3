#pragma once

#include "exchange/AnalysisCommand.h"

#include <functional>
#include <string>

class CResultFile;

// The meter placement commands of the state estimation mode.
//
// Set meter cost writes the two meter cost files (costmeasidx.dat with the meter names,
// costmeas1.dat with their default costs: 0 for an existing meter, 10 for a candidate
// flow, 5 for a candidate injection) and opens the Meter Cost dialog, which saves the
// edited costs to costmeas1.dat.
//
// Run meter placement writes the case and measurement files and costmeas.dat, the costs
// in the row order the placement reads them: every existing meter costs 0, a candidate
// takes the cost saved for its name in the meter cost files (the default cost when it
// has none; a saved cost that is not a whole number from 0 to kMaxMeterCost refuses the
// run with a message naming the meter). It runs the placement, clears the results, and
// on success adds the proposed injection and flow meters to the document at their places
// beside the bus or near the branch end; a placement status is shown from the catalogue
// and adds nothing.
class CPlacementCommands : CAnalysisCommand {
public:
    static constexpr int kNoBuses = 200;
    static constexpr int kExistingCost = 0;
    static constexpr int kFlowCost = 10;
    static constexpr int kInjectionCost = 5;

    // `runPlacement` runs the engine in the working directory; MPLMAIN when left empty.
    CPlacementCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                       const CErrorReporter& errors, std::function<void()> runPlacement = {});

    void RunMeterPlacement();
    void SetMeterCost();

    // Writes the two meter cost files; returns the number of lines, -1 when a file cannot
    // be written.
    int WriteMeterCostFiles() const;
    // Adds the meters of an addmeas.out-style stream to the document (or enables the real
    // part of a meter drawn at that place); returns how many.
    int AddProposedMeters(CResultFile& proposals);

private:
    // Not written when costmeas.dat cannot be written; refused, naming the meter and
    // writing nothing, when a candidate's saved cost is not a whole number in the
    // placement's range.
    CCaseFileWriter::Result WritePlacementCosts() const;
    void AddInjectionMeter(int bus);
    void AddVoltageMeter(int bus);
    // A power flow meter, or a current meter, from `from` to `to` on every branch between
    // the two buses.
    void AddFlowMeter(int from, int to, bool current);
};
