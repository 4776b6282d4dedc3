/*
 * Parses and describes meter costs: readMeterCost trims blanks, accepts only decimal digits and
 * checks the value against kMaxMeterCost as it goes, and the other two functions give the wording
 * that messages about costs use.
 */
#include "engine/placement/MeterCost.h"

#include <cstdio>

namespace tarvex::engine {

bool readMeterCost(std::string_view text, int& cost) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return false;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        // Checked after every digit, so the long never grows past kMaxMeterCost * 10 + 9:
        // "1000001" fails on its last digit, while "0000005" gives 5.
        if (value > kMaxMeterCost) return false;
    }
    cost = static_cast<int>(value);
    return true;
}

std::string meterCostRange() {
    return "a whole number from 0 to " + std::to_string(kMaxMeterCost);
}

std::string meterCostName(const std::string& fileName) {
    int a = 0;
    int b = 0;
    if (std::sscanf(fileName.c_str(), "Flow %d-%d", &a, &b) == 2)
        return "the flow meter " + std::to_string(a) + "-" + std::to_string(b);
    if (std::sscanf(fileName.c_str(), "Inj %d", &a) == 1)
        return "the injection meter at bus " + std::to_string(a);
    return fileName;
}

} // namespace tarvex::engine
