/*
 * Reads the dynamic data file into the machine and exciter tables, checks them against the
 * load-flow case, and orders the network buses with the machine buses first. DYNRD scans lines for
 * section headings and hands the generator and exciter sections to their readers, which read until
 * -999. It reads past the first record of the stabilizer, governor and load sections and stops at
 * the end-of-data heading. Each failure is logged once through the StabilityLog, and every later
 * step is then skipped. checkMachines must pass before busOrder, which needs the machine buses to
 * be distinct buses of the case. Machine data are indexed by record number 1..NGEN, and exciter
 * data take the same index through the bus lookup.
 */
#include "engine/core/CaseFile.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/stability/FreeFormat.h"
#include "engine/stability/Stability.h"
#include "engine/stability/StabilityStatus.h"

#include <cstring>

// DYNRD: the dynamic data file. Sections are recognized by columns 2-10 of a record;
// machine records are four lines (bus number in columns 3-6 and model code in columns
// 69-72 of the first), exciter records four lines (bus in 3-6, type in 25-27).
namespace tarvex::engine::stability {

namespace {

// Compares columns 2-5 as text, so the -999 must start in column 2; a line with the -999 in other
// columns is not an end line.
bool isEnd(const CaseCard& card) {
    char key[5];
    card.copyText(2, 5, key);
    return std::strcmp(key, "-999") == 0;
}

// Logs a section or record that ran out or could not be read, under kShortInput; `line` is the
// last line reached, hence the "after" in the message.
void shortRecord(StabilityLog& run, const char* what, int line) {
    Record r;
    r.text(" DATA ERROR : ").text(what).text(" IN ").text(files::kDynamicData);
    r.text(" IS MISSING OR SHORT (AFTER LINE ").number(line).text(")");
    run.fail(kShortInput, r);
}

// Logs a model or exciter code with no known layout, quoting the code as read, under
// kUnknownModel.
void unknownCode(StabilityLog& run, const char* what, const char* code, int line) {
    Record r;
    r.text(" DATA ERROR : ").text(what).text(" \"").text(code).text("\" ON LINE ").number(line);
    r.text(" OF ").text(files::kDynamicData).text(" HAS NO DATA LAYOUT");
    run.fail(kUnknownModel, r);
}

// Generator section: one four-line record per machine until -999.
bool readGenerators(StabilityMachineData& g, StabilityLog& run, CaseFile& file) {
    // The reader draws its values from the same file, so after file.next takes a record's first
    // line, the record's later lines are read through the reader.
    FreeFormatReader reader(file);
    CaseCard card;
    for (;;) {
        if (!file.next(card)) {
            shortRecord(run, "THE GENERATOR SECTION", file.line());
            return false;
        }
        if (isEnd(card)) return true;
        char code[5];
        card.copyText(69, 72, code);
        // The code must match exactly, trailing blank included: "0.0 " selects the classical
        // layout and "1.1 " the two-axis one.
        const bool classical = std::strcmp(code, "0.0 ") == 0;
        const bool twoAxis = std::strcmp(code, "1.1 ") == 0;
        if (!classical && !twoAxis) {
            unknownCode(run, "GENERATOR MODEL CODE", code, card.line());
            return false;
        }
        // The capacity test comes before NGEN is raised, so no record beyond kMaxMachines is
        // stored.
        if (g.NGEN >= kMaxMachines) {
            Record r;
            r.text(" CAPACITY : MORE THAN ").number(kMaxMachines).text(" GENERATOR RECORDS");
            run.fail(kCapacity, r);
            return false;
        }
        // Machines are numbered in file order, and GIDX starts as the identity.
        const int n = ++g.NGEN;
        int bus = 0;
        if (!card.readInt(3, 6, bus)) {
            shortRecord(run, "A GENERATOR BUS NUMBER", card.line());
            return false;
        }
        g.GBUS[n] = bus;
        g.GIDX[n] = n;
        double line2[5] = {}, line3[4] = {}, line4[3] = {};
        bool ok = false;
        if (classical) {
            ok = reader.reals(line2, 4) && reader.reals(line3, 2) && file.next(card);
            g.H[n] = line2[3];
            g.XDP[n] = line3[1];
            g.NSTATE = kClassicalStates;
            ++g.classicalRecords;
        } else {
            ok = reader.reals(line2, 5) && reader.reals(line3, 4) && reader.reals(line4, 3);
            g.H[n] = line2[3];
            g.D[n] = line2[4];
            g.XD[n] = line3[0];
            g.XDP[n] = line3[1];
            g.TDOP[n] = line3[2];
            g.RS[n] = line3[3];
            g.XQ[n] = line4[0];
            g.XQP[n] = line4[1];
            g.TQOP[n] = line4[2];
            // Without an exciter the two-axis state count is 4; a DC1 record for any machine
            // raises it to kTwoAxisStates.
            g.NSTATE = 4;
            ++g.twoAxisRecords;
        }
        if (!ok) {
            shortRecord(run, "A GENERATOR RECORD", file.line());
            return false;
        }
        // MODEL follows the last record read; checkMachines rejects files that mix both layouts,
        // so in a passing file it holds for every machine.
        g.MODEL = classical ? kModelClassical : kModelTwoAxis;
    }
}

// Exciter section: one four-line DC1 record per two-axis machine until -999.
bool readExciters(StabilityMachineData& g, StabilityExciterData& x, StabilityLog& run,
                  CaseFile& file) {
    FreeFormatReader reader(file);
    CaseCard card;
    for (;;) {
        if (!file.next(card)) {
            shortRecord(run, "THE EXCITATION SECTION", file.line());
            return false;
        }
        if (isEnd(card)) return true;
        char type[4];
        card.copyText(25, 27, type);
        if (std::strcmp(type, "DC1") != 0) {
            unknownCode(run, "EXCITER TYPE", type, card.line());
            return false;
        }
        int bus = 0;
        if (!card.readInt(3, 6, bus)) {
            shortRecord(run, "AN EXCITER BUS NUMBER", card.line());
            return false;
        }
        // The exciter joins the generator record with the same bus, and the last such record wins.
        // If the exciter section comes before the generator section, no generator is found and the
        // read fails.
        int n = 0;
        for (int k = 1; k <= g.NGEN; ++k) {
            if (g.GBUS[k] == bus) n = k;
        }
        if (n == 0) {
            Record r;
            r.text(" DATA ERROR : THE EXCITER ON LINE ").number(card.line());
            r.text(" IS AT BUS ").number(bus).text(", WHICH HAS NO GENERATOR RECORD");
            run.fail(kGeneratorMismatch, r);
            return false;
        }
        double l2[4] = {}, l3[6] = {}, l4[2] = {};
        // All three lines are read before anything is stored, so a short record leaves this
        // machine's exciter entries unchanged.
        if (!reader.reals(l2, 4) || !reader.reals(l3, 6) || !reader.reals(l4, 2)) {
            shortRecord(run, "AN EXCITER RECORD", file.line());
            return false;
        }
        x.KA[n] = l2[0];
        x.TA[n] = l2[1];
        x.VRMAX[n] = l2[2];
        x.VRMIN[n] = l2[3];
        x.KE[n] = l3[0];
        x.TE[n] = l3[1];
        x.SE1[n] = l3[2];
        x.EFD1[n] = l3[3];
        x.SE2[n] = l3[4];
        x.EFD2[n] = l3[5];
        x.KF[n] = l4[0];
        x.TF[n] = l4[1];
        x.HASEXC[n] = true;
        // A second exciter record for the same bus overwrites the first and is counted again.
        ++g.exciterRecords;
        g.NSTATE = kTwoAxisStates;
    }
}

// Reads `records` records unless the first is the -999 end line (sections whose data
// the simulation does not use).
bool skipRecords(StabilityLog& run, CaseFile& file, int more) {
    // Consumes one record only: its first line and `more` lines after it. The section's later
    // lines and its -999 line return to DYNRD's loop, which passes over lines whose columns 2-10
    // name no section.
    CaseCard card;
    if (!file.next(card)) {
        shortRecord(run, "A SECTION", file.line());
        return false;
    }
    if (isEnd(card)) return true;
    for (int k = 0; k < more; ++k) {
        if (!file.next(card)) {
            shortRecord(run, "A SECTION", file.line());
            return false;
        }
    }
    return true;
}

// The generator records must name the type 2 and 3 buses of the case, each once, and
// one model must hold for every machine (a two-axis machine with its exciter).
void checkMachines(const StabilityCaseData& c, const StabilityMachineData& g,
                   const StabilityExciterData& x, StabilityLog& run) {
    // The mix test comes first, so a classical file with an exciter section fails as mixed and not
    // on a later check.
    if (g.classicalRecords > 0 && (g.twoAxisRecords > 0 || g.exciterRecords > 0)) {
        run.fail(kMixedModels,
                 " DATA ERROR : dyinput.dat MIXES CLASSICAL AND TWO-AXIS MACHINE DATA");
        return;
    }
    // A missing file leaves NGEN at 0 and fails here unless the case has no machine bus.
    if (g.NGEN != c.NMAC) {
        Record r;
        r.text(" DATA ERROR : ").number(g.NGEN).text(" GENERATOR RECORDS FOR ").number(c.NMAC);
        r.text(" GENERATOR BUSES (TYPE 2 AND 3) OF THE CASE");
        run.fail(kGeneratorMismatch, r);
        return;
    }
    for (int n = 1; n <= g.NGEN; ++n) {
        const int bus = g.GBUS[n];
        bool repeated = false;
        // Each bus is compared with the earlier records only, so the second occurrence is the one
        // reported.
        for (int k = 1; k < n; ++k) repeated = repeated || g.GBUS[k] == bus;
        // The range test comes first, so BT is never indexed out of range.
        if (bus < 1 || bus > c.NBUS || c.BT[bus] < 2 || repeated) {
            Record r;
            r.text(" DATA ERROR : THE GENERATOR RECORD FOR BUS ").number(bus);
            r.text(repeated ? " IS REPEATED" : " DOES NOT NAME A GENERATOR BUS OF THE CASE");
            run.fail(kGeneratorMismatch, r);
            return;
        }
        const bool twoAxis = g.MODEL == kModelTwoAxis;
        if (twoAxis && !x.HASEXC[n]) {
            Record r;
            r.text(" DATA ERROR : THE TWO-AXIS MACHINE AT BUS ").number(bus);
            r.text(" HAS NO DC1 EXCITER RECORD");
            run.fail(kMissingExciter, r);
            return;
        }
        // A negative reactance describes no machine, though the equations would run.
        const char* negative = g.XDP[n] < 0.0   ? "X'D"
                               : !twoAxis       ? nullptr
                               : g.XD[n] < 0.0  ? "XD"
                               : g.XQ[n] < 0.0  ? "XQ"
                               : g.XQP[n] < 0.0 ? "X'Q"
                                                : nullptr;
        // X'd is checked for both models, and XD, XQ and X'q only for two-axis machines; the first
        // negative one in that order is named.
        if (negative != nullptr) {
            Record r;
            r.text(" DATA ERROR : THE MACHINE AT BUS ").number(bus);
            r.text(" HAS A NEGATIVE REACTANCE ").text(negative);
            run.fail(kShortInput, r);
            return;
        }
        // Written as a negated test so that a NaN gain also fails.
        if (twoAxis && !(x.KA[n] > 0.0)) {
            Record r;
            r.text(" DATA ERROR : THE DC1 EXCITER AT BUS ").number(bus);
            r.text(" HAS A GAIN KA OF ").real(x.KA[n], 9, 4).text(", NOT ABOVE ZERO");
            run.fail(kShortInput, r);
            return;
        }
        // The machine equations divide by these.
        const bool usable = g.H[n] > 0.0 && (g.XDP[n] != 0.0 || twoAxis) &&
                            (!twoAxis || (g.TDOP[n] > 0.0 && g.TQOP[n] > 0.0 && x.TA[n] > 0.0 &&
                                          x.TE[n] > 0.0 && x.TF[n] > 0.0));
        // A classical machine needs H above zero and X'd nonzero. A two-axis machine may have a
        // zero X'd but needs positive open-circuit and exciter time constants.
        if (!usable) {
            Record r;
            r.text(" DATA ERROR : THE MACHINE AT BUS ").number(bus);
            r.text(" HAS A ZERO INERTIA, REACTANCE OR TIME CONSTANT");
            run.fail(kShortInput, r);
            return;
        }
    }
}

// Machine buses first in record order, then the other buses by increasing number.
void busOrder(const StabilityCaseData& c, const StabilityMachineData& g, StabilityNetwork& net) {
    // Example: NBUS 5 with GBUS {4, 2} gives ORD 4, 2, 1, 3, 5, and POS[4] = 1, POS[2] = 2, POS[1]
    // = 3, POS[3] = 4, POS[5] = 5.
    for (int n = 1; n <= g.NGEN; ++n) net.ORD[n] = g.GBUS[n];
    int p = g.NGEN;
    for (int b = 1; b <= c.NBUS; ++b) {
        bool machine = false;
        for (int n = 1; n <= g.NGEN; ++n) machine = machine || g.GBUS[n] == b;
        if (!machine) net.ORD[++p] = b;
    }
    // POS is the inverse of ORD; it is complete only because checkMachines made the machine buses
    // distinct and in range.
    for (int q = 1; q <= c.NBUS; ++q) net.POS[net.ORD[q]] = q;
}

} // namespace

void DYNRD(const StabilityCaseData& c, StabilityMachineData& g, StabilityExciterData& x,
           StabilityNetwork& net, StabilityLog& run) {
    // A failure from an earlier stage stops this one, so no second error is logged.
    if (run.status.failed()) return;
    CaseFile file;
    // A missing file reads as an empty one: no machines (the check below reports it).
    if (file.open(files::kDynamicData)) {
        CaseCard card;
        bool more = true;
        // Lines whose columns 2-10 match no section name are passed over. These include headings
        // of unlisted sections and lines left by skipRecords.
        while (more && file.next(card)) {
            char key[10];
            card.copyText(2, 10, key);
            if (std::strcmp(key, "GENERATOR") == 0) {
                more = readGenerators(g, run, file);
            } else if (std::strcmp(key, "EXCITATIO") == 0) {
                more = readExciters(g, x, run, file);
            } else if (std::strcmp(key, "STABILIZE") == 0) {
                more = skipRecords(run, file, 2);
            } else if (std::strcmp(key, "SPEED GOV") == 0 || std::strcmp(key, "LOAD DATA") == 0) {
                more = skipRecords(run, file, 1);
            } else if (std::strcmp(key, "END OF DA") == 0) {
                // Lines after the end heading are never read; without the heading, reading runs to
                // the end of the file.
                break;
            }
        }
        // A reader failure is already logged, so the checks are skipped.
        if (run.status.failed()) return;
    }
    checkMachines(c, g, x, run);
    if (run.status.failed()) return;
    busOrder(c, g, net);
}

} // namespace tarvex::engine::stability
