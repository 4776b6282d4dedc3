#pragma once

#include <string>

class CBus;
class CLine;
class CSkemtorApp;
class CSkemtorDoc;

// The text of the tooltip over a bus or a branch of the solved diagram: the element's
// full power flow results, each with its unit. Empty when the element has no results on
// display.
class CResultTooltip {
public:
    // "Bus 5 (load)", V and angle, generation and load P and Q, and where the voltage
    // lies in the band.
    static std::string ForBus(const CBus& bus, const CSkemtorApp& app);
    // "Line 2 - 5" or "Transformer 4 - 7", P and Q at both ends, the losses, the current
    // at each end (p.u. of the base current; the ends' voltages come from `doc`) and the
    // loading of the rating.
    static std::string ForBranch(const CLine& line, const CSkemtorDoc& doc, const CSkemtorApp& app);
    // What lies under (x, y) in the diagram's units, a bus before a branch.
    static std::string At(int x, int y, const CSkemtorDoc& doc, const CSkemtorApp& app);
};
