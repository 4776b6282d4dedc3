#include "exchange/ShortCircuitResults.h"

#include "engine/core/ExchangeFiles.h"

#include <fstream>
#include <sstream>
#include <string>

namespace files = tarvex::files;

namespace {

// One line of shfault.out per fault: bus, type, the three sequence and the three phase
// currents (magnitude, angle), 1 when the bus has a zero-sequence path to ground, then
// R and X of Z0, Z1 and Z2.
std::vector<CShortCircuitResults::Fault> readFaultDetails(const std::filesystem::path& path) {
    std::vector<CShortCircuitResults::Fault> faults;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream items(line);
        int grounded = 0;
        CShortCircuitResults::Fault f;
        items >> f.bus >> f.type;
        for (int s = 0; s < 3; ++s) items >> f.sequence[s] >> f.sequenceAngle[s];
        for (int p = 0; p < 3; ++p) items >> f.phase[p] >> f.phaseAngle[p];
        items >> grounded;
        for (double& z : f.thevenin) items >> z;
        if (!items) break;
        f.grounded = grounded == 1;
        faults.push_back(f);
    }
    return faults;
}

} // namespace

const char* CShortCircuitResults::TypeName(int type) {
    switch (type) {
    case 3:
        return "three-phase";
    case 1:
        return "line-to-ground";
    case 2:
        return "line-to-line";
    case 4:
        return "double-line-to-ground";
    default:
        return "other";
    }
}

CShortCircuitResults CShortCircuitResults::Read(const std::filesystem::path& dir) {
    CShortCircuitResults results;
    CResultFile busFile((dir / files::kShortCircuitBuses).string());
    busFile.ReadErrorCode(0);
    CResultFile::FaultBusRow bus;
    while (busFile.ReadFaultBusRow(bus)) results.buses.push_back(bus);

    // Every successful run writes shfault.out (the editor removes it before a run), so
    // the faults, in short.dat order, come from there.
    results.faults = readFaultDetails(dir / files::kShortCircuitFaults);

    CResultFile lines((dir / files::kShortCircuitLines).string());
    CResultFile::FaultBranchRow branch;
    while (lines.ReadFaultBranchRow(branch)) results.branches.push_back(branch);
    for (Fault& fault : results.faults)
        for (std::size_t k = 0; k < results.buses.size(); ++k)
            if (results.buses[k].bus == fault.bus) {
                fault.row = k;
                break;
            }
    return results;
}
