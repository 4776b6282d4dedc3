#pragma once

#include <string>

// Where a measurement is: its kind code of the estimation files (1 voltage, 2 and 3
// active and reactive injection, 4 and 5 active and reactive flow, 6 current), its bus
// or the measured end of its branch, and the far end of a branch (0 for a bus).
struct CMeterPlace {
    int kind = 0;
    int from = 0;
    int to = 0;

    bool operator==(const CMeterPlace&) const = default;
    // "P flow 2-4", "Q injection 9", "V 3", "I 5-6".
    std::string Text() const;
};
