/*
 * Runs an equal-area analysis. Transient stability is rerun in a fresh stability module, and the
 * network is reduced to one machine against an infinite bus. The curves, the clearing time and any
 * simulated critical time are written to the current folder, all measured from fault start. The
 * equal-area verdict then goes to the status line, and the plot pane is revealed.
 */
#include "app/CDesktopApp.h"
#include "app/CMainFrame.h"
#include "engine/stability/EqualAreaCurves.h"
#include "engine/stability/EqualAreaNetwork.h"
#include "engine/stability/Stability.h"
#include "engine/stability/StabilityModule.h"
#include "exchange/ClearingTimeCurves.h"
#include "exchange/EqualAreaFile.h"
#include "exchange/StabilityCommands.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace st = tarvex::engine::stability;

// Puts the fault kind, its two buses, the start time, the step and the simulation time into one
// key string, which is used to look up the simulated critical time; snprintf cuts off anything
// past 159 characters.
std::string CDesktopApp::ClearingSearchSettings() const {
    char text[160];
    std::snprintf(text, sizeof text, "fault %d %d %d start %.6f step %.6f time %.6f",
                  m_state.m_faultKind, m_state.m_faultBus1, m_state.m_faultBus2,
                  m_state.m_faultStartTime, m_state.m_timeStep, m_state.m_simTime);
    return text;
}

void CDesktopApp::ShowEqualAreaPicture(bool againstSlack) {
    // The network is reduced from the very files the run read, in a module of its own so
    // the run's records stay as the run left them.
    auto module = std::make_unique<st::StabilityModule>();
    st::EqualAreaNetwork network;
    CStabilityCommands(m_doc, m_state, m_ui, m_errors, m_runPowerFlow, [&] {
        st::TSMAIN();
        network = st::reduceToInfiniteBus(*module, againstSlack);
    }).RunTransientStability();
    // Stops without a message when the run left no transient results, so an unfilled network is
    // never read.
    if (m_state.m_resultState != CSkemtorApp::kTransientResults) return;
    if (!network.reduced) {
        m_ui.ShowMessage("Equal-Area Picture",
                         "The network does not reduce to one machine against an infinite "
                         "bus. " +
                             network.refusal,
                         CUserInterface::Icon::Exclamation);
        return;
    }
    const std::filesystem::path folder = std::filesystem::current_path();
    CEqualAreaFile::Contents contents;
    contents.machineBus = network.machineBus;
    contents.infiniteBus = network.infiniteBus;
    contents.curves = network.curves;
    // For example, a fault at 0.10 s cleared at 0.25 s gives a clearing time of 0.15 s.
    contents.clearingTime = m_state.m_faultClearTime - m_state.m_faultStartTime;
    contents.simulatedCriticalTime =
        CClearingTimeCurves::CriticalTime(folder, ClearingSearchSettings());
    // Shifts the simulated critical time to the fault start, the same origin as clearingTime.
    if (contents.simulatedCriticalTime) *contents.simulatedCriticalTime -= m_state.m_faultStartTime;
    CEqualAreaFile::Write(folder, contents);
    const st::EqualAreaPicture picture =
        st::analyseEqualArea(network.curves, contents.clearingTime);
    char text[160];
    // deltaCr is in radians, so 1.0 rad is shown as 57.30 deg.
    if (picture.verdict == st::EqualAreaPicture::Verdict::Critical)
        std::snprintf(text, sizeof text,
                      "Equal areas: critical clearing angle %.2f deg, critical clearing time "
                      "%.4f s",
                      picture.deltaCr * 180.0 / 3.14159265358979323846, picture.tCr);
    else
        std::snprintf(text, sizeof text, "Equal areas: no critical clearing time");
    m_state.m_statusText = text;
    m_ui.ShowAnalysisStatus(text);
    m_frame->RevealPlotPane();
}
