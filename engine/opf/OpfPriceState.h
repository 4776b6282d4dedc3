#pragma once

#include "engine/core/PowerFlowModule.h"
#include "engine/opf/OpfLimits.h"

#include <array>

// The prices of the final dispatch: each bus's incremental cost (the cost of serving one
// more MW of load there), split into the reference price, the part of the losses and the
// part of the binding branch ratings, and which ratings and voltage limits the final
// power flow holds at their limit. The branch rows the last program held are recorded by
// OPFLP (they name its limit rows); the rest is written by OPFPRICE at the end of a run.
namespace tarvex::engine {

struct OpfPriceState {
    // Limit rows of the last program: branch and end (+1 from, -1 to) of each.
    int NPL = 0;
    Table<int, kMaxViolations> PLBR{}, PLSGN{};
    // Rows of the last program whose shadow price is not zero (indices into PLBR), and
    // their shadow prices, $/hr per p.u. of apparent power.
    int NACT = 0;
    Table<int, kMaxViolations> ACT{};
    Table<double, kMaxViolations> MU{};
    // Reference price: the cost of one more p.u. of load at the swing bus, $/hr per p.u.
    double REF = 0.0;
    bool PRICED = false;
    // By internal bus: incremental losses of a real injection there (the swing bus taking
    // up the change), its price and the parts of it, $/hr per p.u.; voltage at a limit
    // (+1 upper, -1 lower, 0 within).
    Table<double, kMaxOpfBuses> ITL{}, PRICE{}, LOSSPART{}, CONGPART{};
    Table<int, kMaxOpfBuses> VBIND{};
    // Sensitivity of the |S| of active row k (from 0) to a real injection at each
    // internal bus.
    std::array<std::array<double, kMaxOpfBuses + 1>, kMaxViolations> BSENS{};
};

} // namespace tarvex::engine
