#include "engine/core/BranchPiModel.h"
#include "engine/core/EngineFile.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"

#include <bit>
#include <cstdint>
#include <utility>

// YMATRX: the bus admittance matrix of the case, kept as diagonals by bus position
// (GDIAG, BDIAG) plus one off-diagonal admittance per branch (GIJ = G_ij, BIJ = B_ij),
// the B' diagonal (BPDG, reactances only), the pi-model shunt legs of every branch and
// the flat start.
//
// Each branch enters through its pi model (BranchPiModel): series admittance
// y = 1/(R + jX) with off-diagonal element G_ij + jB_ij = -y, so G_ij = -R/(R^2+X^2) and
// B_ij = X/(R^2+X^2). A transformer (turns ratio t not 0 or 1, tap on the from side,
// c = 1/t) scales the from-side diagonal by c^2 and the off-diagonal by c; the line
// charging of every branch, transformers included, enters both diagonals (half at each
// end). A phase shift turns the off-diagonal of the from bus's row by +phi and that of
// the to bus's row by -phi (GFT + jBFT, GTF + jBTF): the matrix is then not symmetric.
// A bus shunt G + jB adds to its bus's diagonal.
namespace tarvex::engine {

namespace {

// " DATA ERROR : BRANCH" I3 "-" I3 text, with the branch card's place in its section
// appended when cardNumber is not 0.
void branchError(PowerFlowRun& run, const PowerFlowNetwork& net, const PowerFlowBranches& br, int l,
                 const char* text, int cardNumber) {
    run.fail(1);
    Record record;
    record.text(" DATA ERROR : BRANCH").separatedInteger(net.EXTNUM[br.FROMB[l]], 3).text("-");
    record.separatedInteger(net.EXTNUM[br.TOB[l]], 3).text(text);
    if (cardNumber != 0) record.number(cardNumber);
    run.log(record);
}

void zeroDiagonalError(PowerFlowRun& run, const PowerFlowNetwork& net, const PowerFlowAdmittance& y,
                       const char* name, int position) {
    run.fail(5);
    Record record;
    record.item(name).item(static_cast<long long>(net.EXTNUM[y.PERM[position]])).item(") = 0 ");
    run.log(record);
}

// The flat start, with the bus types and the generation as read, and the bus positions.
void startingPoint(const PowerFlowNetwork& net, const PowerFlowBranches& br, PowerFlowAdmittance& y,
                   PowerFlowSolution& sol) {
    for (int l = 1; l <= br.NBR; ++l) {
        sol.COSD[l] = 1.0;
        sol.SIND[l] = 0.0;
    }
    for (int i = 1; i <= net.NB; ++i) {
        sol.BTYPE[i] = net.BTYPE[i];
        sol.PGEN[i] = net.PGEN[i];
        sol.QGEN[i] = net.QGEN[i];
        sol.VMAG[i] = net.BTYPE[i] == 2 ? 1.0 : net.VDES[i];
        sol.VANG[i] = 0.0;
        y.GDIAG[i] = y.BDIAG[i] = y.BPDG[i] = 0.0;
        y.PERM[i] = y.IPERM[i] = i;
    }
    // The swing bus takes position 1 and the bus there takes the swing bus's place.
    std::swap(y.PERM[1], y.PERM[net.SLACK]);
    y.IPERM[y.PERM[1]] = 1;
    y.IPERM[y.PERM[net.SLACK]] = net.SLACK;
    sol.HALFIT = 0.0;
}

// Adds branch l to the diagonals; false when its impedance cannot be inverted.
bool addBranch(PowerFlowRun& run, const PowerFlowNetwork& net, const PowerFlowBranches& br,
               PowerFlowAdmittance& y, int l) {
    const double r = br.BR_R[l];
    const double x = br.BR_X[l];
    if (r == 0.0 && x == 0.0) {
        branchError(run, net, br, l, " PARAMETERS ARE ALL ZERO ", 0);
        return false;
    }
    // A branch with X = 0 but R != 0 has a finite admittance, but the fast decoupled B'
    // is built from 1/X alone and would get an infinite entry. The case is rejected with
    // the status of the zero-impedance branch; the student gives the branch a reactance.
    if (x == 0.0) {
        branchError(run, net, br, l, " REACTANCE IS ZERO, BRANCH CARD ", l);
        return false;
    }
    const int kf = y.IPERM[br.FROMB[l]];
    const int kt = y.IPERM[br.TOB[l]];
    y.INVX[l] = 1.0 / x;
    y.BPDG[kf] -= 1.0 / x;
    y.BPDG[kt] -= 1.0 / x;

    const BranchPiModel pi = BranchPiModel::of(r, x, br.BR_B[l], br.TAP[l], br.PHS[l]);
    y.GIJ[l] = pi.G;
    y.BIJ[l] = pi.B;
    y.GFT[l] = pi.fromG;
    y.BFT[l] = pi.fromB;
    y.GTF[l] = pi.toG;
    y.BTF[l] = pi.toB;
    y.GDIAG[kf] += pi.diagonalFromG;
    y.GDIAG[kt] += pi.diagonalToG;
    y.BDIAG[kf] += pi.diagonalFromB;
    y.BDIAG[kt] += pi.diagonalToB;
    y.SHFR_G[l] = pi.legFromG;
    y.SHFR_B[l] = pi.legFromB;
    y.SHTO_G[l] = pi.legToG;
    y.SHTO_B[l] = pi.legToB;
    return true;
}

bool checkDiagonals(PowerFlowRun& run, const PowerFlowNetwork& net, const PowerFlowAdmittance& y) {
    for (int i = 1; i <= net.NB; ++i) {
        if (y.BDIAG[i] == 0.0) {
            zeroDiagonalError(run, net, y, " BDIAG (", i);
            return false;
        }
        if (y.BPDG[i] == 0.0) {
            zeroDiagonalError(run, net, y, " BPDG (", i);
            return false;
        }
    }
    return true;
}

// ymatrix.dat: " " I5 "  " I5 "  (" F15.6 ",  " F15.6 ")" per record; first the
// diagonal of every bus in file order, then two records per branch (to-from, from-to)
// with the off-diagonal element after tap scaling: element (to, from) of the matrix, Ytf,
// then element (from, to), Yft (the same value unless the branch shifts the phase).
// Equal as stored, down to the sign of a zero (which the listing shows).
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void writeListing(const PowerFlowNetwork& net, const PowerFlowBranches& br,
                  const PowerFlowAdmittance& y) {
    EngineFile file;
    file.open(files::kAdmittanceListing);
    // The element's columns, "  (" to ")", apart from the bus numbers: a branch without a
    // phase shift has the same element both ways, formatted once.
    auto element = [](Record& record, double g, double b) {
        record.clear();
        record.blanks(2).text("(").real(g, 15, 6).text(",").blanks(2).real(b, 15, 6).text(")");
    };
    auto write = [&file](int i, int j, const Record& value) {
        Record record;
        record.blanks(1).integer(i, 5).blanks(2).integer(j, 5).text(value.data(), value.size());
        file.write(record);
    };
    Record value;
    for (int i = 1; i <= net.NB; ++i) {
        const int p = y.IPERM[i];
        element(value, y.GDIAG[p], y.BDIAG[p]);
        write(net.EXTNUM[i], net.EXTNUM[i], value);
    }
    for (int l = 1; l <= br.NBR; ++l) {
        const int from = net.EXTNUM[br.FROMB[l]];
        const int to = net.EXTNUM[br.TOB[l]];
        element(value, y.GTF[l], y.BTF[l]);
        write(to, from, value);
        if (!sameBits(y.GFT[l], y.GTF[l]) || !sameBits(y.BFT[l], y.BTF[l]))
            element(value, y.GFT[l], y.BFT[l]);
        write(from, to, value);
    }
}

} // namespace

void YMATRX(PowerFlowRun& run, const PowerFlowNetwork& network, const PowerFlowBranches& branches,
            PowerFlowAdmittance& admittance, PowerFlowFactors& factors,
            PowerFlowSolution& solution) {
    if (run.status.failed() || network.SLACK == 0) return;
    startingPoint(network, branches, admittance, solution);
    for (int l = 1; l <= branches.NBR; ++l) {
        if (!addBranch(run, network, branches, admittance, l)) return;
    }
    for (int s = 1; s <= network.NSH; ++s) {
        const int p = admittance.IPERM[network.SHBUS[s]];
        if (network.SHG[s] != 0.0) admittance.GDIAG[p] += network.SHG[s];
        admittance.BDIAG[p] += network.SHB[s];
    }
    if (!checkDiagonals(run, network, admittance)) return;
    for (int i = 1; i <= network.NB; ++i) {
        admittance.PSCH[i] = network.PGEN[i] - network.PLOAD[i];
        admittance.QSCH[i] = network.QGEN[i] - network.QLOAD[i];
    }
    writeListing(network, branches, admittance);
    PARBR(branches, admittance);
    BMATRX(network, branches, admittance, factors);
}

} // namespace tarvex::engine
