/*
 * Builds a CPowerFlowResults from one run folder in three passes. First it reads the case file,
 * which is optional. Then it reads every branch row once, and the rows serve two jobs: they are
 * summed by sending bus for each bus's mismatch, and they are queued by direction so that each
 * branch of the case can take its two ends. Bus rows keep the file's order, and branches keep the
 * case's order.
 */
#include "exchange/PowerFlowResults.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/ResultFile.h"
#include "exchange/import/CaseImportError.h"
#include "exchange/import/CdfCaseReader.h"
#include "text/JsonWriter.h"

#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

namespace fs = std::filesystem;
namespace files = tarvex::files;

namespace {

// A file that cannot be opened reads as empty text.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The case of pfinput.dat, or nothing when it cannot be read.
std::optional<ImportedCase> readCase(const fs::path& dir) {
    // Only an import error is caught. It turns into "no case", so the base falls back to 100 MVA
    // and every case-derived field stays empty.
    try {
        return CCdfCaseReader::Read(fileText(dir / files::kCaseFile));
    } catch (const CCaseImportError&) {
        return std::nullopt;
    }
}

const ImportedCase::Bus* findBus(const ImportedCase& c, int number) {
    for (const auto& bus : c.buses)
        if (bus.number == number) return &bus;
    return nullptr;
}

// A single-precision value of a result file as the decimal number its file holds
// (0.6, not 0.60000002384), so that products and sums of them stay clean: 60 MW, not
// 60.000004.
double decimal(double fileValue) {
    return std::strtod(tarvex::text::JsonWriter::formatSingle(fileValue).c_str(), nullptr);
}

} // namespace

const char* CPowerFlowResults::TypeName(int type) {
    return type == 3 ? "slack" : type == 2 ? "PV" : "PQ";
}

CPowerFlowResults CPowerFlowResults::Read(const fs::path& dir) {
    CPowerFlowResults results;
    const std::optional<ImportedCase> c = readCase(dir);
    results.haveCase = c.has_value();
    const double base = c ? c->baseMva : 100.0;
    results.baseMva = base;

    // branchotp.dat holds each branch from both ends; the rows of one direction are
    // taken in order, so parallel branches pair up as the case lists them.
    std::vector<CResultFile::BranchRow> rows;
    {
        CResultFile branches((dir / files::kBranchResults).string());
        CResultFile::BranchRow row;
        while (branches.ReadBranchRow(row)) rows.push_back(row);
    }
    // Every row is added to the bus it leaves. For example, a bus with rows 0.3 and -0.1 p.u. sums
    // to 0.2 p.u. of real power leaving it.
    std::map<int, std::pair<double, double>> leaving; // p.u. by bus
    for (const auto& row : rows) {
        auto& sum = leaving[row.from];
        sum.first += decimal(row.p);
        sum.second += decimal(row.q);
    }

    CResultFile busFile((dir / files::kBusResults).string());
    // This consumes the status record that comes before the bus rows.
    busFile.ReadErrorCode(0);
    CResultFile::BusRow row;
    while (busFile.ReadBusRow(row)) {
        Bus bus;
        bus.number = row.bus;
        bus.voltage = row.voltage;
        bus.angle = row.angle;
        bus.genP = row.genP;
        bus.genQ = row.genQ;
        if (const ImportedCase::Bus* input = c ? findBus(*c, row.bus) : nullptr) {
            bus.name = input->name;
            bus.type = input->type;
            bus.loadP = input->loadP;
            bus.loadQ = input->loadQ;
            // The shunt terms scale with the square of the voltage magnitude, using the same
            // decimal-cleaned voltage as the flows.
            const double v2 = decimal(row.voltage) * decimal(row.voltage);
            // operator[] gives zero sums for a bus that no branch row leaves. Its whole injection
            // then counts as mismatch.
            const auto& out = leaving[row.bus];
            // For example, an injection of 0.6, no shunt and 0.55 leaving on a 100 MVA base gives
            // a 5 MW mismatch.
            bus.mismatchP = (decimal(row.injectionP) - input->shuntG * v2 - out.first) * base;
            bus.mismatchQ = (decimal(row.injectionQ) + input->shuntB * v2 - out.second) * base;
        }
        results.buses.push_back(bus);
    }

    // Without the case there is no branch list to pair rows with, so the branch list stays empty.
    if (!c) return results;
    std::map<std::pair<int, int>, std::deque<CResultFile::BranchRow>> ends;
    for (const auto& r : rows) ends[{r.from, r.to}].push_back(r);
    // Each call pops the oldest unused row of one direction. This gives parallel branches distinct
    // rows, and a branch whose rows are used up gets nothing.
    auto take = [&](int from, int to) -> std::optional<CResultFile::BranchRow> {
        auto found = ends.find({from, to});
        if (found == ends.end() || found->second.empty()) return std::nullopt;
        CResultFile::BranchRow taken = found->second.front();
        found->second.pop_front();
        return taken;
    };
    for (const auto& input : c->branches) {
        const auto a = take(input.bus1, input.bus2);
        const auto b = take(input.bus2, input.bus1);
        // A branch with one end present is kept, and the missing end's values stay empty.
        if (!a && !b) continue;
        Branch branch;
        branch.from = input.bus1;
        branch.to = input.bus2;
        branch.rating = input.rating;
        auto scaled = [&](const std::optional<CResultFile::BranchRow>& end, bool reactive) {
            return end ? std::optional<double>(decimal(reactive ? end->q : end->p) * base)
                       : std::nullopt;
        };
        branch.pFrom = scaled(a, false);
        branch.qFrom = scaled(a, true);
        branch.pTo = scaled(b, false);
        branch.qTo = scaled(b, true);
        // The loss is the sum of the real power leaving both ends. For example, 0.60 and -0.58
        // p.u. give 2 MW.
        if (a && b) branch.loss = (decimal(a->p) + decimal(b->p)) * base;
        if (a) branch.iFrom = a->current;
        if (b) branch.iTo = b->current;
        double mva = 0;
        // The larger end is used. For example, 0.6 + j0.8 p.u. is 100 MVA, and against an 80 MVA
        // rating that is 125 %.
        for (const auto& end : {a, b})
            if (end) mva = std::fmax(mva, std::hypot(decimal(end->p), decimal(end->q)) * base);
        if (input.rating > 0) branch.loadingPercent = 100.0 * mva / input.rating;
        // A flag at either end marks the whole branch.
        branch.overLimit = (a && a->overLimit != 0) || (b && b->overLimit != 0);
        results.branches.push_back(branch);
    }
    return results;
}
