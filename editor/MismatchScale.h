#pragma once

#include "editor/FlowColours.h"
#include "model/draw/DrawSurface.h"

#include <optional>
#include <vector>

// The colour scale of the power flow mismatches on the diagram while a run is stepped
// through: one scale for every step of the run, by decades. Below the tolerance a bus is
// green (its equation is met); from the tolerance up to the next power of ten, then each
// decade up to the largest mismatch of the whole run, the colour goes from yellow through
// orange and red to purple. A bus without an equation in the half-iteration shown (the
// slack bus, a voltage-controlled bus in a Q half) is grey.
class CMismatchScale {
public:
    static constexpr CColor kWithinTolerance{0, 160, 0};
    static constexpr CColor kNoEquation{150, 150, 150};
    // The decades above the tolerance, from the lowest up; a run spanning more decades
    // puts the rest into the last band.
    static constexpr int kMaxBands = 7;

    // `largest`: the largest mismatch of the whole run (p.u.); `tolerance`: the smaller of
    // the P and Q tolerances (p.u.). A tolerance that is not a positive number counts as
    // 0.0001 p.u.
    CMismatchScale(double largest, double tolerance);

    // The band's lower edges (p.u.): the tolerance, then each power of ten above it.
    const std::vector<double>& Edges() const { return m_edges; }
    double Tolerance() const { return m_edges.front(); }

    // The colour of a bus's mismatch (p.u.); nothing: the bus has no equation now. A
    // mismatch that is not a finite number takes the top band.
    CColor Colour(std::optional<double> mismatch) const;
    // The legend's rows from the largest band down, with units, then the grey row.
    std::vector<CFlowColours::Entry> Legend() const;

private:
    std::vector<double> m_edges;
};
