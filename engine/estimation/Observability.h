#pragma once

// OBSERV, the observability analysis entry point the editor calls: decides from the
// meter locations in measure.dat whether the network of pfinput.dat is observable and
// writes observe.out (status, then the unobservable branches). Never throws.
namespace tarvex::engine {

// Status codes beyond the analysis's own 20-26 (ObservabilityAnalysis.h).
inline constexpr int kObsCaseUnreadable = 27;
inline constexpr int kObsMeasurementsUnreadable = 28;

void OBSERV();

} // namespace tarvex::engine
