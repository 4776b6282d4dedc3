/*
 * Turns the power flow case into the estimators' network and ties measurements to it.
 * readEstimationNetwork fills buses, shunts and branch data through a private power flow reader.
 * buildAdjacency and buildAdmittance then derive from those tables the incident branch lists, the
 * admittance terms and the state order. tieMeasurement maps a measurement's external bus numbers
 * through INTIDX and searches FROMB/TOB for its branch.
 */
#include "engine/estimation/EstimationNetwork.h"

#include "engine/core/BranchPiModel.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "engine/core/Record.h"

namespace tarvex::engine {

bool readEstimationNetwork(EstimationNetwork& net) {
    // The case reader works on power flow tables of its own, apart from the process's
    // power flow module, so an estimation run leaves the last power flow untouched.
    static PowerFlowModule reader;
    // The reader is static, so reset clears whatever an earlier call left in it before the case is
    // read again.
    reader.reset();
    // The log is open before READPF so the reader can write its failure line there.
    reader.files.log.open(files::kErrorLog);
    READPF(reader);
    const bool fits =
        reader.network.NB <= kEstimatorMaxBuses && reader.branches.NBR <= kEstimatorMaxBranches;
    // The capacity line is written only after a successful read, so a failed read logs the
    // reader's line alone; both cases return false with net untouched.
    if (!reader.status.failed() && !fits) {
        Record record;
        record.text(" CAPACITY : MORE THAN ").number(kEstimatorMaxBuses).text(" BUSES OR ");
        record.number(kEstimatorMaxBranches).text(" BRANCHES FOR STATE ESTIMATION");
        reader.files.log.write(record);
    }
    reader.files.log.close();
    if (reader.status.failed() || !fits) return false;

    net.NB = reader.network.NB;
    net.NBR = reader.branches.NBR;
    net.SLACK = reader.network.SLACK;
    net.INTIDX = reader.network.INTIDX;
    for (int i = 1; i <= net.NB; ++i) {
        net.EXTNUM[i] = reader.network.EXTNUM[i];
        // Shunts are zeroed first and then summed per bus, so several shunt records on one bus add
        // up: B of 0.1 and 0.05 at bus 3 give SHUNTB[3] = 0.15.
        net.SHUNTG[i] = net.SHUNTB[i] = 0.0;
    }
    for (int s = 1; s <= reader.network.NSH; ++s) {
        net.SHUNTG[reader.network.SHBUS[s]] += reader.network.SHG[s];
        net.SHUNTB[reader.network.SHBUS[s]] += reader.network.SHB[s];
    }
    for (int l = 1; l <= net.NBR; ++l) {
        net.FROMB[l] = reader.branches.FROMB[l];
        net.TOB[l] = reader.branches.TOB[l];
        net.BR_R[l] = reader.branches.BR_R[l] == 0.0 ? kMinimumResistance : reader.branches.BR_R[l];
        net.BR_X[l] = reader.branches.BR_X[l];
        net.BR_B[l] = reader.branches.BR_B[l];
        net.TAP[l] = reader.branches.TAP[l];
        net.PHS[l] = reader.branches.PHS[l];
    }
    return true;
}

// Each branch is listed at both ends, with the other end as ADJBUS: branch 5 from bus 2 to bus 7
// adds (5, 7) at bus 2 and (5, 2) at bus 7. Counts are reset first; on overflow the lists stay
// partly filled.
bool buildAdjacency(EstimationNetwork& net, EngineFile& log) {
    for (int i = 1; i <= net.NB; ++i) net.NADJ[i] = 0;
    for (int l = 1; l <= net.NBR; ++l) {
        const int ends[2][2] = {{net.FROMB[l], net.TOB[l]}, {net.TOB[l], net.FROMB[l]}};
        for (const auto& end : ends) {
            const int i = end[0];
            // Checked before the count grows, so ADJBR and ADJBUS are never indexed past
            // kMaxBranchesAtBus.
            if (net.NADJ[i] >= kMaxBranchesAtBus) {
                Record record;
                record.text(" INSUFFICIENT STORAGE FOR IADJ and NOADJ;");
                log.write(record);
                record.clear();
                record.text(" INCREASE MAX_NEIG  AND RERUN");
                log.write(record);
                log.writeEmpty();
                return false;
            }
            const int k = ++net.NADJ[i];
            net.ADJBR[i][k] = l;
            net.ADJBUS[i][k] = end[1];
        }
    }
    return true;
}

void buildAdmittance(EstimationNetwork& net) {
    for (int i = 1; i <= net.NB; ++i) {
        // The diagonals start from the bus shunts; each branch then adds its pi model's end terms
        // at both of its buses.
        net.GDIAG[i] = net.SHUNTG[i];
        net.BDIAG[i] = net.SHUNTB[i];
    }
    for (int l = 1; l <= net.NBR; ++l) {
        const BranchPiModel pi =
            BranchPiModel::of(net.BR_R[l], net.BR_X[l], net.BR_B[l], net.TAP[l], net.PHS[l]);
        const int f = net.FROMB[l];
        const int k = net.TOB[l];
        net.G[l] = pi.G;
        net.B[l] = pi.B;
        net.GDIAG[f] += pi.diagonalFromG;
        net.GDIAG[k] += pi.diagonalToG;
        net.BDIAG[f] += pi.diagonalFromB;
        net.BDIAG[k] += pi.diagonalToB;
        net.SHFR_B[l] = pi.legFromB;
        net.SHTO_B[l] = pi.legToB;
        net.SHFR_G[l] = pi.legFromG;
        net.SHTO_G[l] = pi.legToG;
    }
    // State order: swing bus first, then the others in file order.
    int p = 1;
    net.ORDER[p] = net.SLACK;
    for (int i = 1; i <= net.NB; ++i)
        if (i != net.SLACK) net.ORDER[++p] = i;
    // POS inverts ORDER: with NB = 4 and SLACK = 3, ORDER is 3, 1, 2, 4 and POS[3] = 1, POS[1] =
    // 2, POS[2] = 3, POS[4] = 4.
    for (p = 1; p <= net.NB; ++p) net.POS[net.ORDER[p]] = p;
}

TieResult tieMeasurement(const EstimationNetwork& net, const Measurement& m, MeasurementTie& tie,
                         EngineFile& log) {
    auto describe = [&](Record& record) {
        record.text(" MEASUREMENT OF KIND ").number(m.kind).text(" AT BUS ").number(m.from);
        if (isBranchKind(m.kind)) record.text("-").number(m.to);
    };
    // Reset first so that fields from an earlier measurement never carry over into this one.
    tie = MeasurementTie{};
    tie.i = net.bus(m.from);
    tie.j = isBranchKind(m.kind) ? net.bus(m.to) : 0;
    if (tie.i == 0 || (isBranchKind(m.kind) && tie.j == 0)) {
        Record record;
        record.text(" DATA ERROR :");
        describe(record);
        record.text(" : NO BUS CARD WITH THAT NUMBER");
        log.write(record);
        return TieResult::UnknownBus;
    }
    if (!isBranchKind(m.kind)) return TieResult::Ok;
    // Linear scan in card order that takes the first branch either way round. atFrom tells whether
    // the measured bus is the branch's from end: measurement 2-5 on branch 4, which runs from 5 to
    // 2, gives atFrom false.
    for (int l = 1; l <= net.NBR; ++l) {
        if (net.FROMB[l] == tie.i && net.TOB[l] == tie.j) {
            tie.branch = l;
            tie.atFrom = true;
            return TieResult::Ok;
        }
        if (net.FROMB[l] == tie.j && net.TOB[l] == tie.i) {
            tie.branch = l;
            tie.atFrom = false;
            return TieResult::Ok;
        }
    }
    Record record;
    record.text(" DATA ERROR :");
    describe(record);
    record.text(" : NO BRANCH BETWEEN THESE BUSES");
    log.write(record);
    return TieResult::NoBranch;
}

} // namespace tarvex::engine
