#pragma once

#include "exchange/MeterPlace.h"

#include <functional>
#include <string>
#include <vector>

// Weighted least squares and least absolute value estimates of the same meters, side by
// side. In the working directory, with the case, measure.dat and parameter.dat written:
// the meters are read once (the noise, when on, drawn once: CLabMeasurements), the WLS
// estimator runs on them, then the LAV estimator on the very same values. WLS flags a
// redundant meter whose normalized residual is above the threshold; LAV flags the meters
// it leaves out of its estimate (a residual that is not zero). The result files left are
// those of the LAV run; measure.dat and parameter.dat are put back as they were.
class CEstimatorComparison {
public:
    struct Meter {
        CMeterPlace place;
        double measured = 0;
        double wlsEstimate = 0;
        double wlsResidual = 0; // normalized; not a number for a critical meter
        bool wlsCritical = false;
        bool wlsFlagged = false;
        double lavEstimate = 0;
        bool lavFlagged = false;
    };
    struct Bus {
        int number = 0;
        double wlsVoltage = 0, wlsAngle = 0; // p.u., degrees
        double lavVoltage = 0, lavAngle = 0;
    };

    std::vector<Meter> meters; // the estimators' measurement order
    std::vector<Bus> buses;
    double threshold = 3.0;
    double wlsJ = 0;
    // The status of the estimator that failed (0: both ran), and which one.
    int status = 0;
    const char* failed = "";

    // Runs both estimators (`wls` is WLSEST and `lav` LAVEST in the program).
    static CEstimatorComparison Run(double threshold, const std::function<void()>& wls,
                                    const std::function<void()>& lav);

    // "WLS flags 2 meters (P flow 2-4, P injection 3), LAV flags 1 (P flow 2-4)".
    std::string Summary() const;
};
