#pragma once

#include "model/draw/DrawSurface.h"

#include <optional>
#include <string>
#include <vector>

class CBus;
class CLine;
class CSkemtorApp;

// The colour scales of the solved diagram: a branch by its loading (the larger apparent
// power of its two ends as a percentage of its MVA rating) and a bus by its voltage's
// deviation from 1 p.u. against the voltage band. The band is Vmin to Vmax of the
// analysis settings (the limits the optimal power flow keeps to), or 0.95 to 1.05 p.u.
// when those do not make a band.
class CFlowColours {
public:
    enum class Loading { Unrated, Light, Moderate, Heavy, Over };
    enum class Voltage { Under, Low, Normal, High, Over };

    // Loading bands: below 50 %, 50 to 80 %, 80 to 100 %, 100 % and over.
    static constexpr double kModerate = 50.0;
    static constexpr double kHeavy = 80.0;
    static constexpr double kOver = 100.0;
    static constexpr double kDefaultVMin = 0.95;
    static constexpr double kDefaultVMax = 1.05;

    struct Band {
        double vMin = kDefaultVMin;
        double vMax = kDefaultVMax;
        // Within this much of 1 p.u. a voltage is normal: half the way to the limit on
        // its side.
        double LowWarning() const { return 1.0 - (1.0 - vMin) / 2.0; }
        double HighWarning() const { return 1.0 + (vMax - 1.0) / 2.0; }
    };
    static Band VoltageBand(const CSkemtorApp& app);

    // The branch's loading in percent of its rating; nothing for an unrated branch (a
    // rating of 0) or one without a power flow result.
    static std::optional<double> LoadingPercent(const CLine& line, double mvaBase);
    static Loading Classify(std::optional<double> loadingPercent);
    static Voltage Classify(double voltage, const Band& band);
    static CColor Colour(Loading loading);
    static CColor Colour(Voltage voltage);

    // The legend's rows: a colour and what it means, with units.
    struct Entry {
        CColor colour;
        std::string text;
    };
    static std::vector<Entry> LoadingLegend();
    static std::vector<Entry> VoltageLegend(const Band& band);

    // The optimal power flow's bus prices: the range from the cheapest to the dearest bus
    // in kPriceBands equal bands, cheap in blue to dear in red; a range narrower than a
    // cent is one band. Branches and buses held at a limit get a thick outline.
    static constexpr int kPriceBands = 5;
    struct PriceScale {
        double low = 0, high = 0; // $/MWh
        bool Flat() const { return !(high - low >= 0.01); }
    };
    static PriceScale Prices(const CSkemtorApp& app);
    // The band of a price, 0 (cheapest) to kPriceBands - 1.
    static int PriceBand(double price, const PriceScale& scale);
    static CColor PriceColour(int band);
    static CColor BindingColour() { return {170, 0, 200}; }
    // Dearest first, then the binding outline.
    static std::vector<Entry> PriceLegend(const PriceScale& scale);
};
