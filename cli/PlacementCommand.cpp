#include "cli/PlacementCommand.h"

#include "cli/AnalysisArguments.h"
#include "cli/EngineStatusReport.h"
#include "cli/WorkingDirectory.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/placement/MeterPlacement.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kHelp =
    "usage: tarvex-engine placement [--dir DIR]\n"
    "\n"
    "Proposes new meters so that the network is observable, and stays observable after\n"
    "the loss of any one meter, at least cost.\n"
    "\n"
    "Reads, in DIR (default: the current directory):\n"
    "  pfinput.dat    the network (IEEE common data format)\n"
    "  measure.dat    the existing meters (only real injection and real flow meters count)\n"
    "  costmeas.dat   one integer cost per meter and candidate: existing flows, existing\n"
    "                 injections, then one per unmetered branch and one per unmetered bus\n"
    "Writes addmeas.out (2 BUS for an injection meter, 4 FROM TO for a flow meter, closed\n"
    "by 0), addmeas.sts (status), the work files H.dat, candcost.out, candbranch.out,\n"
    "candmeas.out and solution.txt, and replaces measure.dat by the observing basis.\n"
    "\n"
    "Prints one line per proposed meter (type, buses, cost) and the total cost.\n"
    "\n"
    "Options:\n"
    "  --dir DIR   the folder of the exchange files\n"
    "  --help, -h  this text\n"
    "\n"
    "Exit status: 0 success, 1 a placement status (90-94, printed with its text and the\n"
    "ERROR.LOG lines) or a failure to run, 2 bad usage.\n";

int readStatus(const fs::path& path) {
    std::ifstream in(path);
    int status = -1;
    if (!(in >> status)) return -1;
    return status;
}

} // namespace

int RunPlacement(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const AnalysisArguments a = AnalysisArguments::Parse(args);
    if (!a.error.empty()) return RefuseUsage(err, "placement", a.error);
    if (a.help) {
        out << kHelp;
        return 0;
    }
    if (!a.rest.empty()) return RefuseUsage(err, "placement", "unknown argument " + a.rest[0]);
    if (!a.document.empty() || !a.output.empty())
        return RefuseUsage(err, "placement", "--document is not available in this build");
    std::error_code ec;
    const fs::path dir = fs::absolute(a.dir, ec);
    if (ec || !fs::is_directory(dir)) {
        err << "tarvex-engine: no such directory: " << a.dir << "\n";
        return 1;
    }
    {
        WorkingDirectory inDir(dir);
        tarvex::engine::MPLMAIN();
    }
    const int status = readStatus(dir / tarvex::files::kPlacementStatus);
    if (status != 0) {
        if (status < 0) {
            err << "tarvex-engine: the placement wrote no status\n";
            return 1;
        }
        PrintEngineStatus(out, status, dir);
        return 1;
    }
    std::ifstream in(dir / tarvex::files::kAddedMeters);
    int type = 0;
    int k = 0;
    long total = 0;
    char line[96];
    while (in >> type && type != 0) {
        ++k;
        const int cost = tarvex::engine::placementProposalCost(k);
        total += cost;
        if (type == 2) {
            int bus = 0;
            in >> bus;
            std::snprintf(line, sizeof line, "injection  bus %4d          cost %6d\n", bus, cost);
        } else {
            int from = 0;
            int to = 0;
            in >> from >> to;
            std::snprintf(line, sizeof line, "flow       %4d -> %4d       cost %6d\n", from, to,
                          cost);
        }
        out << line;
    }
    std::snprintf(line, sizeof line, "%d meters proposed, total cost %ld\n", k, total);
    out << line;
    return 0;
}
