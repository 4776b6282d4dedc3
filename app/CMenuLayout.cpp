/*
 * Describes the menus and tool bars as plain data: lists of entries (commands, separators,
 * submenus and one recent-files placeholder) that the main frame turns into Qt menus and buttons
 * with the registry's actions. MenuBar gives the fixed top-level menus and their static content.
 * AnalysisItems, MeasurementItems and OptionsItems give the mode's contents that go into the
 * Analysis, Measurement and Options menus before they open. The two tool bar functions give the
 * button rows, and the helpers in the anonymous namespace only shorten the entry literals.
 */
#include "app/CMenuLayout.h"

#include "model/ModeTraits.h"

using Entry = CMenuLayout::Entry;
using Id = CommandId;
using Mode = CSkemtorApp::Mode;

namespace {

// Lets the lists below read as item(id) instead of Entry::Item(id).
Entry item(Id id) {
    return Entry::Item(id);
}

Entry separator() {
    return Entry::Separator();
}

// Fields not set here keep Entry's defaults; the title is read as Latin-1, so the literals must
// stay plain ASCII with the & accelerators.
Entry submenu(const char* title, std::vector<Entry> children) {
    Entry entry;
    entry.kind = Entry::Kind::Submenu;
    entry.title = QString::fromLatin1(title);
    entry.children = std::move(children);
    return entry;
}

// Takes the entry by value and sets the flag on that copy, so it can wrap an item() call in place
// inside a list.
Entry top(Entry entry) {
    entry.top = true;
    return entry;
}

} // namespace

// Builds a new list on every call, so callers may keep or change what they get.
std::vector<CMenuLayout::Menu> CMenuLayout::MenuBar() {
    // A bare RecentFiles entry with no command; it sits between two separators, and the frame
    // fills the recent files in at its place.
    Entry recent;
    recent.kind = Entry::Kind::RecentFiles;
    return {
        {"&File",
         {item(Id::FileNew),
          item(Id::FileOpen),
          item(Id::FileOpenExample),
          item(Id::FileSave),
          item(Id::FileSaveAs),
          separator(),
          item(Id::FileImportCase),
          item(Id::CreateIeeeDataFile),
          item(Id::CreateMeasurementFile),
          separator(),
          item(Id::FilePrint),
          item(Id::FilePrintPreview),
          item(Id::FilePrintSetup),
          item(Id::FileExportDiagram),
          item(Id::FileExportResults),
          item(Id::FileExportReport),
          item(Id::FilePrintReport),
          separator(),
          recent,
          separator(),
          item(Id::AppExit)}},
        {"&Edit",
         {item(Id::EditUndo), item(Id::EditRedo), separator(), item(Id::EditCut),
          item(Id::EditCopy), item(Id::EditPaste)}},
        {"&View",
         {item(Id::ViewToolbar), item(Id::ViewStatusBar), item(Id::ViewResultsPane), separator(),
          item(Id::ViewZoomIn), item(Id::ViewZoomOut), item(Id::ViewFitToWindow), separator(),
          item(Id::ViewFlowArrows), item(Id::ViewMovingArrows), item(Id::ViewLoadingColours),
          item(Id::ViewVoltageColours), item(Id::ViewPriceColours), item(Id::ViewResultTooltips)}},
        // The first three modes are the teaching modes; the others follow a separator.
        {"&Mode",
         {item(Id::ModeNetworkEdit), item(Id::ModePowerFlow), item(Id::ModeStateEstimation),
          separator(), item(Id::ModeShortCircuit), item(Id::ModeTransientStability),
          item(Id::ModeOptimalPowerFlow)}},
        {"E&lement",
         {item(Id::ToolPointer), separator(),
          submenu("&Bus", {item(Id::ToolHorizontalBus), item(Id::ToolVerticalBus)}),
          item(Id::ToolLine), item(Id::ToolCapacitor), item(Id::ToolGenerator)}},
        // Rebuilt for the mode before it opens; the static content never shows.
        {"Mea&surement",
         {item(Id::ToolPowerFlowMeasurement), item(Id::ToolCurrentMeasurement),
          item(Id::ToolPowerInjectionMeasurement), item(Id::ToolVoltageMeasurement)}},
        {"&Analysis", {separator(), item(Id::ClearResults)}},
        {"&Options", {item(Id::AnalysisOptions)}},
        {"&Help", {item(Id::AppAbout), item(Id::HelpTopics)}},
    };
}

// Finds the mode's list in a table built once, on the first call, and returns a copy of it.
std::vector<Entry> CMenuLayout::AnalysisItems(Mode mode) {
    struct ModeItems {
        Mode mode;
        std::vector<Entry> items;
    };
    // The commands of each mode's Analysis menu, above Clear Results.
    static const std::vector<ModeItems> kItems = [] {
        // The losses come in below Run, so Run keeps its place when they appear.
        Entry losses = item(Id::DisplayLosses);
        // Only this entry carries the flag, so Display Losses is the one Analysis item that
        // depends on power flow results being present.
        losses.onlyWithPowerFlowResults = true;
        return std::vector<ModeItems>{
            {Mode::NetworkEdit, {item(Id::NoAnalysisAvailable)}},
            {Mode::PowerFlow,
             {item(Id::RunPowerFlow), losses, item(Id::StepThroughPowerFlow),
              item(Id::SavePowerFlowReport)}},
            {Mode::StateEstimation,
             {item(Id::RunObservability), item(Id::RunWlsEstimation), item(Id::RunLavEstimation),
              item(Id::RunMeterPlacement), item(Id::SetMeterCost), item(Id::AddGrossError),
              item(Id::EliminateBadData), item(Id::CompareWlsAndLav)}},
            {Mode::ShortCircuit, {item(Id::RunShortCircuit)}},
            {Mode::TransientStability,
             {top(item(Id::PlotOptions)), item(Id::RunTransientStability),
              item(Id::FindCriticalClearingTime), item(Id::ShowEqualAreaPicture),
              item(Id::ShowEqualAreaPictureAgainstSlack)}},
            {Mode::OptimalPowerFlow,
             {item(Id::RunOptimalPowerFlow), item(Id::ShowOptimalPowerFlowDispatch)}},
        };
    }();
    // A linear search in which the first matching mode wins, so a mode listed twice would only
    // ever get its first list.
    for (const ModeItems& entry : kItems)
        if (entry.mode == mode) return entry.items;
    // A mode with no row in the table gets an empty list.
    return {};
}

std::vector<Entry> CMenuLayout::MeasurementItems(Mode mode) {
    // When the mode's traits show no meters, the menu holds a single placeholder command, so it
    // never opens empty.
    if (!CModeTraits::Of(mode).showsMeters) return {item(Id::NoMeasurementsAvailable)};
    return {item(Id::ToolPowerFlowMeasurement), item(Id::ToolPowerInjectionMeasurement),
            item(Id::ToolVoltageMeasurement), separator(), item(Id::UsePowerFlowResults)};
}

// Delete All Measurements is offered only in modes whose traits show meters.
std::vector<Entry> CMenuLayout::OptionsItems(Mode mode) {
    // The work folder, the same in every mode, comes last.
    if (CModeTraits::Of(mode).showsMeters)
        return {item(Id::DeleteAllMeasurements), item(Id::WorkFolderOptions)};
    return {item(Id::WorkFolderOptions)};
}

std::vector<Entry> CMenuLayout::StandardToolBar() {
    return {item(Id::FileNew),   item(Id::FileOpen), item(Id::FileSave),  separator(),
            item(Id::EditCut),   item(Id::EditCopy), item(Id::EditPaste), separator(),
            item(Id::FilePrint), item(Id::AppAbout)};
}

// The circuit breaker, impedance to ground and short circuit tools appear only in this list among
// those in this file; the Element menu does not offer them.
std::vector<Entry> CMenuLayout::ElementToolBar() {
    return {item(Id::ToolPointer),
            separator(),
            item(Id::ToolVerticalBus),
            item(Id::ToolHorizontalBus),
            item(Id::ToolLine),
            item(Id::ToolCapacitor),
            separator(),
            item(Id::ToolCircuitBreaker),
            separator(),
            item(Id::ToolPowerFlowMeasurement),
            item(Id::ToolCurrentMeasurement),
            item(Id::ToolPowerInjectionMeasurement),
            item(Id::ToolVoltageMeasurement),
            item(Id::ToolGenerator),
            separator(),
            item(Id::ToolImpedanceToGround),
            item(Id::ToolShortCircuit)};
}
