#pragma once

#include "engine/core/ExchangeFiles.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The step-by-step record of the last power flow run, read from pfsteps.out in the run
// folder (the engine writes it only when asked, see engine/core/PowerFlowTrace.h for the
// file format). One step is one line of the report's convergence summary for the fast
// decoupled method (a P or a Q half-iteration) and one iteration (its P and Q lines) for
// Newton-Raphson. Per-bus vectors are indexed by the bus's position in Buses() (the
// order of the bus cards in the case file; IndexOf finds it from the bus number, and for
// buses numbered 1..N in order it is bus - 1). Powers are in per unit on the case's MVA base,
// voltages in per unit, angles in degrees. Values of a diverging run may be infinite or NaN.

// One half-iteration (fast decoupled: 'P' or 'Q') or one Newton iteration ('N').
struct PowerFlowStep {
    // 1.. in the order of the report's convergence summary.
    int number = 0;
    // The iteration it belongs to: fast decoupled 1.. (a P half and the Q half after it
    // share one); Newton-Raphson 0.. (the summary's counter, 0 at the starting state).
    int iteration = 0;
    // 'P', 'Q' or 'N'.
    char half = 'P';
    // The summary's ITER column for this step: the half-iteration counter (fast
    // decoupled) or the iteration number (Newton-Raphson).
    double counter = 0.0;
    // The value the report's convergence summary prints for this step (full precision
    // here; the summary rounds it to 6 decimals): the largest |dP| on a P step, the
    // largest |dQ| on a Q step, the larger of the two on a Newton step (p.u.).
    double largestMismatchPu = 0.0;
    // The largest |dP| and |dQ| of the step (p.u.), each present when the summary prints
    // one for it: P only on P steps, Q only on Q steps, both on Newton steps.
    std::optional<double> largestPPu, largestQPu;
    // Bus number with the largest mismatch; 0 when every mismatch is zero.
    int largestBus = 0;
    // Per bus: |dP| on P steps, |dQ| on Q steps, max(|dP|, |dQ|) on Newton steps (p.u.);
    // the swing bus and, on Q steps, voltage-controlled buses have none (0); infinite
    // where a mismatch is not a finite number (a diverging run).
    std::vector<double> mismatchPu;
    // Per bus: signed mismatches, scheduled minus computed (p.u.); 0 where the step
    // computes none (dP on Q steps, dQ on P steps and at voltage-controlled buses).
    std::vector<double> deltaPPu, deltaQPu;
    // Per bus: the state at which this step's mismatch was computed.
    std::vector<double> voltagePu, angleDeg;
    // Per bus: the bus type at this step: 1 swing, 2 load, 3 voltage controlled.
    std::vector<int> busType;
    // Bus numbers of generator buses switched to load buses at their reactive limits
    // at this step, and of held generators returned to voltage control at this step.
    std::vector<int> switchedToLoad, switchedToVoltageControl;
    // The reactive output each bus of switchedToLoad is held at (its limit, p.u.), in
    // the same order.
    std::vector<double> switchedToLoadQPu;
};

// A bus of the case as the engine read it (p.u. on the MVA base).
struct PowerFlowStepsBus {
    int number = 0;
    int type = 2; // 1 swing, 2 load, 3 voltage controlled (as read)
    double pLoad = 0.0, qLoad = 0.0, pGen = 0.0, qGen = 0.0;
    double voltageSetPu = 1.0;      // desired voltage (voltage-controlled and swing buses)
    bool hasReactiveLimits = false; // a generator with reactive limits (held at them)
    double qMinPu = 0.0, qMaxPu = 0.0;
};

// A branch of the case as the engine read it (p.u. on the MVA base).
struct PowerFlowStepsBranch {
    int from = 0, to = 0; // bus numbers
    double resistancePu = 0.0, reactancePu = 0.0, chargingPu = 0.0;
    double tap = 0.0; // off-nominal turns ratio (0: none)
};

class CPowerFlowSteps {
public:
    static constexpr const char* kFileName = tarvex::files::kPowerFlowSteps;

    enum class Method { FastDecoupled, NewtonRaphson };
    // How the run ended: converged; used up its iterations; diverged (status 6); failed
    // otherwise (another non-zero status, e.g. a singular matrix, before or while
    // iterating).
    enum class Outcome { Converged, NotConverged, Diverged, Failed };

    // Reads folder/pfsteps.out; nothing when it is missing or malformed.
    static std::optional<CPowerFlowSteps> Read(const std::string& folder);
    // The record of a file's text; nothing when malformed.
    static std::optional<CPowerFlowSteps> Parse(std::string_view text);

    Method RunMethod() const { return m_method; }
    Outcome RunOutcome() const { return m_outcome; }
    bool Converged() const { return m_outcome == Outcome::Converged; }
    // The engine status of the run (first record of busotp.dat): 0, or 1..8.
    int Status() const { return m_status; }
    int MaxIterations() const { return m_maxIterations; }
    double ToleranceP() const { return m_toleranceP; }
    double ToleranceQ() const { return m_toleranceQ; }
    bool ReactiveLimits() const { return m_reactiveLimits; }
    double BaseMva() const { return m_baseMva; }

    int BusCount() const { return static_cast<int>(m_buses.size()); }
    int SlackBus() const { return m_slackBus; } // bus number
    const std::vector<PowerFlowStepsBus>& Buses() const { return m_buses; }
    const std::vector<PowerFlowStepsBranch>& Branches() const { return m_branches; }
    // Position of a bus number in the per-bus vectors; -1 when the case has no such bus.
    int IndexOf(int busNumber) const;

    const std::vector<PowerFlowStep>& Steps() const { return m_steps; }
    // The state the result files hold at the end of the run (empty when the run stopped
    // before iterating); for a converged run the state of the last step.
    const std::vector<double>& FinalVoltagePu() const { return m_finalVoltage; }
    const std::vector<double>& FinalAngleDeg() const { return m_finalAngle; }
    const std::vector<int>& FinalBusType() const { return m_finalType; }

private:
    Method m_method = Method::FastDecoupled;
    Outcome m_outcome = Outcome::Failed;
    int m_status = 0;
    int m_maxIterations = 0;
    double m_toleranceP = 0.0, m_toleranceQ = 0.0;
    bool m_reactiveLimits = false;
    double m_baseMva = 100.0;
    int m_slackBus = 0;
    std::vector<PowerFlowStepsBus> m_buses;
    std::vector<PowerFlowStepsBranch> m_branches;
    std::vector<PowerFlowStep> m_steps;
    std::vector<double> m_finalVoltage, m_finalAngle;
    std::vector<int> m_finalType;
};
