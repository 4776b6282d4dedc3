/*
 * Maps a solved diagram's results to colours. VoltageBand and Prices read the limits from the app,
 * while LoadingPercent and PriceBand reduce a branch or price to a number. Classify sorts values
 * into bands, and Colour and PriceColour pick each band's RGB. The legend functions call those
 * same colour functions, so a legend row matches what the diagram shows.
 */
#include "editor/FlowColours.h"

#include "model/Line.h"
#include "model/SkemtorApp.h"
#include "model/draw/Format.h"

#include <algorithm>
#include <cmath>

CFlowColours::Band CFlowColours::VoltageBand(const CSkemtorApp& app) {
    // The settings count only when Vmin lies strictly between 0 and 1 and Vmax strictly between 1
    // and 2. Vmin 0.9 with Vmax 1.1 is used as it stands; Vmin 1.0 falls back to 0.95–1.05.
    if (app.m_vMin > 0.0 && app.m_vMin < 1.0 && app.m_vMax > 1.0 && app.m_vMax < 2.0)
        return {app.m_vMin, app.m_vMax};
    return {};
}

std::optional<double> CFlowColours::LoadingPercent(const CLine& line, double mvaBase) {
    // A rating of 0 or below, or no result at either end, gives nothing, which Classify turns into
    // Unrated.
    if (line.m_mvaLimit <= 0 || !(line.m_flowValid1 || line.m_flowValid2)) return std::nullopt;
    double largest = 0.0;
    // Each end's apparent power is √(P² + Q²) in per unit, and the larger is kept. P1 = 0.8 and Q1
    // = 0.6 give 1.0 p.u.; on a 100 MVA base with a 125 MVA rating that is 80 %, so Heavy.
    if (line.m_flowValid1) largest = std::hypot(line.m_flowP1, line.m_flowQ1);
    if (line.m_flowValid2) largest = std::max(largest, std::hypot(line.m_flowP2, line.m_flowQ2));
    return 100.0 * largest * mvaBase / line.m_mvaLimit;
}

CFlowColours::Loading CFlowColours::Classify(std::optional<double> loadingPercent) {
    if (!loadingPercent) return Loading::Unrated;
    const double percent = *loadingPercent;
    // Bands are tried from the top, and each lower bound counts as inside: exactly 50 % is
    // Moderate and exactly 100 % is Over.
    if (percent >= kOver) return Loading::Over;
    if (percent >= kHeavy) return Loading::Heavy;
    if (percent >= kModerate) return Loading::Moderate;
    return Loading::Light;
}

CFlowColours::Voltage CFlowColours::Classify(double voltage, const Band& band) {
    // The limits are checked before the warnings. With 0.95–1.05 the warnings are 0.975 and 1.025,
    // so 0.94 is Under, 0.97 is Low and 1.03 is High.
    if (voltage < band.vMin) return Voltage::Under;
    if (voltage > band.vMax) return Voltage::Over;
    if (voltage < band.LowWarning()) return Voltage::Low;
    if (voltage > band.HighWarning()) return Voltage::High;
    return Voltage::Normal;
}

CColor CFlowColours::Colour(Loading loading) {
    switch (loading) {
    case Loading::Light:
        return {0, 160, 0};
    case Loading::Moderate:
        return {200, 170, 0};
    case Loading::Heavy:
        return {255, 120, 0};
    case Loading::Over:
        return {220, 0, 0};
    case Loading::Unrated:
        break;
    }
    // Unrated leaves the switch and gets grey.
    return {150, 150, 150};
}

CColor CFlowColours::Colour(Voltage voltage) {
    switch (voltage) {
    case Voltage::Under:
        return {0, 0, 200};
    case Voltage::Low:
        return {80, 170, 255};
    case Voltage::High:
        return {255, 140, 0};
    case Voltage::Over:
        return {220, 0, 0};
    case Voltage::Normal:
        break;
    }
    return {0, 160, 0};
}

std::vector<CFlowColours::Entry> CFlowColours::LoadingLegend() {
    // The row texts restate kModerate, kHeavy and kOver; they must change together.
    return {{Colour(Loading::Light), "below 50 %"},
            {Colour(Loading::Moderate), "50 - 80 %"},
            {Colour(Loading::Heavy), "80 - 100 %"},
            {Colour(Loading::Over), "100 % and over"},
            {Colour(Loading::Unrated), "no MVA rating"}};
}

std::vector<CFlowColours::Entry> CFlowColours::VoltageLegend(const Band& band) {
    const auto v = [](double value) { return FormatText("%.3f", value); };
    // Rows run from the highest voltage down, with three decimals.
    return {
        {Colour(Voltage::Over), "above " + v(band.vMax) + " p.u."},
        {Colour(Voltage::High), v(band.HighWarning()) + " - " + v(band.vMax) + " p.u."},
        {Colour(Voltage::Normal), v(band.LowWarning()) + " - " + v(band.HighWarning()) + " p.u."},
        {Colour(Voltage::Low), v(band.vMin) + " - " + v(band.LowWarning()) + " p.u."},
        {Colour(Voltage::Under), "below " + v(band.vMin) + " p.u."}};
}

CFlowColours::PriceScale CFlowColours::Prices(const CSkemtorApp& app) {
    return {app.m_opfPriceLow, app.m_opfPriceHigh};
}

int CFlowColours::PriceBand(double price, const PriceScale& scale) {
    // A flat scale puts every price in the middle band, 2 of 0–4.
    if (scale.Flat()) return kPriceBands / 2;
    // Take low 20 and high 70. A price of 45 gives share 0.5 and band floor(2.5) = 2. A price of
    // 70 gives 5, which is clamped to 4. Prices outside the range clamp to the end bands.
    const double share = (price - scale.low) / (scale.high - scale.low);
    return std::clamp(static_cast<int>(std::floor(share * kPriceBands)), 0, kPriceBands - 1);
}

CColor CFlowColours::PriceColour(int band) {
    static constexpr CColor kColours[kPriceBands] = {
        {40, 90, 220}, {0, 170, 200}, {0, 160, 0}, {255, 140, 0}, {220, 0, 0}};
    return kColours[std::clamp(band, 0, kPriceBands - 1)];
}

std::vector<CFlowColours::Entry> CFlowColours::PriceLegend(const PriceScale& scale) {
    const auto price = [](double value) { return FormatText("%.2f", value); };
    std::vector<Entry> rows;
    if (scale.Flat()) {
        rows.push_back({PriceColour(PriceBand(scale.low, scale)), price(scale.low) + " $/MWh"});
    } else {
        // With 20–70 each band is 10 wide, so the first row reads 60.00 - 70.00 $/MWh.
        const double width = (scale.high - scale.low) / kPriceBands;
        for (int band = kPriceBands - 1; band >= 0; --band)
            rows.push_back({PriceColour(band), price(scale.low + band * width) + " - " +
                                                   price(scale.low + (band + 1) * width) +
                                                   " $/MWh"});
    }
    // The binding outline's colour is always the last row.
    rows.push_back({BindingColour(), "at a rating or voltage limit"});
    return rows;
}
