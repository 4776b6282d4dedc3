#pragma once

#include <string>
#include <string_view>

// The cost of a meter for the meter placement: a whole number from 0 (an existing meter)
// to kMaxMeterCost. The covering problem charges ten times a cost and a placement's total
// sums the costs of at most every branch and bus, both well inside an int.
namespace tarvex::engine {

inline constexpr int kMaxMeterCost = 1000000;

// The cost written in text (blanks around it allowed): true when it is digits only and
// at most kMaxMeterCost, with cost set; false, cost untouched, for anything else
// ("1e9", "-5", "abc", "5.0", an empty text, a cost above the range).
bool readMeterCost(std::string_view text, int& cost);

// "a whole number from 0 to 1000000", for the messages that refuse a cost.
std::string meterCostRange();

// A meter as a message names it, from its name in the meter cost files ("Flow %3d-%3d"
// or "Inj %4d"): "the flow meter 1-2", "the injection meter at bus 5".
std::string meterCostName(const std::string& fileName);

} // namespace tarvex::engine
