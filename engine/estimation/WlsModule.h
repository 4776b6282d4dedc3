#pragma once

#include "engine/core/EngineFile.h"
#include "engine/core/EngineStatus.h"
#include "engine/core/sparse/SparseStorage.h"
#include "engine/estimation/EstimationNetwork.h"
#include "engine/estimation/EstimatorParameters.h"
#include "engine/estimation/GainFactor.h"
#include "engine/estimation/MeasurementSet.h"

#include <array>
#include <vector>

// Everything one weighted least squares run works on. WLSEST keeps one instance for the
// life of the process and resets it at the start of every run; nothing carries over
// from one run to the next (the noise generator is kept apart, LEcuyerGenerator.h) but
// the structure of the gain factors, taken over only for the very same pattern.
//
// The measurement vector z orders the measurements active flows, reactive flows,
// active injections, reactive injections, voltage magnitudes, current magnitudes (each
// group in file order). State vector x, N = 2 NB - 1: the angles of every bus but the
// swing bus, then every magnitude, both in state order (swing bus first, then the others
// in file order): angle state k is bus ORDER[k + 1], magnitude state NB - 1 + k bus ORDER[k].
namespace tarvex::engine {

// cos and sin of theta_i - theta_j at one end i of a branch (j the other end), and of
// theta_i - theta_j + psi with the phase shift psi as seen from that end.
struct BranchAngle {
    double cosT = 1.0, sinT = 0.0, cosB = 1.0, sinB = 0.0;
};

struct WlsModule {
    EstimatorParameters parameters;
    EstimationNetwork net;
    MeasurementSet set;

    // By z position 1..M.
    int M = 0;
    Table<int, kMaxMeasurements> SETIDX{}; // index into set.items
    Table<MeasurementTie, kMaxMeasurements> TIE{};
    Table<double, kMaxMeasurements> Z{}, W{}, HX{}, R{};
    int N = 0; // states

    // State, by internal bus.
    Table<double, kMaxBuses> V{}, TH{};
    Table<double, kMaxBuses> PCALC{}, QCALC{};
    // Per branch at the state of the last evaluation: [0] its from end, [1] its to end.
    std::array<std::array<BranchAngle, 2>, kMaxBranches + 1> ANGLE{};

    // Jacobian rows as chains of (column, value): row m is entries HSTART[m] .. HSTART[m+1]-1.
    std::array<int, kMaxMeasurements + 2> HSTART{};
    std::array<int, kMaxJacobianEntries + 1> HCOL{};
    std::array<double, kMaxJacobianEntries + 1> HVAL{};

    // Gain matrix entries in order of first use, with the entry of each (row, column)
    // (all 0 between calls).
    int NG = 0;
    std::array<int, kMaxGainEntries + 1> GROW{}, GCOL{};
    std::array<double, kMaxGainEntries + 1> GVAL{};
    std::array<std::array<int, kMaxStates + 1>, kMaxStates + 1> GENTRY{};
    // HPATTERN: the Jacobian pattern the gain entries were found for (HSTART[1..M+1], then
    // the column of every entry). GPAIR: for every ordered pair of entries of every row,
    // in the order the products are added, the gain entry it adds to. GEMPTY: the first
    // state without a diagonal entry (0: none).
    std::vector<int> HPATTERN, GPAIR;
    int GEMPTY = 0;
    CSparseStorage<kMaxGainEntries, kMaxStates> GAIN;
    // The structure and the factors of the last factoring call; GREUSE when that structure
    // is the one of the factorings with the kept pivot sequence, which later calls repeat.
    CGainFactor GFACTOR;
    bool GREUSE = false;
    Table<double, kMaxStates> RHS{}, WORK{}, HDENSE{};
    // The inverse of the final gain matrix for the bad data analysis: its entries on the
    // pattern of the factors (all of it when found column by column).
    std::array<std::array<double, kMaxStates + 1>, kMaxStates + 1> GINV{};
    Table<int, kMaxStates> HCOLS{}; // distinct columns of one Jacobian row

    // Bad data analysis, by z position; then the z positions sorted for rn.dat.
    Table<double, kMaxMeasurements> RN{};
    Table<int, kMaxMeasurements> RNFLAG{}, SORTED{};
    std::vector<double> RNKEY; // |rN| in SORTED order while sorting

    double J = 0.0;     // weighted sum of squared residuals of the last evaluation
    int iterations = 0; // Gauss-Newton iterations run
    bool converged = false;
    double largestCorrection = 0.0; // of the last iteration run

    EngineFile log, zhat, vhat, rn;
    EngineStatus status;

    void reset();
    // Raises the error flag and writes the status record (free format) to Zhat.dat.
    void fail(int code);
};

// The process-wide module used by WLSEST.
WlsModule& wlsModule();

} // namespace tarvex::engine
