/*
 * Formats a meter's place as its kind name and bus, with a bus pair from kind 4 on.
 */
#include "exchange/MeterPlace.h"

std::string CMeterPlace::Text() const {
    static const char* const names[] = {"?",      "V", "P injection", "Q injection", "P flow",
                                        "Q flow", "I"};
    // A kind outside 1 to 6 prints as "?" and still shows a pair when it is above 6.
    const std::string name = kind >= 1 && kind <= 6 ? names[kind] : names[0];
    if (kind >= 4) return name + " " + std::to_string(from) + "-" + std::to_string(to);
    return name + " " + std::to_string(from);
}
