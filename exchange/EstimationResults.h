#pragma once

class CSkemtorDoc;
class CSkemtorApp;
class CResultFile;

#include <cstdio>

// Brings the weighted least squares results into the document's buses and meters:
//   Zhat.dat (after its status): per measurement its kind, then "%d %d %f %f" (from, to,
//     measured, estimated) for kinds 4-6 or "%d %f %f" (bus, measured, estimated) for
//     kinds 1-3; read until a kind cannot be read;
//   Vhat.dat: rows "%d %f %f" (bus, voltage, angle in degrees);
//   rn.dat: per measurement, largest normalized residual first, its kind, then
//     "%d %d %f %d" (from, to, residual, flag) or "%d %f %d" (bus, residual, flag).
// Measurements match meters by kind: voltage and injection meters by bus, flow and
// current meters by their bus pair in the file's order (the measured end first).
class CEstimationResults {
public:
    // The file must be positioned after the status.
    static void ReadMeasurementEstimates(CSkemtorDoc& doc, std::FILE* file);
    static void ReadVoltageEstimates(CSkemtorDoc& doc, std::FILE* file);
    // The first m_residualCount entries that are not critical (flag 1) and reach
    // m_residualThreshold are marked as the 1st, 2nd, ... largest (class 2); every other
    // entry keeps its flag as its class (0 redundant, 1 critical). A critical entry never
    // takes a position.
    static void ReadNormalizedResiduals(CSkemtorDoc& doc, const CSkemtorApp& app, std::FILE* file);
};
