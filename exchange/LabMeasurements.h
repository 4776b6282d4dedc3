#pragma once

#include "engine/estimation/EstimatorParameters.h"
#include "engine/estimation/MeasurementSet.h"

#include <string>
#include <vector>

// The meters and estimator settings of one state estimation lab run (bad data
// elimination, WLS beside LAV), read once from measure.dat and parameter.dat in the
// working directory so that every estimate of the run sees the very same values.
//
// Noise: with the noise option on, every ordinary meter gets its error sigma * N(0, 1)
// once, drawn in the estimators' measurement order (active flows, reactive flows,
// active and reactive injections, voltages, currents) from a generator at the start-up
// seeds - the noise of the first estimate after the program starts. The process's own
// generator is left where it is. So a lab run is reproducible: the same meters get the
// same noise however often it runs, and a gross error planted on one meter changes that
// meter's value and nothing else. The estimates of the run are then made with the noise
// option off.
class CLabMeasurements {
public:
    using Measurement = tarvex::engine::Measurement;

    // Reads both files; false when either is missing or malformed (the estimator reports
    // that itself when it runs).
    bool Read();
    // Adds the noise when the settings ask for it.
    void DrawNoise();
    // Writes measure.dat with the meters whose entry in `kept` is set (every group in
    // file order, values to full precision) and parameter.dat with the noise off. False
    // when a file could not be written.
    bool Write(const std::vector<bool>& kept) const;
    // Puts both files back as they were read.
    void Restore() const;

    std::vector<Measurement> meters; // file order
    tarvex::engine::EstimatorParameters parameters;

private:
    std::string m_measureBytes, m_parameterBytes;
};
