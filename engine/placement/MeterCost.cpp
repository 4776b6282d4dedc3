#include "engine/placement/MeterCost.h"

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
        if (value > kMaxMeterCost) return false;
    }
    cost = static_cast<int>(value);
    return true;
}

std::string meterCostRange() {
    return "a whole number from 0 to " + std::to_string(kMaxMeterCost);
}

} // namespace tarvex::engine
