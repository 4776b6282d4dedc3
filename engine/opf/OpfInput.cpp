#include "engine/core/ExchangeFiles.h"
#include "engine/opf/FreeFormatReader.h"
#include "engine/opf/Opf.h"

#include <cstdio>

// opfinputgen.dat, free format:
//   NOPG NSEG NXOPG (a fourth item is ignored)
//   NOPG + NXOPG records: the bus number, then NSEG lines of power (MW) and cost ($/hr)
//   ICONS OMAXIT CTOL VMAXO VMINO [MINLOSS]
// MINLOSS, 1 for "Minimise losses", is written only when that option is on.
// The NXOPG records (reactive cost curves) are read and not used. Each generator record
// belongs to the generator of the bus it names, the swing bus or a voltage-controlled
// bus of the case, and every such bus needs exactly one record; the records may come in
// any order (the editor writes them in the order the generators were drawn).
namespace tarvex::engine {

namespace {

// Statuses of malformed generator data.
constexpr int kUnreadableData = 72;
constexpr int kNotAGeneratorBus = 73;
constexpr int kGeneratorRecordCount = 74;
constexpr int kCostPointsNotIncreasing = 75;
constexpr int kCostCurveNotConvex = 77;
constexpr int kNoGenerator = 78;
constexpr int kSettingsOutOfRange = 79;

// The swing bus's reactive range in the dispatch program, MVAr.
constexpr double kSwingReactiveLimitMvar = 300.0;
// Voltage allowance added to the upper limit typed by the user, p.u.
constexpr double kUpperVoltageAllowance = 0.001;

void busError(OpfModule& s, int code, const char* what, int bus) {
    s.fail(code);
    char text[160];
    std::snprintf(text, sizeof text, " DATA ERROR : opfinputgen.dat, GENERATOR AT BUS %d %s", bus,
                  what);
    s.log(text);
}

void unreadable(OpfModule& s, const char* what) {
    s.fail(kUnreadableData);
    char text[160];
    std::snprintf(text, sizeof text, " DATA ERROR : opfinputgen.dat, %s", what);
    s.log(text);
}

bool readRecords(OpfModule& s, FreeFormatReader& in) {
    int fourth = 0;
    if (!in.readInt(s.cost.NOPG) || !in.readInt(s.cost.NSEG) || !in.readInt(s.cost.NXOPG) ||
        !in.readInt(fourth)) {
        unreadable(s, "FIRST LINE DOES NOT HOLD NOPG, NSEG AND NXOPG");
        return false;
    }
    if (s.cost.NOPG == 0) {
        s.fail(kNoGenerator);
        s.log(" DATA ERROR : opfinputgen.dat, NO GENERATOR TO DISPATCH");
        return false;
    }
    if (s.cost.NOPG < 1 || s.cost.NOPG > kMaxOpfGenerators || s.cost.NSEG < 2 ||
        s.cost.NSEG > kMaxCostPoints || s.cost.NXOPG < 0 || s.cost.NXOPG > kMaxOpfGenerators) {
        unreadable(s, "NUMBER OF GENERATORS OR COST POINTS OUT OF RANGE");
        return false;
    }
    for (int g = 1; g <= s.cost.NOPG + s.cost.NXOPG; ++g) {
        int bus = 0;
        if (!in.readInt(bus)) {
            unreadable(s, "A GENERATOR RECORD HAS NO BUS NUMBER");
            return false;
        }
        for (int j = 1; j <= s.cost.NSEG; ++j) {
            double p = 0.0, c = 0.0;
            if (!in.readReal(p) || !in.readReal(c)) {
                unreadable(s, "A COST POINT IS MISSING OR NOT A NUMBER");
                return false;
            }
            if (g <= s.cost.NOPG) {
                s.cost.PSEG[g][j] = p; // MW until the base is applied
                s.cost.CSEG[g][j] = c;
            }
        }
        if (g <= s.cost.NOPG) s.cost.OGBUS[g] = bus;
    }
    double vmax = 0.0, vmin = 0.0;
    if (!in.readInt(s.set.ICONS) || !in.readInt(s.set.OMAXIT) || !in.readReal(s.set.CTOL) ||
        !in.readReal(vmax) || !in.readReal(vmin)) {
        unreadable(s, "LAST LINE DOES NOT HOLD ICONS, OMAXIT, CTOL, VMAX AND VMIN");
        return false;
    }
    // The optional last item; an unreadable one counts as absent.
    int minimiseLosses = 0;
    if (in.readInt(minimiseLosses) && minimiseLosses == 1) s.set.MINLOSS = 1;
    if (s.set.OMAXIT < 1 || s.set.OMAXIT > 1000 || s.set.CTOL < 0.0) {
        s.fail(kSettingsOutOfRange);
        char text[160];
        std::snprintf(text, sizeof text,
                      " DATA ERROR : opfinputgen.dat, ITERATION LIMIT %d (1 TO 1000) OR COST "
                      "TOLERANCE %g (NOT NEGATIVE) OUT OF RANGE",
                      s.set.OMAXIT, s.set.CTOL);
        s.log(text);
        return false;
    }
    // The limits as the user typed them, in single precision.
    s.set.VMAXO = static_cast<double>(static_cast<float>(vmax)) + kUpperVoltageAllowance;
    s.set.VMINO = static_cast<double>(static_cast<float>(vmin));
    return true;
}

// Each record's bus must be the swing bus or a voltage-controlled bus (with its row of
// the generator table), and every such bus must have one record.
bool mapGenerators(OpfModule& s) {
    const PowerFlowModule& m = s.pf;
    for (int g = 1; g <= s.cost.NOPG; ++g) {
        const int bus = s.cost.OGBUS[g];
        const int i = bus >= 1 && bus <= kMaxBusNumber ? m.network.INTIDX[bus] : 0;
        int row = 0;
        for (int k = 1; k <= m.network.NGEN; ++k)
            if (m.network.GENBUS[k] == i) row = k;
        if (i == 0 || (i != m.network.SLACK && row == 0)) {
            busError(s, kNotAGeneratorBus,
                     "IS NOT ON THE SWING BUS OR A VOLTAGE-CONTROLLED BUS OF THE CASE", bus);
            return false;
        }
        for (int h = 1; h < g; ++h)
            if (s.cost.GBUS[h] == i) {
                busError(s, kGeneratorRecordCount, "HAS MORE THAN ONE COST RECORD", bus);
                return false;
            }
        s.cost.GBUS[g] = i;
        s.cost.GROW[g] = i == m.network.SLACK ? 0 : row;
    }
    // Every generator of the case must have its record.
    for (int k = 0; k <= m.network.NGEN; ++k) {
        const int i = k == 0 ? m.network.SLACK : m.network.GENBUS[k];
        bool found = false;
        for (int g = 1; g <= s.cost.NOPG; ++g) found = found || s.cost.GBUS[g] == i;
        if (!found) {
            busError(s, kGeneratorRecordCount, "HAS NO COST RECORD", m.network.EXTNUM[i]);
            return false;
        }
    }
    return true;
}

// Cost points in p.u. on the case base; segments, widths and slopes ($/hr per p.u.).
bool buildSegments(OpfModule& s) {
    const PowerFlowModule& m = s.pf;
    const double base = m.network.BASEMVA;
    s.cost.NSEGV = (s.cost.NSEG - 1) * s.cost.NOPG;
    s.cost.SUMPMIN = 0.0;
    for (int g = 1; g <= s.cost.NOPG; ++g) {
        for (int j = 1; j < s.cost.NSEG; ++j)
            if (!(s.cost.PSEG[g][j + 1] > s.cost.PSEG[g][j])) {
                busError(s, kCostPointsNotIncreasing, "HAS COST POINTS NOT INCREASING IN P",
                         s.cost.OGBUS[g]);
                return false;
            }
        // Slopes that fall make a curve the dispatch would not follow (it would fill a
        // cheaper segment before a dearer one below it).
        for (int j = 2; j < s.cost.NSEG; ++j) {
            const double before = (s.cost.CSEG[g][j] - s.cost.CSEG[g][j - 1]) /
                                  (s.cost.PSEG[g][j] - s.cost.PSEG[g][j - 1]);
            const double after = (s.cost.CSEG[g][j + 1] - s.cost.CSEG[g][j]) /
                                 (s.cost.PSEG[g][j + 1] - s.cost.PSEG[g][j]);
            if (after < before * (1.0 - 1.0e-9) - 1.0e-9) {
                busError(s, kCostCurveNotConvex,
                         "HAS A COST CURVE THAT IS NOT CONVEX (ITS SLOPES FALL)", s.cost.OGBUS[g]);
                return false;
            }
        }
        for (int j = 1; j <= s.cost.NSEG; ++j) s.cost.PSEG[g][j] /= base;
        for (int j = 1; j < s.cost.NSEG; ++j) {
            const int l = (g - 1) * (s.cost.NSEG - 1) + j;
            s.cost.WIDTH[l] = s.cost.PSEG[g][j + 1] - s.cost.PSEG[g][j];
            s.cost.SLOPE[l] = (s.cost.CSEG[g][j + 1] - s.cost.CSEG[g][j]) / s.cost.WIDTH[l];
        }
        s.cost.PMIN[g] = s.cost.PSEG[g][1];
        s.cost.SUMPMIN += s.cost.PMIN[g];
        if (s.cost.GROW[g] == 0) {
            s.cost.QLO[g] = -kSwingReactiveLimitMvar / base;
            s.cost.QHI[g] = kSwingReactiveLimitMvar / base;
        } else {
            s.cost.QLO[g] = m.network.QMIN[s.cost.GROW[g]];
            s.cost.QHI[g] = m.network.QMAX[s.cost.GROW[g]];
        }
    }
    return true;
}

} // namespace

void OPFREAD(OpfModule& s) {
    FreeFormatReader in(files::kGeneratorCosts);
    if (!in.isOpen()) {
        unreadable(s, "FILE NOT FOUND");
        return;
    }
    if (!readRecords(s, in) || !mapGenerators(s)) return;
    buildSegments(s);
}

} // namespace tarvex::engine
