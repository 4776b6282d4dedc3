#pragma once

#include <filesystem>
#include <vector>

// The prices of an optimal power flow's final dispatch as opfprice.out tells them: each
// bus's incremental cost (the cost of serving one more MW of load there, $/MWh) with its
// parts from the losses and from binding branch ratings, the voltage limit it holds, and
// each branch's loading against its rating and whether it is held there. Empty when the
// run left no prices (a failed run, or a file of an older engine).
class CPriceResults {
public:
    enum class VoltageLimit { None, Lower, Upper };
    struct Bus {
        int number = 0;
        double lambda = 0, lossPart = 0, congestionPart = 0; // $/MWh
        double lossFactor = 0;                               // dPloss/dP of an injection at the bus
        double voltage = 0;                                  // p.u.
        VoltageLimit limit = VoltageLimit::None;
    };
    struct Branch {
        int from = 0, to = 0;
        double flow = 0;    // larger |S| of the two ends, MVA
        int rating = 0;     // MVA, 0 unrated
        double loading = 0; // %
        bool binding = false;
        double ratingCost = 0; // $/hr per MVA of rating
    };

    // The run found the generators that take up more load; without them the prices are 0
    // and only the limits held are told.
    bool priced = false;
    double referenceLambda = 0; // $/MWh at the swing bus
    std::vector<Bus> buses;
    std::vector<Branch> branches;

    // A rating counts as held at this share of it and over; a voltage limit within this
    // many p.u. of it.
    static constexpr double kHeldRatingPercent = 99.0;
    static constexpr double kHeldVoltage = 0.001;

    bool Empty() const { return buses.empty(); }
    static CPriceResults Read(const std::filesystem::path& dir);
};
