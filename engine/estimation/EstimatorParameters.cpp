/*
 * Reads INOISE, MAXITW and TOLW, in that order, as free-format items from the parameter file, then
 * checks the two estimator limits and writes one log line for the first bad setting.
 */
#include "engine/estimation/EstimatorParameters.h"

#include "engine/core/Record.h"
#include "engine/estimation/EstimationLimits.h"
#include "engine/estimation/FreeFormatText.h"

#include <cstdio>

namespace tarvex::engine {

bool readEstimatorParameters(const char* fileName, EstimatorParameters& parameters) {
    char buffer[4096];
    std::size_t size = 0;
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) return false;
    // Only the first 4096 bytes are read; any items beyond them are not seen.
    size = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    FreeFormatText text(buffer, size);
    EstimatorParameters p;
    // parameters is written only when all three items were read.
    if (!text.readInt(p.INOISE) || !text.readInt(p.MAXITW) || !text.readReal(p.TOLW)) return false;
    parameters = p;
    return true;
}

bool checkEstimatorParameters(const EstimatorParameters& parameters, EngineFile& log) {
    Record record;
    // MAXITW is checked first, so when both settings are bad only MAXITW is reported.
    if (parameters.MAXITW < 0 || parameters.MAXITW > kMaxEstimatorIterations) {
        record.text(" DATA ERROR : parameter.dat: MAXITW = ").number(parameters.MAXITW);
        record.text(" IS OUTSIDE 0 TO ").number(kMaxEstimatorIterations);
    } else if (!(parameters.TOLW > 0.0)) {
        record.text(" DATA ERROR : parameter.dat: TOLW MUST BE GREATER THAN 0");
    } else {
        return true;
    }
    log.write(record);
    return false;
}

} // namespace tarvex::engine
