#pragma once

#include "exchange/ResultFile.h"

class CSkemtorDoc;

// Brings the results both state estimators write into the document. Measurements match
// meters by kind and place: voltage and injection meters by bus, flow and current meters
// by their bus pair in the file's order (the measured end first); every meter there
// takes the values.
class CEstimatorResults {
public:
    // Zhat.dat, positioned after its status: measured and estimated values.
    static void ImportEstimates(CSkemtorDoc& doc, CResultFile& file);
    // Vhat.dat: the estimated voltage and angle of each bus.
    static void ImportState(CSkemtorDoc& doc, CResultFile& file);
    // The residual, its class (0 redundant, 1 critical, 2 among the largest, 3 bad data)
    // and its 1-based rank (stored from `position`, 0-based) of every meter at `place`.
    static void SetResidual(CSkemtorDoc& doc, const CResultFile::MeasurementPlace& place,
                            double residual, double residualClass, int position);
};
