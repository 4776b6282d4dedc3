#include "editor/DiagramPainter.h"

#include "editor/FlowArrows.h"
#include "editor/FlowColours.h"

#include "model/ModeTraits.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "model/draw/DrawSurface.h"
#include "model/draw/LabelLayout.h"
#include "model/draw/ResultDisplay.h"
#include "model/draw/SymbolDrawing.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

template <class Array>
void drawAll(CDrawSurface& surface, const Array& array, const CSkemtorApp& app) {
    for (const auto& element : array) element->Draw(surface, app, app.m_resultState);
}

template <class Array>
void drawLabels(CDrawSurface& surface, const Array& array, const CSkemtorApp& app) {
    for (const auto& element : array) element->DrawLabels(surface, app);
}

template <class Array> void addInk(CLabelLayout& layout, const Array& array) {
    for (const auto& element : array) layout.AddObstacle(element->GetRect());
}

// The buses by number, in document order, so that each symbol finds its bus without a
// walk over all of them.
using BusesByNumber = std::unordered_map<int, std::vector<const CBus*>>;

BusesByNumber busesByNumber(const CSkemtorDoc& doc) {
    BusesByNumber buses;
    for (const auto& bus : doc.BusArray()) buses[bus->m_number].push_back(bus.get());
    return buses;
}

// Copies of the bus-attached symbols as they are drawn: each clear of the bar of its
// bus that it touches (the stored rectangle of an older drawing may reach into it).
template <class Array> auto clearOfBars(const Array& array, const BusesByNumber& buses) {
    using Element = std::remove_cvref_t<decltype(**array.begin())>;
    std::vector<std::unique_ptr<Element>> shown;
    for (const auto& element : array) {
        auto drawn = std::make_unique<Element>(*element);
        const auto found = buses.find(element->m_bus);
        if (found != buses.end())
            for (const CBus* bus : found->second) {
                const CSymbolDrawing::Placement placement = CSymbolDrawing::ClearOfBar(
                    element->GetRect(), element->m_orientation, bus->GetRect());
                drawn->SetRect(placement.rect);
                drawn->m_orientation = placement.orientation;
                if (!(placement.rect == element->GetRect())) break;
            }
        shown.push_back(std::move(drawn));
    }
    return shown;
}

// A solved branch redrawn in its loading colour; a selected one keeps its selection
// colour.
void drawLoading(CDrawSurface& surface, const CLine& line, double mvaBase) {
    if (line.IsSelected() || !(line.m_flowValid1 || line.m_flowValid2)) return;
    const CColor colour =
        CFlowColours::Colour(CFlowColours::Classify(CFlowColours::LoadingPercent(line, mvaBase)));
    surface.SetPen(CSymbolDrawing::Solid(colour, 2));
    std::vector<CPointL> points;
    for (int i = 0; i < std::clamp(line.GetPointCount(), 0, CLine::kMaxPoints); ++i)
        points.push_back(line.GetPoint(i));
    surface.Polyline(points.data(), static_cast<int>(points.size()));
}

// A solved bus bar filled in its voltage colour inside its outline.
void drawVoltage(CDrawSurface& surface, const CBus& bus, const CFlowColours::Band& band) {
    if (!bus.m_pfValid) return;
    const CColor colour = CFlowColours::Colour(CFlowColours::Classify(bus.m_pfVoltage, band));
    surface.SetPen(CSymbolDrawing::Solid(colour));
    surface.SetBrush(CSymbolDrawing::Fill(colour));
    surface.Rectangle(CSymbolDrawing::Inset(bus.GetRect(), 1));
}

// The frame round a bus's bar that marks it in a step of a run.
CRectL stepFrame(const CBus& bus) {
    return CSymbolDrawing::Inset(bus.GetRect(), -CPowerFlowStepDisplay::kFrameGap);
}

// A bus bar filled in the colour of its mismatch in the step shown, framed when it has the
// largest mismatch or became a load bus at the step.
// The step's buses by number, so that each bar finds its own without a walk over all.
using StepBuses = std::unordered_map<int, const CPowerFlowStepDisplay::Bus*>;

StepBuses stepBuses(const CPowerFlowStepDisplay& step) {
    StepBuses buses;
    for (const CPowerFlowStepDisplay::Bus& bus : step.buses) buses.emplace(bus.number, &bus);
    return buses;
}

void drawStep(CDrawSurface& surface, const CBus& bus, const CPowerFlowStepDisplay& step,
              const StepBuses& buses) {
    const auto found = buses.find(bus.m_number);
    if (found == buses.end()) return;
    const CPowerFlowStepDisplay::Bus* shown = found->second;
    const CColor colour = step.scale.Colour(shown->mismatch);
    surface.SetPen(CSymbolDrawing::Solid(colour));
    surface.SetBrush(CSymbolDrawing::Fill(colour));
    surface.Rectangle(CSymbolDrawing::Inset(bus.GetRect(), 1));
    const bool switched = std::find(step.switchedToLoad.begin(), step.switchedToLoad.end(),
                                    bus.m_number) != step.switchedToLoad.end();
    const bool largest = step.largestBus == bus.m_number;
    if (!switched && !largest) return;
    // The frame keeps inside the gap the labels leave round the bar; the largest mismatch
    // wins on a bus that is both (the legend names it under both).
    surface.SetPen(CSymbolDrawing::Solid(largest ? CPowerFlowStepDisplay::kLargestFrame
                                                 : CPowerFlowStepDisplay::kSwitchedFrame,
                                         CPowerFlowStepDisplay::kFrameWidth));
    surface.SetBrush(CSymbolDrawing::Hollow());
    surface.Rectangle(stepFrame(bus));
}

// The bus labels of the step: its voltage and angle (p.u., degrees), or the bus's own
// results where the step keeps them.
void drawStepLabels(CDrawSurface& surface, const CSkemtorDoc& doc, const CSkemtorApp& app,
                    const CPowerFlowStepDisplay& step, CLabelLayout& layout) {
    CSkemtorApp shown = app;
    shown.m_resultState = CSkemtorApp::kPowerFlowResults;
    shown.m_displayChoice = CResultDisplay::kBusVoltages;
    const StepBuses buses = stepBuses(step);
    for (const auto& bus : doc.BusArray()) {
        CBus labelled = *bus;
        const auto found = buses.find(bus->m_number);
        if (const CPowerFlowStepDisplay::Bus* at = found != buses.end() ? found->second : nullptr;
            at != nullptr && at->voltage && at->angle) {
            labelled.m_pfVoltage = *at->voltage;
            labelled.m_pfAngle = *at->angle;
            labelled.m_pfValid = 1;
        }
        labelled.DrawLabels(surface, shown, layout);
    }
}

// A branch held at its rating: a thick outline under the line.
void drawBinding(CDrawSurface& surface, const CLine& line) {
    if (!line.m_opfBinding) return;
    surface.SetPen(CSymbolDrawing::Solid(CFlowColours::BindingColour(), 7));
    std::vector<CPointL> points;
    for (int i = 0; i < std::clamp(line.GetPointCount(), 0, CLine::kMaxPoints); ++i)
        points.push_back(line.GetPoint(i));
    surface.Polyline(points.data(), static_cast<int>(points.size()));
}

// A bus bar filled in its price colour inside its outline, and a thick outline around it
// when its voltage is held at a limit.
void drawPrice(CDrawSurface& surface, const CBus& bus, const CFlowColours::PriceScale& scale) {
    if (bus.m_opfPriceValid) {
        const CColor colour =
            CFlowColours::PriceColour(CFlowColours::PriceBand(bus.m_opfPrice, scale));
        surface.SetPen(CSymbolDrawing::Solid(colour));
        surface.SetBrush(CSymbolDrawing::Fill(colour));
        surface.Rectangle(CSymbolDrawing::Inset(bus.GetRect(), 1));
    }
    if (bus.m_opfVoltageLimit != 0) {
        surface.SetPen(CSymbolDrawing::Solid(CFlowColours::BindingColour(), 3));
        surface.SetBrush(CSymbolDrawing::Hollow());
        surface.Rectangle(CSymbolDrawing::Inset(bus.GetRect(), -4));
    }
}

} // namespace

void CDiagramPainter::Draw(CDrawSurface& surface, const CSkemtorDoc& doc, const CSkemtorApp& app,
                           const CFlowDisplay& flows) {
    const CModeTraits& mode = CModeTraits::Of(app.m_mode);
    const bool estimation = mode.showsMeters;
    const bool shortCircuit = mode.showsFaults;
    const bool generators = mode.ShowsGenerators();

    const BusesByNumber buses = busesByNumber(doc);
    const auto capacitors = clearOfBars(doc.CapacitanceArray(), buses);
    const auto injections = clearOfBars(doc.PowerInjectionArray(), buses);
    const auto voltages = clearOfBars(doc.VoltageArray(), buses);
    const auto faults = clearOfBars(doc.ShortArray(), buses);
    const auto grounds = clearOfBars(doc.ZgroundArray(), buses);
    const auto machines = clearOfBars(doc.GeneratorArray(), buses);

    // Everything drawn is ink that the bus and branch labels keep clear of.
    CLabelLayout layout;
    for (const auto& line : doc.LineArray()) line->AddInk(layout);
    for (const auto& bus : doc.BusArray()) bus->AddInk(layout, surface);
    const CPowerFlowStepDisplay* step = flows.Step(app);
    addInk(layout, capacitors);
    addInk(layout, doc.BreakerArray());
    if (estimation) {
        addInk(layout, doc.PowerFlowArray());
        addInk(layout, doc.CurrentArray());
        addInk(layout, injections);
        addInk(layout, voltages);
    }
    if (shortCircuit) {
        addInk(layout, faults);
        addInk(layout, grounds);
    }
    if (generators) addInk(layout, machines);
    // The flow arrows: a still one on each branch is ink that the labels keep clear of,
    // moving ones are not.
    std::vector<CFlowArrows::Arrow> arrows;
    const bool moving = flows.MovesArrows(app);
    if (flows.ShowsArrows(app)) {
        for (const auto& line : doc.LineArray()) {
            if (moving) {
                const auto some = CFlowArrows::Moving(*line, app.m_mvaBase, flows.seconds);
                arrows.insert(arrows.end(), some.begin(), some.end());
            } else if (const auto arrow = CFlowArrows::Still(*line, app.m_mvaBase)) {
                arrows.push_back(*arrow);
                layout.AddObstacle(arrow->Bounds());
            }
        }
    }

    const bool loading = flows.ShowsLoading(app);
    const bool prices = flows.ShowsPrices(app);
    for (const auto& line : doc.LineArray()) {
        if (prices) drawBinding(surface, *line);
        line->Draw(surface, app, app.m_resultState);
        if (loading) drawLoading(surface, *line, app.m_mvaBase);
    }
    drawAll(surface, doc.BusArray(), app);
    if (flows.ShowsVoltage(app)) {
        const CFlowColours::Band band = CFlowColours::VoltageBand(app);
        for (const auto& bus : doc.BusArray()) drawVoltage(surface, *bus, band);
    }
    if (step != nullptr) {
        const StepBuses shown = stepBuses(*step);
        for (const auto& bus : doc.BusArray()) drawStep(surface, *bus, *step, shown);
    }
    if (prices) {
        const CFlowColours::PriceScale scale = CFlowColours::Prices(app);
        for (const auto& bus : doc.BusArray()) drawPrice(surface, *bus, scale);
    }
    drawAll(surface, capacitors, app);
    drawAll(surface, doc.BreakerArray(), app);
    if (estimation) {
        drawAll(surface, doc.PowerFlowArray(), app);
        drawAll(surface, doc.CurrentArray(), app);
        drawAll(surface, injections, app);
        drawAll(surface, voltages, app);
    } else if (shortCircuit) {
        drawAll(surface, faults, app);
        drawAll(surface, grounds, app);
    } else if (generators) {
        drawAll(surface, machines, app);
    }
    for (const CFlowArrows::Arrow& arrow : arrows) CFlowArrows::Draw(surface, arrow);

    // The labels last, on top of every symbol: the bus labels first, since they belong
    // at their bar, then the branch labels in the places left free.
    // A step shows the buses' state only: the branch flows of the run's end would not
    // belong to it.
    if (step != nullptr) {
        drawStepLabels(surface, doc, app, *step, layout);
    } else {
        for (const auto& bus : doc.BusArray()) bus->DrawLabels(surface, app, layout);
        for (const auto& line : doc.LineArray()) line->DrawLabels(surface, app, layout);
    }
    if (estimation) {
        drawLabels(surface, doc.PowerFlowArray(), app);
        drawLabels(surface, doc.CurrentArray(), app);
        drawLabels(surface, injections, app);
        drawLabels(surface, voltages, app);
    } else if (mode.generatorData == CModeTraits::GeneratorData::Cost) {
        drawLabels(surface, machines, app);
    }
}

namespace {

struct BoundsBuilder {
    CRectL rect{};
    bool empty = true;

    void Add(int x, int y) {
        if (empty) {
            rect = {x, y, x, y};
            empty = false;
            return;
        }
        rect.m_xMin = std::min(rect.m_xMin, x);
        rect.m_xMax = std::max(rect.m_xMax, x);
        rect.m_yMin = std::min(rect.m_yMin, y);
        rect.m_yMax = std::max(rect.m_yMax, y);
    }
    template <class Array> void AddAll(const Array& array) {
        for (const auto& element : array) {
            Add(element->m_xMin, element->m_yMin);
            Add(element->m_xMax, element->m_yMax);
        }
    }
};

} // namespace

CRectL CDiagramPainter::Bounds(const CSkemtorDoc& doc, const CSkemtorApp& app, int margin) {
    BoundsBuilder bounds;
    for (const auto& line : doc.LineArray())
        for (int i = 0; i < line->GetPointCount(); ++i)
            bounds.Add(line->GetPoint(i).x, line->GetPoint(i).y);
    bounds.AddAll(doc.BusArray());
    bounds.AddAll(doc.CapacitanceArray());
    bounds.AddAll(doc.BreakerArray());
    const CModeTraits& mode = CModeTraits::Of(app.m_mode);
    if (mode.showsMeters) {
        bounds.AddAll(doc.PowerFlowArray());
        bounds.AddAll(doc.CurrentArray());
        bounds.AddAll(doc.PowerInjectionArray());
        bounds.AddAll(doc.VoltageArray());
    }
    if (mode.showsFaults) {
        bounds.AddAll(doc.ShortArray());
        bounds.AddAll(doc.ZgroundArray());
    }
    if (mode.ShowsGenerators()) bounds.AddAll(doc.GeneratorArray());
    if (bounds.empty) bounds.Add(0, 0);
    CRectL r = bounds.rect;
    return {r.m_xMin - margin, r.m_yMax + margin, r.m_xMax + margin, r.m_yMin - margin};
}
