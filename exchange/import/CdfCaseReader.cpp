/*
 * Parses a common data format case into an ImportedCase. Read splits the text into lines and takes
 * the base MVA and title from the first line, then walks the remaining lines looking for section
 * headers. Bus and branch sections are read record by record through a Card, which wraps one line
 * with its 1-based number and turns column ranges into numbers, or throws a CCaseImportError
 * naming that line and field. Other sections are passed over to their terminators, and reading
 * stops at END OF DATA or at the end of the lines.
 */
#include "exchange/import/CdfCaseReader.h"

#include "exchange/import/CaseImportError.h"
#include "exchange/import/CaseText.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Holds a reference to the line, so a Card must not outlive the vector of lines it reads.
struct Card {
    const std::string& text;
    int line;

    double Real(int first, int last, const char* field) const {
        double value = 0;
        const std::string raw = CCaseText::Field(text, first, last);
        if (!CCaseText::ToDouble(raw, value) || !std::isfinite(value))
            throw CCaseImportError(line, std::string(field) + " (columns " + std::to_string(first) +
                                             "-" + std::to_string(last) + ") is not a number: '" +
                                             raw + "'");
        return value;
    }
    int Integer(int first, int last, const char* field) const {
        const double value = Real(first, last, field);
        // Rejects fractions and values beyond 1e9 in magnitude, which keeps the cast to int in
        // range; 2.0 passes as 2, while 2.5 throws.
        if (value != std::trunc(value) || std::fabs(value) > 1.0e9)
            throw CCaseImportError(line, std::string(field) + " (columns " + std::to_string(first) +
                                             "-" + std::to_string(last) +
                                             ") is not a whole number: '" +
                                             CCaseText::Field(text, first, last) + "'");
        return static_cast<int>(value);
    }
};

// True when the first non-blank text starts with the terminator. The match is a prefix, so "-9"
// also matches "-99" and "-999".
bool IsTerminator(const std::string& line, const char* terminator) {
    const std::size_t begin = line.find_first_not_of(' ');
    return begin != std::string::npos &&
           line.compare(begin, std::string(terminator).size(), terminator) == 0;
}

ImportedCase::Bus ReadBus(const Card& card) {
    ImportedCase::Bus bus;
    bus.line = card.line;
    bus.number = card.Integer(1, 4, "bus number");
    // Columns 6-17 hold the name; substr cuts it at the end of the line, and trailing blanks are
    // then removed while inner blanks stay.
    bus.name = card.text.size() > 5 ? card.text.substr(5, 12) : std::string();
    while (!bus.name.empty() && bus.name.back() == ' ') bus.name.pop_back();
    bus.area = card.Integer(19, 20, "area");
    const int type = card.Integer(25, 26, "bus type");
    // Types 0 and 1 both become the document's load code 0.
    if (type == 0 || type == 1)
        bus.type = 0;
    else if (type == 2 || type == 3)
        bus.type = type;
    else
        throw CCaseImportError(card.line, "bus type (columns 25-26) is " + std::to_string(type) +
                                              ": 0, 1, 2 or 3 expected");
    bus.voltage = card.Real(28, 33, "final voltage");
    bus.angle = card.Real(34, 40, "final angle");
    bus.loadP = card.Real(41, 49, "load MW");
    bus.loadQ = card.Real(50, 59, "load MVAr");
    bus.genP = card.Real(60, 67, "generation MW");
    bus.genQ = card.Real(68, 75, "generation MVAr");
    bus.setPoint = card.Real(85, 90, "desired voltage");
    bus.qMax = card.Real(91, 98, "maximum MVAr");
    bus.qMin = card.Real(99, 106, "minimum MVAr");
    bus.shuntG = card.Real(107, 114, "shunt conductance");
    bus.shuntB = card.Real(115, 122, "shunt susceptance");
    return bus;
}

ImportedCase::Branch ReadBranch(const Card& card) {
    ImportedCase::Branch branch;
    branch.line = card.line;
    branch.bus1 = card.Integer(1, 4, "tap bus");
    branch.bus2 = card.Integer(6, 9, "Z bus");
    const int type = card.Integer(19, 19, "branch type");
    branch.transformer = type != 0;
    branch.r = card.Real(20, 29, "resistance");
    branch.x = card.Real(30, 40, "reactance");
    branch.b = card.Real(41, 50, "line charging");
    branch.rating = card.Real(51, 55, "rating");
    branch.tap = card.Real(77, 82, "turns ratio");
    branch.phase = card.Real(84, 90, "phase angle");
    return branch;
}

} // namespace

ImportedCase CCdfCaseReader::Read(std::string_view text) {
    const std::vector<std::string> lines = CCaseText::Lines(text);
    if (lines.empty()) throw CCaseImportError(1, "the file is empty");
    ImportedCase result;
    const Card title{lines[0], 1};
    result.baseMva = title.Real(32, 37, "base MVA");
    if (result.baseMva <= 0) throw CCaseImportError(1, "base MVA (columns 32-37) must be above 0");
    result.title = CCaseText::Field(lines[0], 46, 200);
    if (result.title.empty()) result.title = CCaseText::Field(lines[0], 2, 30);

    bool busSection = false;
    std::size_t i = 1;
    // Starts one line past the header and leaves i on the terminator, so the outer loop's
    // increment resumes after it. Blank lines are skipped, and a missing terminator throws at the
    // last line.
    auto readSection = [&](auto&& readRecord, const char* what) {
        for (++i; i < lines.size(); ++i) {
            if (IsTerminator(lines[i], "-999")) return;
            if (lines[i].empty()) continue;
            readRecord(Card{lines[i], static_cast<int>(i + 1)});
        }
        throw CCaseImportError(static_cast<int>(lines.size()),
                               std::string(what) + " end without the -999 terminator");
    };
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("BUS DATA FOLLOWS", 0) == 0) {
            busSection = true;
            readSection([&](const Card& c) { result.buses.push_back(ReadBus(c)); }, "bus data");
        } else if (line.rfind("BRANCH DATA FOLLOWS", 0) == 0) {
            readSection([&](const Card& c) { result.branches.push_back(ReadBranch(c)); },
                        "branch data");
        } else if (line.rfind("END OF DATA", 0) == 0) {
            break;
        } else if (line.find("FOLLOWS") != std::string::npos) {
            // Loss zones (-99), interchange (-9), tie lines (-999): nothing the document
            // holds; skipped to the terminator.
            while (i + 1 < lines.size() && !IsTerminator(lines[i + 1], "-9")) ++i;
            ++i;
        }
    }
    if (!busSection) throw CCaseImportError(2, "no BUS DATA FOLLOWS section");
    if (result.buses.empty()) throw CCaseImportError(2, "the case has no buses");
    // Marks the bus cards' final voltages and angles as a published solution.
    result.publishedSolution = true; // the final voltages and angles of the bus cards
    return result;
}
