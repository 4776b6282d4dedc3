#pragma once

#include "model/draw/DrawSurface.h"
#include "view/VoltagePlotDrawingInput.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CSkemtorApp;

// The picture of the plot pane, drawn in window pixels (origin top-left, y downward) on
// a pane of W x H pixels, from the result files in the working directory:
// - after a power flow, the voltage profile (CVoltageProfileDrawing): one bar per bus at
//   its bus number, blue within the display limits Vmin..Vmax, red outside, on a scale
//   from 0 p.u. or around the limits, with the two limits as labelled lines;
// - after a transient stability run, the swing curves: the voltage magnitude (p.u.) of
//   every plotted bus in the upper chart and, in the lower one, the angle (degrees) of
//   every plotted bus but the first relative to the first, both over the time (s) on
//   round ticks with a grid, the legend naming each curve's bus at the right; a run
//   without plotted buses shows what to choose instead; after a critical clearing time
//   search (CClearingTimeCurves), the curves of the last clearing in step and of the
//   first out of step instead, each run in a colour of its own, the legend giving each
//   run's clearing time; after the Equal-Area Picture command (CEqualAreaFile), the
//   equal-area picture (CEqualAreaDrawing) instead;
// - otherwise nothing.
// Each call reads the files afresh; what a missing or short file leaves out is simply
// not drawn.
class CVoltagePlotDrawing {
public:
    static constexpr const char* kNothingPlotted = "No buses were chosen to plot.";
    static constexpr const char* kChooseBuses =
        "Choose them with Plot Options, then run the transient stability again.";
    // The width left of the swing charts for their tick labels.
    static constexpr int kSwingLeftMargin = 56;
    // The colours of the runs overlaid after a critical clearing time search.
    static constexpr CColor kInStepColor = tarvex::colors::kBlue;
    static constexpr CColor kOutOfStepColor = tarvex::colors::kRed;
    // The legend of an overlaid run, e.g. "In step: cleared at 0.1620 s".
    static std::string ClearingLegend(bool inStep, double clearing);

    // The names of the `count` swing curves: the buses among the application's plot
    // variables, or "Curve N" when they do not match the curves.
    static std::vector<std::string> CurveNames(const CSkemtorApp& app, int count);

    // Catalogue code for a transient plot file announcing too many records.
    static constexpr int kTooManyRecordsError = 80;
    using ErrorReport = std::function<void(int code)>;

    // `directory` holds the result files; `report` is told a catalogue code once for
    // each problem: again only after the result state or the file has changed.
    CVoltagePlotDrawing(std::filesystem::path directory, ErrorReport report);

    void Draw(CDrawSurface& surface, const CSkemtorApp& app, int width, int height);

    // Whether the voltage profile is scaled around the limits (the default) instead of
    // from 0 p.u.
    void SetScaleAroundLimits(bool around) { m_aroundLimits = around; }
    bool ScalesAroundLimits() const { return m_aroundLimits; }

private:
    struct FileStamp {
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const FileStamp&) const = default;
    };

    void DrawVoltageProfile(CDrawSurface& surface, const CSkemtorApp& app, int width,
                            int height) const;
    void DrawSwingCurves(CDrawSurface& surface, const CSkemtorApp& app, int width, int height);
    // One run's curves, drawn in their bus colours or all in `color`.
    struct SwingSet {
        CVoltagePlotDrawingInput::SwingCurves curves;
        std::optional<CColor> color;
        std::string legend;
    };
    static void DrawSwingCharts(CDrawSurface& surface, const std::vector<SwingSet>& sets,
                                const std::vector<std::string>& names, int width, int height);
    void Report(int code, const std::filesystem::path& file);

    std::filesystem::path m_directory;
    ErrorReport m_report;
    int m_lastResultState = 0;
    bool m_aroundLimits = true;
    std::optional<FileStamp> m_reported;
};
