/*
 * Reads a MATPOWER version 2 case file into an ImportedCase in two passes. Parse walks the lines
 * once, stripping comments and tracking whether it is inside a bracketed matrix or a braced name
 * list. It collects each matrix's rows by name with their line numbers, along with the bus names
 * and the base MVA. Read then turns the bus, gen, branch and gencost rows into records by fixed
 * column positions, checking row widths and whole-number fields, and attaches each cost row to a
 * generator by position. Any malformed value throws a CCaseImportError naming its line.
 */
#include "exchange/import/MatpowerCaseReader.h"

#include "exchange/import/CaseImportError.h"
#include "exchange/import/CaseText.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

struct Row {
    std::vector<double> values;
    int line = 0;
};

// The text of a line before its comment (a '%' outside quotes).
std::string WithoutComment(const std::string& line) {
    // Each quote flips the quoted state, so a '%' inside a quoted name is kept; the line is cut
    // before the first unquoted '%'.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\'') quoted = !quoted;
        if (line[i] == '%' && !quoted) return line.substr(0, i);
    }
    return line;
}

// Tokens are split on blanks, tabs and commas. "1, 2\tx" gives 1 and 2, then throws for x as
// column 3, since the column counts the values already read from this piece. NaN is refused.
std::vector<double> Numbers(const std::string& text, int line, const std::string& matrix) {
    std::vector<double> values;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == ',') {
            ++i;
            continue;
        }
        std::size_t end = text.find_first_of(" \t,", i);
        if (end == std::string::npos) end = text.size();
        const std::string token = text.substr(i, end - i);
        double value = 0;
        if (!CCaseText::ToDouble(token, value) || std::isnan(value))
            throw CCaseImportError(line, "mpc." + matrix + " column " +
                                             std::to_string(values.size() + 1) +
                                             " is not a number: '" + token + "'");
        values.push_back(value);
        i = end;
    }
    return values;
}

struct Parsed {
    std::map<std::string, std::vector<Row>> matrices;
    std::vector<std::string> busNames;
    double baseMva = 0;
    int baseLine = 0;
};

// The two states are checked in order. An open name list takes lines up to its '}', an open matrix
// takes lines up to its ']', and only otherwise is a line read as an mpc. statement.
Parsed Parse(const std::vector<std::string>& lines) {
    Parsed parsed;
    std::string matrix;   // inside "mpc.<matrix> = [" until "]"
    bool inNames = false; // inside "mpc.bus_name = {" until "}"
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i + 1);
        std::string text = WithoutComment(lines[i]);
        if (inNames) {
            const std::size_t close = text.find('}');
            std::string body = text.substr(0, close);
            // Every quoted text before the brace becomes one name, in order; a quote left open on
            // the line throws.
            for (std::size_t q = body.find('\''); q != std::string::npos;) {
                const std::size_t end = body.find('\'', q + 1);
                if (end == std::string::npos)
                    throw CCaseImportError(lineNumber, "mpc.bus_name: unclosed quote");
                parsed.busNames.push_back(body.substr(q + 1, end - q - 1));
                q = body.find('\'', end + 1);
            }
            if (close != std::string::npos) inNames = false;
            continue;
        }
        if (!matrix.empty()) {
            // An mpc. on a line inside a matrix means the matrix was never closed, so the error is
            // reported here rather than at the end of the file.
            if (text.find("mpc.") != std::string::npos)
                throw CCaseImportError(lineNumber, "mpc." + matrix + " ends without ']'");
            const std::size_t close = text.find(']');
            const std::string body = text.substr(0, close);
            std::size_t start = 0;
            // Each ';' ends a row, and so does a line break, because each line is split on its
            // own. The <= lets the text after the last ';' be read, and empty pieces, such as the
            // one "1 2 3;" leaves, are dropped.
            while (start <= body.size()) {
                std::size_t end = body.find(';', start);
                if (end == std::string::npos) end = body.size();
                std::vector<double> values =
                    Numbers(body.substr(start, end - start), lineNumber, matrix);
                if (!values.empty())
                    parsed.matrices[matrix].push_back({std::move(values), lineNumber});
                start = end + 1;
            }
            if (close != std::string::npos) matrix.clear();
            continue;
        }
        const std::size_t at = text.find("mpc.");
        if (at == std::string::npos) continue;
        const std::size_t equals = text.find('=', at);
        if (equals == std::string::npos) continue;
        // The name is the trimmed text between "mpc." and '='. Field over columns 1 to 1000 serves
        // as a trim for texts up to 1000 characters.
        std::string name = CCaseText::Field(text.substr(at + 4, equals - at - 4), 1, 1000);
        const std::string value = CCaseText::Field(text.substr(equals + 1), 1, 1000);
        if (name == "baseMVA") {
            std::string number = value;
            // A trailing ';' is dropped before the number is read. The test !(x > 0) fails for
            // zero, negatives and NaN alike.
            if (!number.empty() && number.back() == ';') number.pop_back();
            number = CCaseText::Field(number, 1, 1000);
            if (!CCaseText::ToDouble(number, parsed.baseMva) || number.empty() ||
                !(parsed.baseMva > 0) || !std::isfinite(parsed.baseMva))
                throw CCaseImportError(lineNumber,
                                       "mpc.baseMVA must be a number above 0: '" + number + "'");
            parsed.baseLine = lineNumber;
        } else if (name == "version") {
            // The value must contain the quoted text '2', so mpc.version = '2'; passes.
            if (value.find("'2'") == std::string::npos)
                throw CCaseImportError(lineNumber, "mpc.version: only version '2' is read");
        } else if (name == "bus_name" && !value.empty() && value[0] == '{') {
            // The names may start on this line, after the brace.
            const std::string rest = value.substr(1);
            const std::size_t close = rest.find('}');
            const std::string body = rest.substr(0, close);
            for (std::size_t q = body.find('\''); q != std::string::npos;) {
                const std::size_t end = body.find('\'', q + 1);
                if (end == std::string::npos)
                    throw CCaseImportError(lineNumber, "mpc.bus_name: unclosed quote");
                parsed.busNames.push_back(body.substr(q + 1, end - q - 1));
                q = body.find('\'', end + 1);
            }
            // Stays in the name list only when the closing brace is not on this line.
            inNames = close == std::string::npos;
        } else if (!value.empty() && value[0] == '[') {
            // Any other value opening with '[' starts a matrix named by the text after mpc.; the
            // rows on this line are read like continuation lines, and a ']' on the same line
            // closes it at once. Rows under a repeated name are appended to the same matrix.
            matrix = name;
            const std::string rest = value.substr(1);
            const std::size_t close = rest.find(']');
            const std::string body = rest.substr(0, close);
            std::size_t start = 0;
            while (start <= body.size()) {
                std::size_t end = body.find(';', start);
                if (end == std::string::npos) end = body.size();
                std::vector<double> values =
                    Numbers(body.substr(start, end - start), lineNumber, matrix);
                if (!values.empty())
                    parsed.matrices[matrix].push_back({std::move(values), lineNumber});
                start = end + 1;
            }
            if (close != std::string::npos) matrix.clear();
        }
    }
    // A matrix still open when the lines run out is reported at the last line.
    if (!matrix.empty())
        throw CCaseImportError(static_cast<int>(lines.size()),
                               "mpc." + matrix + " ends without ']'");
    return parsed;
}

void NeedColumns(const Row& row, std::size_t count, const char* matrix) {
    if (row.values.size() < count)
        throw CCaseImportError(row.line, std::string("mpc.") + matrix + " row has " +
                                             std::to_string(row.values.size()) +
                                             " columns, at least " + std::to_string(count) +
                                             " expected");
}

// Uses the same whole-number rule as the fixed-column reader: fractions and magnitudes beyond 1e9
// throw, which keeps the int cast in range.
int WholeNumber(const Row& row, std::size_t column, const char* field) {
    const double value = row.values[column];
    if (value != std::trunc(value) || std::fabs(value) > 1.0e9)
        throw CCaseImportError(row.line, std::string(field) + " (column " +
                                             std::to_string(column + 1) +
                                             ") is not a whole number");
    return static_cast<int>(value);
}

ImportedCase::Cost ReadCost(const Row& row) {
    NeedColumns(row, 4, "gencost");
    ImportedCase::Cost cost;
    cost.line = row.line;
    const int model = WholeNumber(row, 0, "cost model");
    const int n = WholeNumber(row, 3, "cost point count");
    if (model != 1 && model != 2)
        throw CCaseImportError(row.line, "cost model (column 1) is " + std::to_string(model) +
                                             ": 1 or 2 expected");
    // Model 1 (piecewise linear) holds n (MW, cost) pairs and model 2 (polynomial) holds n
    // coefficients. For example, 2 0 0 3 0.01 40 0 is model 2 with n = 3 and keeps 0.01, 40 and 0.
    // A negative n counts as 0 here so the cast cannot wrap, and is then rejected.
    const std::size_t count = static_cast<std::size_t>(n < 0 ? 0 : n) * (model == 1 ? 2 : 1);
    if (n < 0 || row.values.size() < 4 + count)
        throw CCaseImportError(row.line, "cost point count (column 4) is " + std::to_string(n) +
                                             " but the row holds " +
                                             std::to_string(row.values.size() - 4) + " values");
    cost.kind = model == 1 ? ImportedCase::Cost::Kind::PiecewiseLinear
                           : ImportedCase::Cost::Kind::Polynomial;
    cost.values.assign(row.values.begin() + 4, row.values.begin() + 4 + static_cast<long>(count));
    return cost;
}

} // namespace

bool CMatpowerCaseReader::Recognises(std::string_view text) {
    return text.find("mpc.bus") != std::string_view::npos ||
           text.find("mpc.baseMVA") != std::string_view::npos;
}

ImportedCase CMatpowerCaseReader::Read(std::string_view text) {
    const std::vector<std::string> lines = CCaseText::Lines(text);
    Parsed parsed = Parse(lines);
    ImportedCase result;
    // Marks that generation comes from separate generator records.
    result.hasGeneratorRecords = true;
    // baseLine stays 0 only when no mpc.baseMVA line was parsed, since line numbers start at 1.
    if (parsed.baseLine == 0) throw CCaseImportError(1, "no mpc.baseMVA");
    result.baseMva = parsed.baseMva;
    // operator[] inserts an empty vector for a missing matrix, so an absent matrix and an empty
    // one are treated alike here and below.
    if (parsed.matrices["bus"].empty()) throw CCaseImportError(1, "no mpc.bus rows");
    for (const Row& row : parsed.matrices["bus"]) {
        NeedColumns(row, 13, "bus");
        ImportedCase::Bus bus;
        bus.line = row.line;
        bus.number = WholeNumber(row, 0, "bus number");
        const int type = WholeNumber(row, 1, "bus type");
        // MATPOWER's type 1 maps to the document's PQ code 0; type 4 (isolated) and any other code
        // throw.
        if (type == 1)
            bus.type = 0;
        else if (type == 2 || type == 3)
            bus.type = type;
        else
            throw CCaseImportError(row.line, "bus type (column 2) is " + std::to_string(type) +
                                                 ": 1, 2 or 3 expected (isolated buses are "
                                                 "not imported)");
        bus.loadP = row.values[2];
        bus.loadQ = row.values[3];
        // The shunt columns are in MW and MVAr at 1 p.u. voltage, and dividing by the base gives
        // per unit: 19 MVAr on a 100 MVA base becomes 0.19.
        bus.shuntG = row.values[4] / result.baseMva;
        bus.shuntB = row.values[5] / result.baseMva;
        bus.area = WholeNumber(row, 6, "area");
        bus.voltage = row.values[7];
        bus.angle = row.values[8];
        result.buses.push_back(bus);
    }
    // Names pair with buses by position; extra names are ignored and buses without a name keep an
    // empty one.
    for (std::size_t i = 0; i < parsed.busNames.size() && i < result.buses.size(); ++i)
        result.buses[i].name = parsed.busNames[i];
    for (const Row& row : parsed.matrices["gen"]) {
        NeedColumns(row, 10, "gen");
        ImportedCase::Generator g;
        g.line = row.line;
        g.bus = WholeNumber(row, 0, "generator bus");
        g.p = row.values[1];
        g.q = row.values[2];
        g.qMax = row.values[3];
        g.qMin = row.values[4];
        g.setPoint = row.values[5];
        // Column 7 is skipped; the status in column 8 counts as in service when above 0.
        g.inService = row.values[7] > 0;
        g.pMax = row.values[8];
        g.pMin = row.values[9];
        result.generators.push_back(g);
    }
    for (const Row& row : parsed.matrices["branch"]) {
        NeedColumns(row, 11, "branch");
        ImportedCase::Branch br;
        br.line = row.line;
        br.bus1 = WholeNumber(row, 0, "from bus");
        br.bus2 = WholeNumber(row, 1, "to bus");
        br.r = row.values[2];
        br.x = row.values[3];
        br.b = row.values[4];
        br.rating = row.values[5];
        // Columns 7 and 8 are skipped. A nonzero ratio or shift angle marks the branch as a
        // transformer, so 0 stays the no-tap value.
        br.tap = row.values[8];
        br.phase = row.values[9];
        br.transformer = br.tap != 0 || br.phase != 0;
        br.inService = row.values[10] > 0;
        result.branches.push_back(br);
    }
    const std::vector<Row>& costs = parsed.matrices["gencost"];
    const std::size_t gens = result.generators.size();
    // gencost may hold one row per generator (active costs) or two (active, then reactive). With 3
    // generators and 6 rows, rows 4-6 become the reactive costs of generators 1-3.
    if (!costs.empty() && costs.size() != gens && costs.size() != 2 * gens)
        throw CCaseImportError(costs.front().line,
                               "mpc.gencost has " + std::to_string(costs.size()) + " rows for " +
                                   std::to_string(gens) +
                                   " generators (one or two per generator expected)");
    for (std::size_t i = 0; i < costs.size(); ++i) {
        ImportedCase::Cost cost = ReadCost(costs[i]);
        if (i < gens)
            result.generators[i].cost = std::move(cost);
        else
            result.generators[i - gens].reactiveCost = std::move(cost);
    }
    return result;
}
