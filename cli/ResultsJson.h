#pragma once

#include "model/PublishedSolution.h"
#include "text/JsonWriter.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// The results of each analysis as members of its --json object (see JsonRun.h), read
// from the files the engine left in DIR through the readers the editor uses; nothing is
// computed again except sums and ratios of what the files hold (branch losses, loading
// against the rating of pfinput.dat, the cost of a generator on its cost curve).
// Quantities carry their unit in the key: _pu, _deg, _mw, _mvar, _pct, _s; costs are
// in $/hr and incremental costs in $/MWh. A value that is not a finite number is null.

// The solutions a document's buses keep from the case file they were imported from, by
// bus number.
using PublishedSolutions = std::map<int, CPublishedSolution>;
// The published solutions of the document `path`; none when it cannot be read.
PublishedSolutions ReadPublishedSolutions(const std::filesystem::path& path);

// powerflow: converged, iterations, base_mva, buses, branches, losses (pfinput.dat,
// pfparam.dat, busotp.dat, branchotp.dat, lossotp.dat, the convergence summary of
// pfoutput.dat). A bus with a published solution also gets v_published_pu and
// angle_published_deg.
void WritePowerFlowJson(const std::filesystem::path& dir, tarvex::text::JsonWriter& json,
                        const PublishedSolutions& published = {});
// The buses and branches of a solved power flow (also the optimal power flow's).
void WritePowerFlowTables(const std::filesystem::path& dir, tarvex::text::JsonWriter& json,
                          const PublishedSolutions& published = {});
// wls and lav: converged, iterations (null when no file tells it), buses (Vhat.dat) and
// meters (Zhat.dat with rn.dat); `weighted` for the weighted least squares rn.dat.
// `iterations` is the count the run reported, if any.
void WriteEstimatorJson(const std::filesystem::path& dir, bool weighted,
                        std::optional<int> iterations, tarvex::text::JsonWriter& json);
// observe: observable, unobservable_branches (observe.out).
void WriteObservabilityJson(const std::filesystem::path& dir, tarvex::text::JsonWriter& json);
// placement: proposed (addmeas.out, with the costs of the run), total_cost.
void WritePlacementJson(const std::filesystem::path& dir, tarvex::text::JsonWriter& json);
// shortcircuit: faults (shfault.out with shbus.out), buses (shbus.out), branches
// (shline.out).
void WriteShortCircuitJson(const std::filesystem::path& dir, tarvex::text::JsonWriter& json);
// opf: generators, total_cost (opfoutput.dat, the cost curves of opfinputgen.dat), passes
// (opfpass.out), prices (opfprice.out: each bus's incremental cost with its losses and
// congestion parts in $/MWh and the voltage limit it holds; each branch's loading and
// whether it is held at its rating, with the cost of the rating in $/hr per MVA; the
// tolerances of "held"), then the buses and branches of the final power flow.
void WriteOptimalPowerFlowJson(const std::filesystem::path& dir, tarvex::text::JsonWriter& json);
