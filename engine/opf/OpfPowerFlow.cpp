#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "engine/opf/Opf.h"

#include <cstdio>
#include <cstring>

// The power flow runs of the optimal power flow and the report opfoutput.dat: the case
// title echo, the branch data table, a header, the power flow report of the final
// dispatch and the dispatch table with the incremental costs and the total cost.
namespace tarvex::engine {

namespace {

// A fixed real like Fortran's F editing: a value whose leading zero does not fit the
// width loses it (".01938" in F6.5); a value that does not fit at all shows stars.
void fixedReal(Record& r, double value, int width, int decimals) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    const char* text = buffer;
    if (static_cast<int>(std::strlen(buffer)) > width) {
        if (std::strncmp(buffer, "0.", 2) == 0) {
            text = buffer + 1;
        } else if (std::strncmp(buffer, "-0.", 3) == 0) {
            buffer[1] = '-';
            text = buffer + 1;
        }
    }
    r.text("");
    const int length = static_cast<int>(std::strlen(text));
    if (length > width) {
        for (int i = 0; i < width; ++i) r.text("*");
        return;
    }
    r.blanks(width - length).text(text);
}

// A value of the dispatch table: as fixedReal, but one that does not fit the width takes
// the room it needs (a machine of 1000 MW or more, or one absorbing 100 MW or more), so
// that the table stays readable; the blanks before it keep it apart from its neighbour.
void dispatchReal(Record& r, double value, int width, int decimals) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (static_cast<int>(std::strlen(buffer)) <= width)
        fixedReal(r, value, width, decimals);
    else
        r.text(buffer);
}

void line(EngineFile& file, const char* text) {
    Record r;
    r.text(text);
    file.write(r);
}

void openRunFiles(PowerFlowFiles& files, bool reporting) {
    files.loss.open(files::kLossResults);
    if (!reporting) return;
    files.bus.open(files::kBusResults);
    files.branch.open(files::kBranchResults);
    files.report.open(files::kOptimalPowerFlowReport);
}

void closeRunFiles(PowerFlowFiles& files) {
    files.loss.close();
    files.bus.close();
    files.branch.close();
    files.report.close();
}

// The dispatch into the case just read: real outputs of the generators other than the
// swing, reactive outputs as starting values (voltage-controlled buses recompute them)
// and, once a program with voltage rows has set them, the generators' voltages.
void applyDispatch(OpfModule& s) {
    PowerFlowModule& m = s.pf;
    if (!s.disp.HAVEDISP) return;
    for (int g = 1; g <= s.cost.NOPG; ++g) {
        const int i = s.cost.GBUS[g];
        if (i == m.network.SLACK) continue;
        m.network.PGEN[i] = s.disp.PDISP[g];
        m.network.QGEN[i] = s.disp.QDISP[g];
        if (s.disp.HAVEVSET) {
            m.network.VDES[i] = s.disp.VSET[g];
            m.network.GENV[s.cost.GROW[g]] = s.disp.VSET[g];
        }
    }
}

} // namespace

bool OPFPF(OpfModule& s, bool reporting) {
    PowerFlowModule& m = s.pf;
    m.reset();
    openRunFiles(m.files, reporting);
    m.settings.MAXIT = s.set.MAXIT;
    m.settings.TOLP = s.set.TOLP;
    m.settings.TOLQ = s.set.TOLQ;
    m.settings.IQLIM = s.set.IQLIM;
    READPF(m);
    if (reporting && !m.status.failed()) OPFBRT(s);
    if (!m.status.failed()) applyDispatch(s);
    YMATRX(m);
    FDLF(m);
    if (!m.status.failed()) {
        s.disp.PDEM = m.solution.PLOSS / m.network.BASEMVA;
        s.disp.QDEM = 0.0;
        for (int i = 1; i <= m.network.NB; ++i) {
            s.disp.PDEM += m.network.PLOAD[i];
            s.disp.QDEM += m.solution.QGEN[i];
        }
        for (int g = 1; g <= s.cost.NOPG; ++g) {
            s.disp.PNOW[g] = m.solution.PGEN[s.cost.GBUS[g]];
            s.disp.QNOW[g] = m.solution.QGEN[s.cost.GBUS[g]];
        }
    }
    if (reporting && !m.status.failed()) {
        m.files.report.writeEmpty();
        line(m.files.report, "  *********************OPTIMAL POWER FLOW REPORT "
                             "***************************");
        m.files.report.writeEmpty();
        PFOUT(m);
        OPFDISP(s);
    }
    const bool failed = m.status.failed();
    closeRunFiles(m.files);
    if (failed) {
        // The power flow's own status stands as the result of the whole run.
        s.fail(m.status.code());
        if (!reporting) OPFSTATUS(m.status.code());
    }
    return !failed;
}

void OPFBRT(OpfModule& s) {
    PowerFlowModule& m = s.pf;
    EngineFile& f = m.files.report;
    f.writeEmpty();
    line(f, "  **************************** BRANCH DATA ******"
            "***************************");
    f.writeEmpty();
    line(f, "  FROM  TO       R        XL       S");
    f.writeEmpty();
    for (int l = 1; l <= m.branches.NBR; ++l) {
        Record r;
        r.integer(m.network.EXTNUM[m.branches.FROMB[l]], 4)
            .blanks(3)
            .integer(m.network.EXTNUM[m.branches.TOB[l]], 4)
            .blanks(3);
        fixedReal(r, m.branches.BR_R[l], 6, 5);
        r.blanks(3);
        fixedReal(r, m.branches.BR_X[l], 6, 5);
        r.blanks(3);
        fixedReal(r, 2.0 * m.branches.BR_B[l], 6, 5);
        f.write(r);
    }
    f.writeEmpty();
    line(f, "  **********************************************"
            "***************************");
    f.writeEmpty();
}

void OPFDISP(OpfModule& s) {
    PowerFlowModule& m = s.pf;
    EngineFile& f = m.files.report;
    const double base = m.network.BASEMVA;
    for (int k = 0; k < 3; ++k) f.writeEmpty();
    line(f, "  *******************OPTIMAL POWER FLOW REPORT "
            "***************************");
    f.writeEmpty();
    line(f, "  GEN NUM."
            "        "
            " P "
            "  "
            "   Q    "
            "  "
            " Lambda ");
    line(f, "                 "
            "  MW"
            "   "
            "  MVAR"
            "   "
            "$/MW-hr");
    f.writeEmpty();
    for (int g = 1; g <= s.cost.NOPG; ++g) {
        const int i = s.cost.GBUS[g];
        Record r;
        r.blanks(2).integer(s.cost.OGBUS[g], 4).blanks(10);
        dispatchReal(r, m.solution.PGEN[i] * base, 6, 2);
        r.blanks(3);
        dispatchReal(r, m.solution.QGEN[i] * base, 6, 2);
        r.blanks(2);
        dispatchReal(r, s.disp.LAMBDA[g] / base, 6, 2);
        f.write(r);
    }
    f.writeEmpty();
    Record r;
    r.blanks(10).text("TOTAL COST :");
    fixedReal(r, s.disp.COST, 10, 2);
    r.blanks(2).text("$/hr");
    f.write(r);
}

void OPFSTATUS(int code) {
    EngineFile bus;
    bus.open(files::kBusResults);
    writeStatusRecord(bus, code);
    bus.close();
}

} // namespace tarvex::engine
