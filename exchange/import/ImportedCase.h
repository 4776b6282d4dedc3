#pragma once

#include <string>
#include <vector>

// A power flow case as read from a standard case file, before it becomes a document:
// the values in the units of the document (powers in MW and MVAr, voltages in per unit,
// angles in degrees, impedances and shunt susceptances in per unit on the system base),
// each record with the line of the file it came from, for the messages.
struct ImportedCase {
    // Cost of one generator: `points` (MW, cost) of a piecewise-linear curve, or the
    // coefficients of a polynomial, highest power first.
    struct Cost {
        enum class Kind { None, PiecewiseLinear, Polynomial };
        Kind kind = Kind::None;
        std::vector<double> values; // x1 y1 x2 y2 ... or c(n-1) ... c0
        int line = 0;
    };

    struct Bus {
        int number = 0; // as in the file
        std::string name;
        int type = 0; // 0 PQ, 2 PV, 3 slack (the document's codes)
        int area = 0;
        double voltage = 1.0; // final (solved) voltage, p.u.
        double setPoint = 0;  // desired voltage of a voltage-controlled bus, p.u.; 0 none
        double angle = 0;
        double loadP = 0, loadQ = 0;
        double genP = 0, genQ = 0;
        double qMax = 0, qMin = 0;
        double shuntG = 0, shuntB = 0; // p.u.
        int line = 0;
    };

    struct Branch {
        int bus1 = 0, bus2 = 0; // file bus numbers: tap bus, Z bus
        bool transformer = false;
        double r = 0, x = 0, b = 0;
        double rating = 0; // MVA
        double tap = 0;    // 0: none
        double phase = 0;  // degrees
        bool inService = true;
        int line = 0;
    };

    struct Generator {
        int bus = 0; // file bus number
        double p = 0, q = 0, qMax = 0, qMin = 0, setPoint = 0, pMax = 0, pMin = 0;
        bool inService = true;
        Cost cost;
        Cost reactiveCost;
        int line = 0;
    };

    std::string title;
    double baseMva = 100.0;
    std::vector<Bus> buses;
    std::vector<Branch> branches;
    // Separate machine records (MATPOWER); a common data format case has none and
    // keeps its generation on the bus records.
    std::vector<Generator> generators;
    bool hasGeneratorRecords = false;
    // The buses' voltage and angle are a solution the file publishes (the final values
    // of the common data format's bus cards), which the document keeps beside its own.
    bool publishedSolution = false;
};
