/*
 * Builds the legend's blocks from the display state, then measures and draws them as a white
 * framed box. Blocks gives either the stepped run's blocks or the result colour blocks, never
 * both. Measure sizes the box from text widths on the same surface Draw writes to, and Draw calls
 * Measure itself, so the frame fits the rows it draws.
 */
#include "editor/FlowLegend.h"

#include "editor/FlowDisplay.h"
#include "model/draw/SymbolDrawing.h"

#include <algorithm>
#include <string>

std::vector<CFlowLegend::Block> CFlowLegend::Blocks(const CFlowDisplay& flows,
                                                    const CSkemtorApp& app) {
    std::vector<Block> blocks;
    // A shown step takes the legend over: only its mismatch scale and framed buses, returned
    // before any result colour block.
    if (const CPowerFlowStepDisplay* step = flows.Step(app)) {
        blocks.push_back({"Mismatch " + step->quantity, step->scale.Legend()});
        std::vector<CFlowColours::Entry> frames;
        if (step->largestBus)
            frames.push_back({CPowerFlowStepDisplay::kLargestFrame,
                              "largest mismatch: bus " + std::to_string(*step->largestBus)});
        if (!step->switchedToLoad.empty()) {
            std::string buses;
            for (const int bus : step->switchedToLoad)
                buses += (buses.empty() ? "" : ", ") + std::to_string(bus);
            frames.push_back(
                {CPowerFlowStepDisplay::kSwitchedFrame,
                 (step->switchedToLoad.size() == 1 ? "now a load bus at its Q limit: bus "
                                                   : "now load buses at their Q limits: buses ") +
                     buses});
        }
        // The framed-buses block appears only when at least one frame applies.
        if (!frames.empty()) blocks.push_back({"Framed buses", frames});
        return blocks;
    }
    if (flows.ShowsLoading(app))
        blocks.push_back({"Branch loading (% of MVA rating)", CFlowColours::LoadingLegend()});
    if (flows.ShowsVoltage(app))
        blocks.push_back(
            {"Bus voltage", CFlowColours::VoltageLegend(CFlowColours::VoltageBand(app))});
    if (flows.ShowsPrices(app))
        blocks.push_back({"Incremental cost λ of one more MW",
                          CFlowColours::PriceLegend(CFlowColours::Prices(app))});
    return blocks;
}

CFlowLegend::Size CFlowLegend::Measure(const CDrawSurface& surface,
                                       const std::vector<Block>& blocks) {
    Size size;
    if (blocks.empty()) return size;
    int rows = 0;
    for (const Block& block : blocks) {
        size.width = std::max(size.width, surface.TextWidth(FontKind::Label, block.title));
        for (const CFlowColours::Entry& entry : block.rows)
            size.width = std::max(size.width, kSwatchWidth + kPadding +
                                                  surface.TextWidth(FontKind::Label, entry.text));
        rows += 1 + static_cast<int>(block.rows.size());
    }
    size.width += 2 * kPadding;
    // One block of five rows is 6 × 16 + 12 = 108 units high, and each further block adds one
    // kPadding between blocks.
    size.height =
        rows * kRowHeight + 2 * kPadding + (static_cast<int>(blocks.size()) - 1) * kPadding;
    return size;
}

void CFlowLegend::Draw(CDrawSurface& surface, const std::vector<Block>& blocks, int left, int top,
                       int down) {
    if (blocks.empty()) return;
    using namespace tarvex::colors;
    const Size size = Measure(surface, blocks);
    // y of a point `by` units down the page from `top`.
    auto y = [&](int by) { return top + down * by; };
    surface.SetPen(CSymbolDrawing::Solid(kSelectionGrey));
    surface.SetBrush(CSymbolDrawing::Fill(kWhite));
    surface.Rectangle({left, y(0), left + size.width, y(size.height)});
    surface.SetFont(FontKind::Label);
    // `row` counts units down from the top, starting below the top padding.
    int row = kPadding;
    for (const Block& block : blocks) {
        surface.SetTextColor(kBlack);
        surface.Text(left + kPadding, y(row + 1), TextAlign::Left, block.title);
        row += kRowHeight;
        for (const CFlowColours::Entry& entry : block.rows) {
            // The swatch is centred in its row: (16 - 10) / 2 = 3 units below the row's top.
            const int swatchTop = row + (kRowHeight - kSwatchHeight) / 2;
            surface.SetPen(CSymbolDrawing::Solid(kBlack));
            surface.SetBrush(CSymbolDrawing::Fill(entry.colour));
            surface.Rectangle({left + kPadding, y(swatchTop), left + kPadding + kSwatchWidth,
                               y(swatchTop + kSwatchHeight)});
            surface.Text(left + 2 * kPadding + kSwatchWidth, y(row + 1), TextAlign::Left,
                         entry.text);
            row += kRowHeight;
        }
        // The gap after each block, the last one included, adds up to Measure's bottom padding
        // plus its gaps between blocks.
        row += kPadding;
    }
    // The font goes back to the default for whatever the surface draws next.
    surface.SetFont(FontKind::Default);
}
