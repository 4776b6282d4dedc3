#pragma once

#include <functional>
#include <ostream>
#include <string>

class CSkemtorDoc;

// One measured quantity of a meter as the diagram shows it after a state estimation:
// what it measures ("P-flow"), where ("3" or "1-2"), and the values the estimator left
// in the meter.
struct MeterResult {
    const char* kind = "";
    std::string place;
    int valid = 0;
    double measured = 0, estimated = 0, residual = 0, residualClass = 0;
    int position = 0;
};

// Every quantity of every meter: voltages, injections (P then Q), flows (P then Q), then
// currents, each in document order.
void ForEachMeterResult(const CSkemtorDoc& doc,
                        const std::function<void(const MeterResult&)>& visit);
// The estimated state of each bus that has one, a line each.
void PrintStateEstimates(std::ostream& out, const CSkemtorDoc& doc);
// One bus of an estimated state: "bus    3  V   1.0000 pu  angle    -2.00 deg".
void PrintStateLine(std::ostream& out, int bus, double voltage, double angle);
// The name of a measurement kind of the estimators' files (1..6), "?" for another.
const char* MeasurementKindName(int kind);
// "3" for a bus, "1-2" for a branch.
std::string PlaceText(int from, int to, bool branch);
