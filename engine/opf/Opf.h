#pragma once

#include "engine/opf/OpfModule.h"

// The routines of the optimal power flow. Each takes the module explicitly, reports
// failure through module.status (with a log line) and never throws. OPFMAIN is the
// engine entry point the editor calls.
namespace tarvex::engine {

// Reads opfinputgen.dat and checks the cost data against the case read into the power
// flow module: segments, widths, slopes, the generator-to-bus mapping.
// Reads pf (the case). Writes cost, set (ICONS, OMAXIT, CTOL, VMAXO, VMINO), status.
void OPFREAD(OpfModule& s);
// One power flow with the current dispatch; the losses give PDEM and QDEM. A reporting
// run writes opfoutput.dat and the power flow result files. False when it failed.
// Reads set, cost, disp (dispatch). Writes pf, disp (PNOW, QNOW, PDEM, QDEM), status.
bool OPFPF(OpfModule& s, bool reporting);
// Builds and solves the dispatch program (without the violation rows when `constrained`
// is false) and takes its dispatch. False (status 70) when la01bd fails.
// Reads cost, disp (PNOW, QNOW, PDEM, QDEM), viol. Writes lp, disp (dispatch, LAMBDA,
// F, COST, HAVEDISP), status.
bool OPFLP(OpfModule& s, bool constrained);
// Finds the violated branch ratings and bus voltage limits after a power flow.
// Reads pf, set (VMAXO, VMINO). Writes viol (lists and margins), status.
void OPFLIM(OpfModule& s);
// Sensitivities of the violated quantities to the generator outputs (Jacobian, gradient
// rows, controls and solution of the Jacobian per control).
// Reads pf, cost, viol (lists). Writes viol (GRAD, SENS), jw, status.
bool OPFSENS(OpfModule& s);
// Incremental losses of the generators at the last power flow (the swing bus taking up
// each change), for "Minimise losses". False when the Jacobian is singular.
// Reads pf, cost. Writes disp (LFAC), jw, viol (its last gradient row).
bool OPFLOSS(OpfModule& s);
// For every bus, the incremental losses of a real injection there and the sensitivities
// of the |S| of the price rows (price.ACT, branch ends of price.PLBR) to it, the swing
// bus taking up the change. False when the Jacobian is singular.
// Reads pf, price (rows). Writes price (ITL, BSENS), jw, viol (lists and gradient rows).
bool OPFBUSSENS(OpfModule& s);
// Each bus's incremental cost at the final dispatch and the limits it holds, written to
// opfprice.out (a run without a final dispatch leaves the file empty).
// Reads pf, set, cost, disp, lp (the last program), price (its rows). Writes price.
void OPFPRICE(OpfModule& s);
// Stores the dispatch; true when it did not change.
// Reads cost (NOPG), disp (PDISP, QDISP). Writes disp (PSAVE, QSAVE).
bool OPFSAVE(OpfModule& s);
// Branch data table of the report.
// Reads pf. Writes opfoutput.dat.
void OPFBRT(OpfModule& s);
// Dispatch table and total cost of the report.
// Reads pf, cost, disp. Writes opfoutput.dat.
void OPFDISP(OpfModule& s);
// Rewrites busotp.dat with the single status record `code`.
void OPFSTATUS(int code);

// The engine entry point: optimal power flow on pfinput.dat, pfparam.dat and
// opfinputgen.dat in the current directory. Never throws.
void OPFMAIN();

// The process-wide module used by OPFMAIN.
OpfModule& opfModule();

} // namespace tarvex::engine
