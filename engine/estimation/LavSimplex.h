#pragma once

#include "engine/estimation/BasisFactor.h"
#include "engine/estimation/LavLimits.h"

#include <array>
#include <ostream>

// The linear program of one least absolute value Gauss-Newton step:
//
//     minimize  sum_m w_m |e_m|   subject to   H dx + e = r,   dx free,
//
// solved by a revised simplex method over a basis of M columns (one per measurement),
// each either a state column H_j or a residual column e_m. A residual variable in the
// basis carries a sign s_m = +-1 chosen so that its value is non-negative; since any
// sign is allowed, every basis is feasible and no artificial phase is needed. The first
// phase only brings the free state corrections into the basis (they never leave); the
// second prices every non-basic residual in both directions and walks the breakpoints
// of the entering direction (a residual that reaches zero may go on with the opposite
// sign at the price 2 w_m |alpha_m|), so one pivot can pass several breakpoints.
//
// The basis factors. With the rows split into A, the measurements whose residual is not
// basic (met exactly), and R, those whose residual is, and the states in the basis S,
//
//     B = | H_AS  0 |      B u = b:    H_AS x = b_A,        e_R = b_R - H_RS x
//         | H_RS  I |      B^T y = c:  H_AS^T y_A = c_S - H_RS^T c_R,   y_R = c_R
//
// so the basis is held by the sparse LU of K = H_AS^T alone, an N x N matrix whatever
// the number of meters: column k of K (slot k) is the row of H of the measurement in
// slot k. A pivot of the second phase swaps one measurement of A for one of R, which is
// a column replacement in K. During the first phase the states not yet in the basis
// keep unit columns in K (their slots hold no measurement), which pins them to zero.
//
// Vectors are 1-based. Rows are measurements 1..M, states 1..N.
namespace tarvex::engine {

class CLavSimplex {
public:
    static constexpr int kMaxRows = kLavMaxMeasurements;
    static constexpr int kMaxColumns = kLavMaxStates;
    static constexpr int kMaxEntries = kLavMaxJacobianEntries;

    enum class Result {
        Optimal,
        Failed,         // basis factorization, a dependent state column, unbounded
        IterationLimit, // kLavMaxSimplexIterations pivots without an optimal basis
        Dependent,      // a state column that no residual column can make room for:
                        // the state has no information of its own (unobservable)
    };

    // Starts a new program with M rows and N state columns (H empty, r = 0, w = 1).
    // Returns false when M or N are outside the capacities.
    bool begin(int M, int N);
    // H(m, j) += value; duplicates add up. Returns false when full or out of range.
    bool addJacobian(int m, int j, double value);
    void setResidual(int m, double r) { m_r[m] = r; }
    void setWeight(int m, double w) { m_w[m] = w; }

    // Solves the program. coldStart = true starts from the identity over the residuals;
    // false refactors the final basis of the previous solve (same M and N) with the new
    // H and goes straight to the second phase, falling back to a cold start when that
    // basis has become singular. Failure texts go to log; factorization texts to console.
    Result solve(bool coldStart, std::ostream& log, std::ostream& console);

    // The bound on the second-phase pivots of one solve (kLavMaxSimplexIterations by
    // default; a smaller bound lets a test reach it on a small program).
    void setIterationLimit(int limit) { m_iterationLimit = limit; }

    double correction(int j) const { return m_dx[j]; }
    // True when measurement m's residual variable is basic at the optimum (its residual
    // is not forced to zero).
    bool residualBasic(int m) const { return m_inBasis[m]; }
    double objective() const;
    int iterations() const { return m_iterations; }

private:
    bool buildColumns();
    void buildRows();
    void loadColumn(int variable, double* a) const;
    // m_hx = H x.
    void multiply(const double* x);
    // Factors K from the measurements in the slots (unit columns in the empty ones).
    bool refactor(std::ostream& console);
    // K x = b (transposed = false: b by state in, by slot out) or K^T x = b (by slot in,
    // by state out); nothing to do without states.
    bool solveK(double* b, bool transposed, std::ostream& console);
    // Slot k of K takes row m of H.
    int replaceSlot(int k, int m, std::ostream& console);
    // The basic values solved afresh, u = B^{-1} r.
    bool computeValues(std::ostream& console);
    // The basic values after the pivot that put the entering column (m_alpha times
    // direction, by position of the basis before it) at position: the product-form
    // update of u, and the signs that follow (second phase: the residual positions).
    void updateValues(int position, int direction);
    // The sign of each basic residual follows its value; a zero value keeps its sign.
    void updateSigns();
    // g = -H_R^T c_R, the right-hand side of the multipliers, summed afresh from the
    // basis (m_cost[m]: the cost of measurement m in it, 0 for the exactly met).
    void sumCostsAfresh();
    // g after the cost of measurement m in it becomes cost.
    void setCost(int m, double cost);
    // The sign of the variable at position (its cost in g with it).
    void setSign(int position, int sign);
    Result firstPhase(std::ostream& log, std::ostream& console);
    Result secondPhase(std::ostream& log, std::ostream& console);

    int m_M = 0, m_N = 0;
    int m_entryCount = 0;
    std::array<int, kMaxEntries + 1> m_entryRow{}, m_entryCol{};
    std::array<double, kMaxEntries + 1> m_entryValue{};
    // H by column, duplicates summed: column j holds m_colStart[j]..m_colStart[j+1]-1.
    std::array<int, kMaxColumns + 2> m_colStart{};
    std::array<int, kMaxEntries + 1> m_colRow{};
    std::array<double, kMaxEntries + 1> m_colValue{};
    std::array<int, kMaxRows + 1> m_rowMark{};
    std::array<int, kMaxColumns + 2> m_fill{};
    // H by row (columns ascending), the same entries: row m holds
    // m_rowStart[m]..m_rowStart[m+1]-1.
    std::array<int, kMaxRows + 2> m_rowStart{};
    std::array<int, kMaxEntries + 1> m_rowCol{};
    std::array<double, kMaxEntries + 1> m_rowValue{};

    std::array<double, kMaxRows + 1> m_r{}, m_w{};
    // Basis: position i holds variable m_basis[i] (1..N a state, N+m residual m).
    std::array<int, kMaxRows + 1> m_basis{};
    std::array<int, kMaxRows + 1> m_sign{};
    std::array<bool, kMaxRows + 1> m_inBasis{};
    std::array<double, kMaxRows + 1> m_value{}; // unsigned solution of B u = r
    std::array<double, kMaxRows + 1> m_work{}, m_alpha{};
    // Slots of K: the measurement in slot k (0: none, a unit column) and the slot of
    // measurement m (0: its residual is basic, or the first phase has not placed it).
    std::array<int, kMaxColumns + 1> m_slotRow{};
    std::array<int, kMaxRows + 1> m_rowSlot{};
    std::array<double, kMaxColumns + 1> m_x{}, m_column{}, m_g{};
    // The multipliers of the measurements in the slots (by slot) and the g they solve.
    std::array<double, kMaxColumns + 1> m_pi{}, m_solvedG{};
    std::array<double, kMaxRows + 1> m_cost{}, m_hx{};
    // During the second phase: the positions of the states and of the basic residuals.
    std::array<int, kMaxColumns + 1> m_statePosition{};
    std::array<int, kMaxRows + 1> m_residualPosition{};
    int m_residualCount = 0;
    std::array<double, kMaxColumns + 1> m_dx{};
    std::array<int, kMaxRows + 1> m_candidate{};
    std::array<double, kMaxRows + 1> m_ratio{};
    bool m_haveBasis = false;
    int m_iterations = 0;
    int m_iterationLimit = kLavMaxSimplexIterations;
    CBasisFactor m_lu;
};

} // namespace tarvex::engine
