#include "engine/core/CaseFile.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/stability/FreeFormat.h"
#include "engine/stability/Stability.h"
#include "engine/stability/StabilityStatus.h"

#include "text/NumberScanner.h"

#include <cstring>
#include <string_view>

// TSCASE: the solved power flow case (IEEE common data format, the columns the power
// flow reader uses) and the admittance entries the power flow listed in ymatrix.dat.
namespace tarvex::engine::stability {

namespace {

// Degrees to radians in full precision: the six-digit factor 0.0174533 alone puts a
// 30 degree angle 2E-7 rad off the solved power flow, enough to set the machines moving.
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

void cardError(StabilityLog& run, const char* what, const CaseCard& card) {
    Record line;
    line.text(" DATA ERROR : ").text(what).text(" IN ").text(files::kCaseFile).text(" ON LINE ");
    line.number(card.line());
    run.fail(kCaseUnreadable, line);
}

// One bus card; false (run failed) on a malformed field or a bus beyond the tables.
bool readBus(StabilityCaseData& c, StabilityLog& run, const CaseCard& card, int number) {
    int type = 0;
    double v = 0, a = 0, pl = 0, ql = 0, pg = 0, qg = 0, qmax = 0, qmin = 0;
    if (!card.readInt(25, 26, type) || !card.readReal(28, 33, 3, v) ||
        !card.readReal(34, 40, 2, a) || !card.readReal(41, 49, 1, pl) ||
        !card.readReal(50, 59, 1, ql) || !card.readReal(60, 67, 1, pg) ||
        !card.readReal(68, 75, 1, qg) || !card.readReal(91, 98, 1, qmax) ||
        !card.readReal(99, 106, 1, qmin)) {
        cardError(run, "UNREADABLE BUS CARD", card);
        return false;
    }
    if (c.NBUS >= kMaxBuses || number < 1 || number > kMaxBuses) {
        Record line;
        line.text(" CAPACITY : MORE THAN ").number(kMaxBuses).text(" BUSES OR BUS NUMBER ");
        line.number(number).text(" OUTSIDE 1..").number(kMaxBuses);
        run.fail(kCapacity, line);
        return false;
    }
    if (c.BUSSEEN[number]) {
        cardError(run, "BUS NUMBER REPEATED", card);
        return false;
    }
    c.BUSSEEN[number] = true;
    ++c.NBUS;
    c.VM0[number] = v == 0.0 ? 1.0 : v;
    c.VA0[number] = a * kDegreesToRadians;
    c.PL[number] = pl / c.BASEMVA;
    c.QL[number] = ql / c.BASEMVA;
    c.BT[number] = (type == 0 || type == 1) ? 1 : (type == 2 || type == 3) ? type : 0;
    if (type == 2 || type == 3) {
        ++c.NMAC;
        c.PG[number] = pg / c.BASEMVA;
        c.QG[number] = qg / c.BASEMVA;
        c.QMX[number] = qmax / c.BASEMVA;
        c.QMN[number] = qmin / c.BASEMVA;
    }
    return true;
}

// One branch card: its buses, half its line charging (columns 41-50) and its turns ratio
// (columns 77-82; 0 or 1 is a line). Only a tripped line's cards are used, so a card that
// cannot be read is marked rather than ending the run.
void readBranch(StabilityCaseData& c, const CaseCard& card, int number) {
    const int k = c.NBRANCH;
    int to = 0;
    double charging = 0.0, tap = 0.0;
    const bool read = card.readInt(6, 9, to) && card.readReal(41, 50, 4, charging) &&
                      card.readReal(77, 82, 3, tap);
    c.BRFROM[k] = number;
    c.BRTO[k] = read ? to : 0;
    c.BRHALFB[k] = read ? 0.5 * charging : 0.0;
    c.BRTAP[k] = read && tap != 0.0 ? tap : 1.0;
    c.BRUNREAD[k] = !read;
}

// Reads the cards of a section up to its terminator: the bus and branch -999, the loss
// zone -99, the interchange -9 and the tie line -999 are all negative in columns 1-4.
bool sectionCards(StabilityCaseData& c, StabilityLog& run, CaseFile& file, bool buses,
                  bool branches) {
    CaseCard card;
    while (file.next(card)) {
        int number = 0;
        if (!card.readInt(1, 4, number)) {
            cardError(run, "UNREADABLE CARD NUMBER", card);
            return false;
        }
        if (number < 0) return true;
        if (buses && !readBus(c, run, card, number)) return false;
        if (branches && ++c.NBRANCH > kMaxBranches) {
            Record line;
            line.text(" CAPACITY : MORE THAN ").number(kMaxBranches).text(" BRANCHES");
            run.fail(kCapacity, line);
            return false;
        }
        if (branches) readBranch(c, card, number);
    }
    cardError(run, "END OF FILE INSIDE A SECTION", card);
    return false;
}

void readCase(StabilityCaseData& c, StabilityLog& run) {
    CaseFile file;
    if (!file.open(files::kCaseFile)) {
        run.fail(kCaseUnreadable, " DATA ERROR : THE POWER FLOW CASE pfinput.dat IS MISSING");
        return;
    }
    CaseCard card;
    if (!file.next(card) || !card.readReal(31, 36, 1, c.BASEMVA)) {
        run.fail(kCaseUnreadable, " DATA ERROR : THE TITLE CARD OF pfinput.dat CANNOT BE READ");
        return;
    }
    if (c.BASEMVA <= 0.0) {
        Record line;
        line.text(" DATA ERROR : BASE MVA IS ENTERED AS ").real(c.BASEMVA, 6, 1);
        run.fail(kBaseMva, line);
        return;
    }
    while (file.next(card)) {
        if (card.startsWith("END OF DATA")) break;
        const bool buses = card.startsWith("BUS DATA FO");
        const bool branches = card.startsWith("BRANCH DATA");
        if (buses || branches || card.startsWith("LOSS ZONES ") || card.startsWith("INTERCHANGE") ||
            card.startsWith("TIE LINES F")) {
            if (!sectionCards(c, run, file, buses, branches)) return;
        }
    }
    if (c.NBUS == 0) {
        run.fail(kCaseUnreadable, " DATA ERROR : pfinput.dat HOLDS NO BUS CARDS");
        return;
    }
    for (int b = 1; b <= c.NBUS; ++b) {
        if (!c.BUSSEEN[b]) {
            Record line;
            line.text(" DATA ERROR : THE BUSES ARE NOT NUMBERED 1..").number(c.NBUS);
            line.text(" WITHOUT GAPS (BUS ").number(b).text(" IS MISSING)");
            run.fail(kCaseUnreadable, line);
            return;
        }
    }
}

// The numbers of ymatrix.dat: C white space before each, C exponents and the C
// library's hexadecimal forms; inf, nan and overflow refused, underflow reads as zero.
constexpr text::NumberScanner kListingNumbers(text::NumberPolicy{});

// One ymatrix.dat line: " I5  I5  (G,  B)". The two bus numbers (of at most 1e6 in
// magnitude) lead the line, the conductance follows the first '(' and the susceptance
// the comma after it, blanks allowed before the comma; the rest is not read.
bool parseEntry(const char* line, int& i, int& j, double& g, double& b) {
    const char* p = line;
    const char* const end = line + std::strlen(line);
    auto rest = [&] { return std::string_view(p, static_cast<std::size_t>(end - p)); };
    long long bus[2] = {};
    for (long long& number : bus) {
        const text::NumberScanner::Scan scan = kListingNumbers.scanInt(rest());
        if (scan.verdict == text::NumberScanner::Verdict::None) return false;
        number = scan.integer; // beyond long long: the largest, out of range below
        p += scan.length;
    }
    p = std::strchr(p, '(');
    if (p == nullptr) return false;
    ++p;
    const text::NumberScanner::Scan conductance = kListingNumbers.scanReal(rest());
    if (conductance.length == 0) return false;
    p += conductance.length;
    while (*p == ' ') ++p;
    if (*p != ',') return false;
    ++p;
    const text::NumberScanner::Scan susceptance = kListingNumbers.scanReal(rest());
    if (susceptance.length == 0 || bus[0] < -1000000 || bus[0] > 1000000 || bus[1] < -1000000 ||
        bus[1] > 1000000)
        return false;
    i = static_cast<int>(bus[0]);
    j = static_cast<int>(bus[1]);
    g = conductance.real;
    b = susceptance.real;
    return conductance.ok() && susceptance.ok();
}

void readAdmittances(StabilityCaseData& c, StabilityLog& run) {
    CaseFile file;
    if (!file.open(files::kAdmittanceListing)) {
        run.fail(kCaseUnreadable, " DATA ERROR : THE ADMITTANCE LIST ymatrix.dat IS MISSING");
        return;
    }
    CaseCard card;
    char text[CaseCard::kColumns + 1];
    while (file.next(card)) {
        card.copyText(1, card.length() > 0 ? card.length() : 1, text);
        int i = 0, j = 0;
        double g = 0, b = 0;
        if (!parseEntry(text, i, j, g, b)) {
            const char* p = text;
            while (*p == ' ') ++p;
            if (*p == '\0') continue; // a blank line ends nothing
            Record line;
            line.text(" DATA ERROR : UNREADABLE ENTRY IN ymatrix.dat ON LINE ").number(card.line());
            run.fail(kCaseUnreadable, line);
            return;
        }
        if (i == 0) break;
        if (c.NY >= kMaxAdmittances) {
            Record line;
            line.text(" CAPACITY : MORE THAN ").number(kMaxAdmittances).text(" ADMITTANCE ENTRIES");
            run.fail(kCapacity, line);
            return;
        }
        if (i < 1 || i > c.NBUS || j < 1 || j > c.NBUS) {
            Record line;
            line.text(" DATA ERROR : ymatrix.dat NAMES BUS ").number(i < 1 || i > c.NBUS ? i : j);
            line.text(" THAT IS NOT IN THE CASE (LINE ").number(card.line()).text(")");
            run.fail(kCaseUnreadable, line);
            return;
        }
        ++c.NY;
        c.IY[c.NY] = i;
        c.JY[c.NY] = j;
        c.YV[c.NY] = Complex(g, b);
    }
}

} // namespace

void TSCASE(StabilityCaseData& c, StabilityLog& run) {
    readCase(c, run);
    if (run.status.failed()) return;
    readAdmittances(c, run);
}

} // namespace tarvex::engine::stability
