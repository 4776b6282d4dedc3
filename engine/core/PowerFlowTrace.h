#pragma once

#include <cstdio>
#include <vector>

// The record of every step of a power flow run, pfsteps.out in the working directory,
// written only when asked (requestPowerFlowSteps) and for every run that got as far as
// reading its settings: converged, out of iterations, diverged or failed. A run without
// the request writes nothing more and nothing else than before.
//
// A step is one line of the report's convergence summary for the fast decoupled method
// (a P or a Q half-iteration) and one iteration (its P and its Q line) for Newton-
// Raphson. Every step records the mismatch the summary prints, the bus with the largest
// mismatch, the mismatch and the state of every bus at which it was computed, and the
// generators that changed type at it (reactive limits).
//
// File format (plain text, one record a line, items separated by one blank; reals in
// "%.17g", so "inf", "-inf", "nan" and "-nan" appear in a diverging run; powers in p.u.
// on the MVA base, voltages in p.u., angles in degrees as busotp.dat prints them, i.e.
// converted with pi in single precision; bus types 1 swing, 2 load, 3 voltage
// controlled):
//   TARVEX-PFSTEPS 1
//   METHOD FDLF | NEWTON
//   SETTINGS maxit tolp tolq iqlim
//   BASE mva
//   BUSES n slack                    n BUS records follow (n = 0 when the case could not
//                                    be read); slack is the swing bus's number
//   BUS number type pload qload pgen qgen vdes limits qmin qmax
//                                    limits 1: a generator with reactive limits qmin, qmax
//   BRANCHES m                       m BRANCH records follow
//   BRANCH from to r x b tap         b the total line charging; tap the turns ratio (0 or
//                                    1: a line)
//   STEP number iteration half counter largest largestp largestq bus
//                                    half P, Q or N; counter the summary's ITER column;
//                                    largest the summary's value; largestp / largestq the
//                                    largest |dP| / |dQ|, "-" when the step has none; bus
//                                    the number of the bus with the largest mismatch (0:
//                                    none); n STATE records follow, then its switches
//   STATE number type v angle dp dq  dp, dq scheduled minus computed (0 where the step
//                                    takes none)
//   SWITCH number LOAD | VOLTAGE q   moved to load bus held at a reactive limit (q the
//                                    limit it is held at), or back to voltage control (q
//                                    its reactive output at this step)
//   FINAL                            the state the result files hold: n STATE records
//                                    with dp, dq 0 (absent when no iteration ran)
//   END status CONVERGED | NOT-CONVERGED | DIVERGED | FAILED
// Records appear in this order; the END record is the last line.
namespace tarvex::engine {

struct PowerFlowModule;
struct PowerFlowNetwork;
struct PowerFlowAdmittance;
struct PowerFlowSolution;
struct PowerFlowSettings;
struct PowerFlowBranches;

// Asks the next power flow runs of this process for pfsteps.out (off at start).
void requestPowerFlowSteps(bool on);
bool powerFlowStepsRequested();

class PowerFlowTrace {
public:
    PowerFlowTrace() = default;
    ~PowerFlowTrace();
    PowerFlowTrace(const PowerFlowTrace&) = delete;
    PowerFlowTrace& operator=(const PowerFlowTrace&) = delete;

    // Creates (replaces) the file; false when it cannot.
    bool open(const char* name);
    // Writes the head: method, settings and the case as read (none after a failed read).
    void begin(const PowerFlowModule& m, bool caseRead);
    // One fast decoupled half-iteration: `largest` as the summary prints it.
    void halfIteration(bool reactive, double largest, const PowerFlowNetwork& net,
                       const PowerFlowAdmittance& y, const PowerFlowSolution& sol);
    // One Newton-Raphson iteration (the summary's counter) with its largest P and Q
    // mismatches.
    void newtonIteration(int iteration, double largestP, double largestQ,
                         const PowerFlowNetwork& net, const PowerFlowAdmittance& y,
                         const PowerFlowSolution& sol);
    // The final state and the END record; closes the file.
    void end(const PowerFlowModule& m);

private:
    void step(char half, double counter, double largest, const double* largestP,
              const double* largestQ, const PowerFlowNetwork& net, const PowerFlowAdmittance& y,
              const PowerFlowSolution& sol);
    void real(double value);

    std::FILE* m_file = nullptr;
    bool m_newton = false;
    int m_steps = 0;
    int m_iteration = 0;      // fast decoupled: the iteration of the last P half
    std::vector<int> m_types; // bus types at the previous step (internal order)
    std::vector<double> m_dp, m_dq;
};

} // namespace tarvex::engine
