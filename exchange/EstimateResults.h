#pragma once

#include "exchange/ResultFile.h"

#include <filesystem>
#include <optional>
#include <vector>

// A state estimate as the estimators' result files tell it: the estimated state of each
// bus (Vhat.dat) and each measurement (Zhat.dat) with its verdict from rn.dat. The
// weighted least squares rn.dat lists the normalized residuals largest first with their
// flags; the least absolute value rn.dat the places of the measurements found bad.
class CEstimateResults {
public:
    enum class Class { None, Redundant, Critical, NotComputed, Bad, Good };

    struct Meter {
        CResultFile::MeasurementPlace place;
        double measured = 0, estimated = 0; // p.u.
        // The magnitude of the normalized residual of a redundant measurement (weighted
        // estimator only).
        std::optional<double> normalizedResidual;
        // Weighted: redundant, critical or not computed, None when rn.dat does not list
        // the measurement; least absolute value: bad or good.
        Class verdict = Class::None;
        // 1 for the largest normalized residual among the redundant ones, and so on.
        std::optional<int> rank;
    };

    std::vector<CResultFile::StateRow> buses;
    std::vector<Meter> meters;

    // The results in `dir`; `weighted` for the weighted least squares estimator.
    static CEstimateResults Read(const std::filesystem::path& dir, bool weighted);
    // "redundant", "critical", "error", "bad", "good"; empty for None.
    static const char* ClassName(Class verdict);
};
