#pragma once

#include "engine/core/EngineFile.h"
#include "engine/core/EngineStatus.h"
#include "engine/core/Record.h"
#include "engine/core/sparse/SparseStorage.h"
#include "engine/stability/StabilityLimits.h"
#include "engine/stability/StabilitySettingsFile.h"

#include <array>
#include <complex>

// The tables of one transient stability run, grouped by how long they live: the case
// and machine data read from the input files, the simulation settings, the network in
// internal bus positions with its fault switching, the machine and bus states that step
// through time, the Newton work space rebuilt in every iteration, and the records kept
// for the caller. All tables are 1-based and sized by the capacities of
// StabilityLimits.h, so nothing is allocated while a run steps through time.
namespace tarvex::engine::stability {

using Complex = std::complex<double>;
template <typename T, int N> using Table = std::array<T, N + 1>;

// Model descriptors.
inline constexpr int kModelClassical = 1;
inline constexpr int kModelTwoAxis = 2;

// The solved power flow case (pfinput.dat) and its admittance list (ymatrix.dat). Bus
// tables are by external bus number while reading and by internal position after TSINIT
// (machine buses first, in generator record order).
struct StabilityCaseData {
    // Solved voltage magnitude and angle: the run's starting point and, for VM0, where
    // the solution starts again after the fault is cleared.
    Table<double, kMaxBuses> VM0{}, VA0{};
    // Load and generation as read, per unit of BASEMVA; QMN and QMX take no part.
    Table<double, kMaxBuses> PL{}, QL{}, PG{}, QG{}, QMN{}, QMX{};
    Table<int, kMaxBuses> BT{};
    Table<bool, kMaxBuses> BUSSEEN{}; // a bus card with this number was read
    int NBUS = 0;
    int NMAC = 0; // type 2 and 3 bus cards
    int NBRANCH = 0;
    double BASEMVA = 0.0;

    // Branch cards by bus number (tap bus, Z bus), half their line charging (p.u.) and
    // their turns ratio t at the tap bus (1 for a line: 0 or 1 on the card); a card whose
    // charging or turns ratio cannot be read is marked.
    Table<int, kMaxBranches> BRFROM{}, BRTO{};
    Table<double, kMaxBranches> BRHALFB{}, BRTAP{};
    Table<bool, kMaxBranches> BRUNREAD{};

    // Admittance entries of ymatrix.dat (bus numbers; positions after TSINIT).
    Table<int, kMaxAdmittances> IY{}, JY{};
    Table<Complex, kMaxAdmittances> YV{};
    int NY = 0;
};

// Machine table of dyinput.dat, slot n = n-th generator record.
struct StabilityMachineData {
    int NGEN = 0;
    Table<int, kMaxMachines> GBUS{}, GIDX{};
    Table<double, kMaxMachines> H{}, D{}, XD{}, XDP{}, XQ{}, XQP{}, TDOP{}, TQOP{}, RS{};
    int MODEL = 0;
    int NSTATE = 0;
    int classicalRecords = 0;
    int twoAxisRecords = 0;
    int exciterRecords = 0;

    int blockSize() const { return NSTATE + 2; }
};

// DC1 exciters of dyinput.dat, one slot per machine slot.
struct StabilityExciterData {
    Table<double, kMaxMachines> KA{}, TA{}, VRMAX{}, VRMIN{}, KE{}, TE{}, SE1{}, EFD1{}, SE2{},
        EFD2{}, KF{}, TF{};
    Table<bool, kMaxMachines> HASEXC{};
};

// Simulation settings of TSparameter.dat. FBUS and TBUS are bus numbers as read and
// internal positions after TSINIT.
struct StabilitySettings {
    double TOL = 1.0E-4;
    double DT = 1.0 / 120.0;
    double TMAX = 0.0;
    bool LFAULT = false;
    double TFAULT = 0.0;
    double TCLEAR = 0.0;
    int FBUS = 0;
    int TBUS = 0;
    int NPLOT = 0;
    Table<int, kMaxPlotted> IPLOT{}; // external bus numbers
    // Remove the tripped line's charging from the network with its series admittance
    // (off: the charging stays in the diagonals after the line is opened).
    bool RMCHARGE = false;
};

// The network in internal positions: the bus order fixed by DYNRD, the admittance
// matrix and constant-impedance loads built by TSINIT, and the fault switching FAULTSW
// applies to the matrix.
struct StabilityNetwork {
    Table<int, kMaxBuses> ORD{}, POS{};
    std::array<std::array<Complex, kMaxBuses + 1>, kMaxBuses + 1> YB{};
    Table<Complex, kMaxBuses> YSAVE{}, YLOAD{};
    Table<bool, kMaxBuses> FAULT{}, APPLIED{};
    bool FANY = false;
    bool LTRIP = false;
};

// Machine and bus states, by machine slot and internal position: set by TSINIT, solved
// by TSSTEP in every step.
struct StabilityState {
    Table<double, kMaxBuses> VM{}, VA{};
    // Load powers at the present voltage and the network sums of the iteration (NETINJ).
    Table<double, kMaxBuses> PL{}, QL{}, PS{}, QS{};
    Table<double, kMaxMachines> DELTA{}, OMEGA{}, EQP{}, EDP{}, EFD{}, RF{}, VR{}, ID{}, IQ{}, PM{},
        VREF{};
    // Saved values at the start of a step (SAVEST).
    Table<double, kMaxMachines> DELTA_N{}, OMEGA_N{}, EQP_N{}, EDP_N{}, EFD_N{}, RF_N{}, VR_N{},
        ID_N{}, IQ_N{}, PM_N{};
};

// Work space of the solution, rebuilt whenever it is used: the Newton unknowns and
// residuals with the sparse Jacobian, and the dense network solve that gives Newton's
// method its starting point after a switching.
struct StabilityNewton {
    // 1-based: F holds the residual, then -F, then the step.
    Table<double, kMaxUnknowns> F{};
    int NUNK = 0;
    int NOFF = 0;
    double FMAX = 0.0;
    int ITER = 0;
    CSparseStorage<kMaxJacobianEntries, kMaxUnknowns> JAC;
    std::array<std::array<Complex, kMaxBuses + 1>, kMaxBuses + 1> YWORK{};
    Table<Complex, kMaxBuses> IWORK{};

    // 1-based index of a machine's first unknown and of a bus's voltage magnitude.
    int machineBase(const StabilityMachineData& g, int i) const { return g.blockSize() * (i - 1); }
    int busBase(int p) const { return NOFF + 2 * (p - 1); }
};

// What the run leaves for its callers (the command line prints it) besides dyplot.dat:
// steps solved, steps that stopped at the iteration limit and, per machine, the largest
// angle difference to machine 1 in degrees.
struct StabilityRecords {
    int stepsRun = 0;
    int nonConvergedSteps = 0;
    Table<double, kMaxMachines> MAXANGLE{};
    // The time (s) of the first step after which a machine stood 180 degrees or more
    // from machine 1; -1 while all stay in step.
    double outOfStepTime = -1.0;
};

// The run's status and its ERROR.LOG.
struct StabilityLog {
    EngineStatus status;
    EngineFile log;

    // Fails the run with the code and one ERROR.LOG line (the first failure wins).
    void fail(int code, const Record& line);
    void fail(int code, const char* text);
};

} // namespace tarvex::engine::stability
