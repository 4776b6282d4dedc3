#include "engine/core/ExchangeFiles.h"
#include "engine/shortcircuit/ShortCircuit.h"
#include "engine/shortcircuit/ShortCircuitStatus.h"

#include "text/NumberScanner.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

// READSC reads short.dat, one record per line, fields separated by blanks:
//
//   fault records        "bus type"                 (no count precedes them)
//                     or "bus type r x 0 0"         (through a fault impedance)
//   positive header      "buses records"
//   positive records     "node node r x"            (0 is the ground node)
//   zero header          "buses records"
//   zero records         "node node r x 0"
//
// A fault record has the same two-integer shape as a header, so the sections are told
// apart by the first record line with more than two fields:
//  - a four-field line is the first positive record: the two-integer line just before
//    it is the positive header, every two-integer line before that a fault;
//  - a five-field line (or the end of the file) means there are no positive records:
//    the last two-integer line before it is the zero header, the one before that the
//    positive header (which must then count 0 records), and the rest are faults.
// The counts of both headers must match the records that follow; nothing may follow
// the zero-sequence records but blank lines.
//
// Fault types: 3 three-phase, 1 line to ground (phase a), 2 line to line (phases b and
// c), 4 double line to ground (phases b and c to ground). A bolted fault of type 3 or 1
// is written "%3d %3d \n" as it always was; types 2 and 4 take the same form. A fault
// through an impedance Zf = r + jx (p.u.; in each phase of a three-phase fault, from
// phase a to ground, between phases b and c, or from the joined phases b and c to
// ground) is written "%3d %3d %10.6f %10.6f 0 0 \n": the two closing zeros give it six
// fields, so it is never taken for a positive-sequence (four) or zero-sequence (five)
// record. Six-field lines may stand only among the faults; r must not be negative.
namespace tarvex::engine::shortcircuit {

namespace {

constexpr int kMaxFields = 6;
// Two-integer lines held until the section rule can place them: the faults and up to
// two headers. Which of them are headers is known only at the first record line, so the
// fault count is checked against kMaxFaults then; a longer run of pairs has more faults
// than the tables hold whatever the headers are.
constexpr int kMaxPairs = kMaxFaults + 2;

// The fields of a line: separated by blanks, tabs, carriage returns and line feeds, each
// ending at one of them or at the line's end (a NUL ends the line); C white space before
// a number is passed over; C exponents and the C library's hexadecimal forms, no Fortran
// exponent; inf, nan, overflow and underflow (strtod's ERANGE) refused.
constexpr text::NumberScanner kFieldNumbers(text::NumberPolicy{
    .separators = " \t\r\n",
    .underflow = text::NumberPolicy::Underflow::RefuseInexact,
});

using FieldScan = text::NumberScanner::Scan;

// An optional sign followed by digits only.
bool isInteger(const char* begin, const char* end) {
    if (begin < end && (*begin == '-' || *begin == '+')) ++begin;
    if (begin == end) return false;
    for (; begin < end; ++begin)
        if (*begin < '0' || *begin > '9') return false;
    return true;
}

struct Line {
    int fieldCount = 0;
    double value[kMaxFields] = {};
    bool integer[kMaxFields] = {};
};

struct Reader {
    ShortCircuitModule& m;
    std::FILE* file = nullptr;
    int lineNumber = 0;

    void fail(int code, const char* what) {
        Record r;
        r.text(" SHORT CIRCUIT DATA ERROR IN ").text(files::kShortCircuitInput).text(" LINE ");
        r.number(lineNumber).text(": ").text(what);
        m.fail(code, r);
    }

    // A file beyond a capacity: "MORE THAN <limit> <what>".
    void tooLarge(int limit, const char* what) {
        Record r;
        r.text(" SHORT CIRCUIT DATA ERROR IN ").text(files::kShortCircuitInput).text(" LINE ");
        r.number(lineNumber).text(": MORE THAN ").number(limit).text(" ").text(what);
        m.fail(kTooLarge, r);
    }

    // Next non-blank line split into numbers. False at the end of the file or on a
    // malformed line (then the status is raised).
    bool next(Line& line) {
        char text[kMaxLineLength + 2];
        for (;;) {
            if (std::fgets(text, sizeof text, file) == nullptr) return false;
            ++lineNumber;
            const std::size_t length = std::strlen(text);
            if (length > 0 && text[length - 1] != '\n' && !std::feof(file)) {
                fail(kMalformedInput, "LINE TOO LONG");
                return false;
            }
            line = Line{};
            const char* p = text;
            const char* const end = text + length;
            for (;;) {
                while (p < end && kFieldNumbers.isSeparator(*p)) ++p;
                if (p == end) break;
                if (line.fieldCount == kMaxFields) {
                    fail(kMalformedInput, "TOO MANY FIELDS");
                    return false;
                }
                const FieldScan scan =
                    kFieldNumbers.scanReal(std::string_view(p, static_cast<std::size_t>(end - p)));
                const char* const after = p + scan.length;
                if (!scan.ok() || (after != end && !kFieldNumbers.isSeparator(*after))) {
                    fail(kMalformedInput, "A FIELD IS NOT A NUMBER");
                    return false;
                }
                line.value[line.fieldCount] = scan.real;
                line.integer[line.fieldCount] = isInteger(p, after) && std::fabs(scan.real) < 1.0E9;
                ++line.fieldCount;
                p = after;
            }
            if (line.fieldCount > 0) return true;
        }
    }

    bool isPair(const Line& line) const {
        return line.fieldCount == 2 && line.integer[0] && line.integer[1];
    }

    // A fault through an impedance: bus, type, r, x, 0, 0.
    bool isImpedanceFault(const Line& line) const {
        return line.fieldCount == 6 && line.integer[0] && line.integer[1] && line.value[4] == 0.0 &&
               line.value[5] == 0.0;
    }

    bool header(const Line& line, int& buses, int& count) {
        buses = static_cast<int>(line.value[0]);
        count = static_cast<int>(line.value[1]);
        if (buses < 0 || count < 0) {
            fail(kMalformedInput, "A SECTION HEADER NEEDS BUSES AND RECORDS >= 0");
            return false;
        }
        if (buses > kMaxBuses) {
            tooLarge(kMaxBuses, "BUSES, THE LIMIT OF THE SHORT CIRCUIT TABLES");
            return false;
        }
        if (count > kMaxRecords) {
            tooLarge(kMaxRecords, "RECORDS IN A SEQUENCE NETWORK, THE LIMIT OF ITS TABLE");
            return false;
        }
        return true;
    }

    // One element record of a section; fields is 4 (positive) or 5 (zero).
    bool record(const Line& line, int fields, SequenceNetwork& net) {
        if (line.fieldCount != fields || !line.integer[0] || !line.integer[1]) {
            fail(kMalformedInput, fields == 4 ? "A POSITIVE-SEQUENCE RECORD NEEDS NODE NODE R X"
                                              : "A ZERO-SEQUENCE RECORD NEEDS NODE NODE R X 0");
            return false;
        }
        const int a = static_cast<int>(line.value[0]);
        const int b = static_cast<int>(line.value[1]);
        if (a < 0 || b < 0 || a > m.NBUS || b > m.NBUS || (a == 0 && b == 0)) {
            fail(kBusOutOfRange, "A RECORD NAMES A BUS OUTSIDE 1..N (OR GROUND TWICE)");
            return false;
        }
        if (line.value[2] == 0.0 && line.value[3] == 0.0) {
            fail(kZeroImpedance, "AN ELEMENT HAS ZERO RESISTANCE AND ZERO REACTANCE");
            return false;
        }
        const int k = ++net.count;
        net.from[k] = a;
        net.to[k] = b;
        net.r[k] = line.value[2];
        net.x[k] = line.value[3];
        return true;
    }

    bool section(int fields, int count, SequenceNetwork& net, Line& line, bool haveLine) {
        for (int i = 0; i < count; ++i) {
            if (!haveLine && !next(line)) {
                if (!m.status.failed())
                    fail(kMalformedInput, "FEWER RECORDS THAN THE HEADER COUNTS");
                return false;
            }
            haveLine = false;
            if (!record(line, fields, net)) return false;
        }
        return true;
    }

    void read() {
        // Two-integer and fault lines before the first record line, and that record line.
        int pairBus[kMaxPairs + 1], pairType[kMaxPairs + 1];
        Complex pairImpedance[kMaxPairs + 1];
        bool pairIsFault[kMaxPairs + 1];
        int pairs = 0;
        Line line;
        bool haveRecord = false;
        while (next(line)) {
            const bool impedance = isImpedanceFault(line);
            if (!impedance && !isPair(line)) {
                haveRecord = true;
                break;
            }
            if (pairs == kMaxPairs) {
                tooLarge(kMaxFaults, "SIMULTANEOUS FAULTS, THE LIMIT OF THE FAULT TABLES");
                return;
            }
            ++pairs;
            pairBus[pairs] = static_cast<int>(line.value[0]);
            pairType[pairs] = static_cast<int>(line.value[1]);
            pairIsFault[pairs] = impedance;
            pairImpedance[pairs] = impedance ? Complex(line.value[2], line.value[3]) : 0.0;
        }
        if (m.status.failed()) return;
        if (haveRecord && line.fieldCount != 4 && line.fieldCount != 5) {
            fail(kMalformedInput, "A LINE HAS NEITHER 2, 4 NOR 5 FIELDS");
            return;
        }
        const bool positiveRecordsFollow = haveRecord && line.fieldCount == 4;
        const int headers = positiveRecordsFollow ? 1 : 2;
        if (pairs < headers) {
            fail(kMalformedInput, "A SECTION HEADER IS MISSING");
            return;
        }
        for (int i = pairs - headers + 1; i <= pairs; ++i) {
            if (pairIsFault[i]) {
                fail(kMalformedInput, "A FAULT WITH AN IMPEDANCE STANDS AMONG THE SECTION HEADERS");
                return;
            }
        }
        if (pairs - headers > kMaxFaults) {
            tooLarge(kMaxFaults, "SIMULTANEOUS FAULTS, THE LIMIT OF THE FAULT TABLES");
            return;
        }
        int buses = 0, count = 0;
        Line headerLine;
        headerLine.fieldCount = 2;
        headerLine.value[0] = pairBus[pairs - headers + 1];
        headerLine.value[1] = pairType[pairs - headers + 1];
        if (!header(headerLine, buses, count)) return;
        m.NBUS = buses;
        m.NFAULT = pairs - headers;
        for (int f = 1; f <= m.NFAULT; ++f) {
            m.FBUS[f] = pairBus[f];
            m.FTYPE[f] = pairType[f];
            m.ZFAULT[f] = pairImpedance[f];
        }
        if (!positiveRecordsFollow && count != 0) {
            fail(kMalformedInput, "FEWER POSITIVE-SEQUENCE RECORDS THAN THE HEADER COUNTS");
            return;
        }
        if (!section(4, count, m.POS, line, positiveRecordsFollow)) return;

        // The zero-sequence header: already read when there were no positive records.
        int zeroBuses = 0;
        if (positiveRecordsFollow) {
            if (!next(line)) {
                if (!m.status.failed())
                    fail(kMalformedInput, "THE ZERO-SEQUENCE HEADER IS MISSING");
                return;
            }
            if (!isPair(line)) {
                fail(kMalformedInput, "MORE POSITIVE-SEQUENCE RECORDS THAN THE HEADER COUNTS");
                return;
            }
            headerLine = line;
            haveRecord = false;
        } else {
            headerLine.value[0] = pairBus[pairs];
            headerLine.value[1] = pairType[pairs];
        }
        if (!header(headerLine, zeroBuses, count)) return;
        if (zeroBuses != m.NBUS) {
            fail(kMalformedInput, "THE TWO SECTION HEADERS GIVE DIFFERENT BUS COUNTS");
            return;
        }
        if (!section(5, count, m.ZERO, line, haveRecord)) return;
        if (next(line)) {
            fail(kMalformedInput, "MORE ZERO-SEQUENCE RECORDS THAN THE HEADER COUNTS");
            return;
        }
        if (m.status.failed()) return;
        checkFaults();
    }

    void checkFaults() {
        lineNumber = 0;
        for (int f = 1; f <= m.NFAULT; ++f) {
            lineNumber = f;
            if (m.FTYPE[f] < 1 || m.FTYPE[f] > 4) {
                fail(kMalformedInput, "A FAULT TYPE IS NOT 3 (THREE-PHASE), 1 (LINE TO GROUND), "
                                      "2 (LINE TO LINE) OR 4 (DOUBLE LINE TO GROUND)");
                return;
            }
            if (m.ZFAULT[f].real() < 0.0) {
                fail(kMalformedInput, "A FAULT IMPEDANCE HAS A NEGATIVE RESISTANCE");
                return;
            }
            if (m.FBUS[f] < 1 || m.FBUS[f] > m.NBUS) {
                fail(kBusOutOfRange, "A FAULT IS AT A BUS OUTSIDE 1..N");
                return;
            }
            for (int g = 1; g < f; ++g) {
                if (m.FBUS[g] == m.FBUS[f]) {
                    fail(kTwoFaultsAtOneBus, "TWO FAULTS ARE AT THE SAME BUS");
                    return;
                }
            }
        }
    }
};

// Pairs each positive-sequence branch with its zero-sequence record: the k-th branch of
// a bus pair (either direction) in the positive section with the k-th in the zero one.
void matchBranches(ShortCircuitModule& m) {
    auto samePair = [](const SequenceNetwork& a, int i, const SequenceNetwork& b, int j) {
        return (a.from[i] == b.from[j] && a.to[i] == b.to[j]) ||
               (a.from[i] == b.to[j] && a.to[i] == b.from[j]);
    };
    for (int i = 1; i <= m.POS.count; ++i) {
        m.ZMATCH[i] = 0;
        if (m.POS.from[i] == 0 || m.POS.to[i] == 0) continue;
        int occurrence = 0;
        for (int k = 1; k < i; ++k)
            if (samePair(m.POS, i, m.POS, k)) ++occurrence;
        for (int j = 1; j <= m.ZERO.count; ++j) {
            if (!samePair(m.POS, i, m.ZERO, j)) continue;
            if (occurrence-- == 0) {
                m.ZMATCH[i] = j;
                break;
            }
        }
    }
}

} // namespace

void READSC(ShortCircuitModule& m) {
    Reader reader{m};
    reader.file = std::fopen(files::kShortCircuitInput, "rb");
    if (reader.file == nullptr) {
        reader.fail(kMalformedInput, "THE FILE CANNOT BE OPENED");
        return;
    }
    reader.read();
    std::fclose(reader.file);
    if (!m.status.failed()) matchBranches(m);
}

} // namespace tarvex::engine::shortcircuit
