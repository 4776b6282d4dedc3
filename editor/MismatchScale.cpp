/*
 * Builds one colour scale for a whole run from the tolerance and the largest mismatch, then maps
 * each bus mismatch to a band colour and lists the bands as legend rows. m_edges is filled only by
 * the constructor and read by Colour and Legend. Entry k is the lower edge of kBands[k], so there
 * are at most kMaxBands edges, and the tolerance is always the first.
 */
#include "editor/MismatchScale.h"

#include "model/draw/Format.h"

#include <array>
#include <cmath>

namespace {

// Yellow to purple: each decade further from the tolerance one step darker.
constexpr std::array<CColor, CMismatchScale::kMaxBands> kBands = {
    CColor{240, 215, 0}, CColor{255, 170, 0}, CColor{255, 110, 0}, CColor{225, 40, 0},
    CColor{180, 0, 0},   CColor{140, 0, 80},  CColor{90, 0, 120}};

std::string pu(double value) {
    return FormatText("%g", value);
}

} // namespace

CMismatchScale::CMismatchScale(double largest, double tolerance) {
    // The negated comparison also catches NaN, which fails every comparison, so NaN, zero,
    // negative and infinite tolerances all fall back to 0.0001.
    if (!(tolerance > 0.0) || !std::isfinite(tolerance)) tolerance = 1e-4;
    m_edges.push_back(tolerance);
    // The powers of ten above the tolerance, as far as the largest mismatch reaches.
    double edge = std::pow(10.0, std::floor(std::log10(tolerance) + 1e-9) + 1.0);
    // A NaN or infinite largest lets the loop run until kMaxBands caps it.
    const double top = std::isfinite(largest) ? largest : 1e300;
    // Example: tolerance 0.0003 has log10 of about -3.52, which floors to -4, so the first decade
    // is 0.001. With largest 0.05 the edges become 0.0003, 0.001 and 0.01, and the loop stops at
    // 0.1.
    while (static_cast<int>(m_edges.size()) < kMaxBands && edge <= top) {
        m_edges.push_back(edge);
        edge *= 10.0;
    }
}

CColor CMismatchScale::Colour(std::optional<double> mismatch) const {
    if (!mismatch) return kNoEquation;
    const double value = std::fabs(*mismatch);
    // NaN and infinity fail this test and then never stop the scan below, so they land in the top
    // band.
    if (std::isfinite(value) && value < m_edges.front()) return kWithinTolerance;
    // band ends at the highest edge not above the value. With edges 0.0003, 0.001 and 0.01, a
    // value of 0.004 stops at band 1.
    std::size_t band = 0;
    while (band + 1 < m_edges.size() && !(value < m_edges[band + 1])) ++band;
    return kBands[band];
}

std::vector<CFlowColours::Entry> CMismatchScale::Legend() const {
    std::vector<CFlowColours::Entry> rows;
    // Counting down from the edge count lists the highest band first, and the test-then-decrement
    // ends at 0 without wrapping the unsigned index.
    for (std::size_t band = m_edges.size(); band-- > 0;) {
        // Each band but the top is a range up to the next edge. The top is open-ended because
        // Colour also puts everything above it there.
        const std::string text = band + 1 < m_edges.size()
                                     ? pu(m_edges[band]) + " - " + pu(m_edges[band + 1]) + " p.u."
                                     : pu(m_edges[band]) + " p.u. and over";
        rows.push_back({kBands[band], text});
    }
    rows.push_back({kWithinTolerance, "below " + pu(m_edges.front()) + " p.u. (met)"});
    rows.push_back({kNoEquation, "no equation in this half"});
    return rows;
}
