#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A solved power flow as its result files tell it (also the final power flow of an
// optimal power flow): the case of pfinput.dat for the names, types, loads, shunts and
// ratings, busotp.dat for each bus and branchotp.dat for each branch end. Nothing is
// computed again except sums and ratios of what the files hold. The values of the
// result files are single precision ("%f" of the C scanner), kept as read; flows are
// the files' decimals times the case's MVA base, so that 0.6 p.u. is 60 MW.
class CPowerFlowResults {
public:
    struct Bus {
        int number = 0;
        // From the case file; nothing when the case does not list the bus.
        std::optional<std::string> name;
        std::optional<int> type;            // 0 PQ, 2 PV, 3 slack
        double voltage = 0, angle = 0;      // p.u., degrees
        double genP = 0, genQ = 0;          // MW, MVAr
        std::optional<double> loadP, loadQ; // MW, MVAr, as the case holds them
        // What is left of the bus's net injection (busotp.dat, generation less load)
        // after the shunt and every branch flow leaving the bus (MW, MVAr); nothing
        // without the case.
        std::optional<double> mismatchP, mismatchQ;
    };

    // One branch of the case in its order, with the rows of branchotp.dat of its two
    // ends; a branch with neither end in the file is left out.
    struct Branch {
        int from = 0, to = 0;
        std::optional<double> pFrom, qFrom, pTo, qTo; // MW, MVAr leaving each end
        std::optional<double> loss;                   // MW
        std::optional<double> iFrom, iTo;             // p.u.
        // The larger apparent power of the two ends against the rating; nothing for an
        // unrated branch.
        std::optional<double> loadingPercent;
        double rating = 0; // MVA; 0 unrated
        bool overLimit = false;
    };

    double baseMva = 100.0;
    bool haveCase = false;
    std::vector<Bus> buses;
    std::vector<Branch> branches;

    // The results in `dir`; empty lists where a file cannot be read.
    static CPowerFlowResults Read(const std::filesystem::path& dir);
    // The bus type's name: "slack", "PV" or "PQ".
    static const char* TypeName(int type);
};
