#pragma once

#include "exchange/ResultFile.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

// A short-circuit run as its files tell it: the faults in short.dat order (shfault.out),
// the voltage and fault current of every bus
// (shbus.out) and the current of every branch (shline.out). Magnitudes in p.u., angles in
// degrees.
class CShortCircuitResults {
public:
    struct Fault {
        int bus = 0;
        int type = 0; // 3 three-phase, 1 line to ground, 2 line to line, 4 double line to ground
        // The faulted bus's row of `buses`; nothing when shbus.out has none.
        std::optional<std::size_t> row;
        // The sequence (0, 1, 2) and phase (a, b, c) currents into the fault, magnitude
        // and angle, and the Thevenin impedances seen from the bus as R and X: Z0 (when
        // the bus has a zero-sequence path to ground, `grounded`), Z1 and Z2.
        std::array<double, 3> sequence{}, sequenceAngle{}, phase{}, phaseAngle{};
        bool grounded = false;
        std::array<double, 6> thevenin{};
    };

    std::vector<Fault> faults;
    std::vector<CResultFile::FaultBusRow> buses;
    std::vector<CResultFile::FaultBranchRow> branches;

    // The results in `dir`.
    static CShortCircuitResults Read(const std::filesystem::path& dir);
    // "three-phase", "line-to-ground", "line-to-line", "double-line-to-ground" or "other".
    static const char* TypeName(int type);
};
