/*
 * Carries out the lab's commands on top of CAnalysisCommand. Bad data elimination goes through the
 * base's Run with the elimination as its engine, and it deletes the meters reported only after the
 * result is imported. The WLS/LAV comparison calls only CAnalysisRun's check and engine steps, so
 * its description's import is never used. The static helpers find the first selected meter, shift
 * one of its values by whole standard deviations, and take a measured quantity out of the
 * document. All of them share the kind numbers: 1 is voltage, 2 and 3 are injection active and
 * reactive, 4 and 5 are flow active and reactive, and 6 is current.
 */
#include "exchange/EstimationLabCommands.h"

#include "engine/estimation/Wls.h"
#include "exchange/AnalysisVerdict.h"
#include "exchange/ErrorReporter.h"
#include "exchange/EstimatorAnalysis.h"
#include "exchange/WlsResults.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <memory>

// The WLS function becomes the base's engine, which is read back below as m_engine; the LAV
// function is kept here only for the comparison.
CEstimationLabCommands::CEstimationLabCommands(CSkemtorDoc& doc, CSkemtorApp& app,
                                               CUserInterface& ui, const CErrorReporter& errors,
                                               std::function<void()> wls, std::function<void()> lav)
    : CAnalysisCommand(doc, app, ui, errors, std::move(wls)), m_lav(std::move(lav)) {}

std::optional<CBadDataElimination::Result>
CEstimationLabCommands::EliminateBadData(const std::function<void()>& removed) {
    // Held by a shared pointer so that the engine lambda, which writes the outcome, and the
    // verdict lambda, which reads it, share one object across copies of the description; it stays
    // empty if the engine never ran.
    auto result = std::make_shared<std::optional<CBadDataElimination::Result>>();
    CBadDataElimination::Settings settings;
    settings.threshold = m_app.m_eliminationThreshold;
    settings.confidence = m_app.m_chiSquareConfidence;
    // The elimination stands in for the estimator as engine, with wls captured by value; rn.dat is
    // imported by the WLS rule and the result state is WLS results.
    CAnalysisDescription d = CEstimatorAnalysis::Describe(
        m_doc, m_app,
        [result, settings, wls = m_engine] { *result = CBadDataElimination::Run(settings, wls); },
        [this](CResultFile& rn) { CWlsResults::ImportNormalizedResiduals(m_doc, m_app, rn); },
        CSkemtorApp::kWlsResults);
    // The text is empty when there is no step; otherwise two removals give "Bad data elimination:
    // 2 meters removed (A, B); " followed by the WLS verdict of the last step.
    d.verdict = [result] {
        if (!*result || (*result)->steps.empty()) return std::string();
        const CBadDataElimination::Result& r = **result;
        const CBadDataElimination::Step& last = r.steps.back();
        const std::size_t n = r.eliminated.size();
        std::string removedText =
            n == 0 ? "no meter removed"
                   : std::to_string(n) + (n == 1 ? " meter removed (" : " meters removed (");
        // The closing parenthesis goes on with the last name, so "no meter removed" gets none.
        for (std::size_t k = 0; k < n; ++k)
            removedText += (k ? ", " : "") + r.eliminated[k].Text() + (k + 1 == n ? ")" : "");
        return "Bad data elimination: " + removedText + "; " +
               CAnalysisVerdict::Wls(last.iterations, last.converged, last.chiSquare);
    };
    // Meters are removed only when the estimate was imported and a result exists, so the drawing
    // matches the estimate just shown.
    if (Run(d) != CAnalysisRun::Outcome::Imported || !*result) return std::nullopt;
    for (const CMeterPlace& place : (*result)->eliminated) {
        // The callback runs once per eliminated place, in the elimination's order, whether or not
        // RemoveMeter found a meter, because its boolean is ignored.
        RemoveMeter(m_doc, place);
        if (removed) removed();
    }
    // A single redraw is done after all the removals.
    m_ui.RedrawAllViews();
    return **result;
}

std::optional<CEstimatorComparison> CEstimationLabCommands::CompareWlsAndLav() {
    CAnalysisDescription d = CEstimatorAnalysis::Describe(
        m_doc, m_app, {}, [](CResultFile&) {}, CSkemtorApp::kLavResults);
    CEstimatorComparison comparison;
    // The engine fills the local comparison through the reference, and it is read once
    // WriteInputsAndRunEngine returns.
    d.engine = [&] {
        comparison = CEstimatorComparison::Run(m_app.m_eliminationThreshold, m_engine, m_lav);
    };
    CAnalysisRun run(m_doc, m_app, m_ui, m_errors);
    // A refused network or a failed input or engine step returns nothing without a further message
    // here.
    if (!run.CheckNetwork(d) || !run.WriteInputsAndRunEngine(d)) return std::nullopt;
    // The status is nonzero when either estimator failed, including the -1 that
    // CEstimatorComparison::Run sets itself.
    if (comparison.status != 0) {
        m_errors.ReportEngineError(m_ui, comparison.status);
        return std::nullopt;
    }
    return comparison;
}

std::optional<CEstimationLabCommands::GrossErrorTarget>
CEstimationLabCommands::SelectedMeter(const CSkemtorDoc& doc) {
    // Meters are scanned as voltage, injection, flow, then current, and the first selected one
    // returns at once, even when others are also selected.
    GrossErrorTarget t;
    for (const auto& m : doc.VoltageArray())
        if (m->IsSelected()) {
            // A single-quantity meter fills only the active place; the reactive place keeps kind
            // 0.
            t.active = {1, m->m_bus, 0};
            t.activeSd = m->m_sd;
            t.name = "voltage meter at bus " + std::to_string(m->m_bus);
            return t;
        }
    for (const auto& m : doc.PowerInjectionArray())
        if (m->IsSelected()) {
            // A part that is switched off leaves its place at kind 0, while both standard
            // deviations are copied regardless.
            if (m->m_pEnabled == 1) t.active = {2, m->m_bus, 0};
            if (m->m_qEnabled == 1) t.reactive = {3, m->m_bus, 0};
            t.activeSd = m->m_pSd;
            t.reactiveSd = m->m_qSd;
            t.name = "injection meter at bus " + std::to_string(m->m_bus);
            return t;
        }
    for (const auto& m : doc.PowerFlowArray())
        if (m->IsSelected()) {
            if (m->m_pEnabled == 1) t.active = {4, m->m_bus1, m->m_bus2};
            if (m->m_qEnabled == 1) t.reactive = {5, m->m_bus1, m->m_bus2};
            t.activeSd = m->m_pSd;
            t.reactiveSd = m->m_qSd;
            t.name = "flow meter " + std::to_string(m->m_bus1) + "-" + std::to_string(m->m_bus2);
            return t;
        }
    for (const auto& m : doc.CurrentArray())
        if (m->IsSelected()) {
            t.active = {6, m->m_bus1, m->m_bus2};
            t.activeSd = m->m_sd;
            t.name = "current meter " + std::to_string(m->m_bus1) + "-" + std::to_string(m->m_bus2);
            return t;
        }
    return std::nullopt;
}

bool CEstimationLabCommands::AddGrossError(CSkemtorDoc& doc, int kind, double k) {
    const std::optional<GrossErrorTarget> t = SelectedMeter(doc);
    // Kind 0 is refused so that it cannot match an unfilled place. For example, a flow meter with
    // only Q on has active kind 0 and reactive kind 5, so only kind 5 passes.
    if (!t || kind == 0 || (t->active.kind != kind && t->reactive.kind != kind)) return false;
    // This scan reaches the same meter that SelectedMeter picked, because both look for the first
    // selected meter in the same order.
    for (const auto& m : doc.VoltageArray())
        if (m->IsSelected()) {
            m->m_value += k * m->m_sd;
            return true;
        }
    for (const auto& m : doc.PowerInjectionArray())
        if (m->IsSelected()) {
            (kind == 2 ? m->m_p : m->m_q) += k * (kind == 2 ? m->m_pSd : m->m_qSd);
            return true;
        }
    for (const auto& m : doc.PowerFlowArray())
        if (m->IsSelected()) {
            (kind == 4 ? m->m_p : m->m_q) += k * (kind == 4 ? m->m_pSd : m->m_qSd);
            return true;
        }
    for (const auto& m : doc.CurrentArray())
        if (m->IsSelected()) {
            m->m_value += k * m->m_sd;
            return true;
        }
    return false;
}

bool CEstimationLabCommands::RemoveMeter(CSkemtorDoc& doc, const CMeterPlace& place) {
    const int from = place.from, to = place.to;
    // The kinds map to meters here as in SelectedMeter: a voltage or current meter is deleted
    // outright, while an injection or flow meter loses one part.
    switch (place.kind) {
    case 1:
        for (int i = 0; i < doc.GetVoltageCount(); ++i)
            if (doc.VoltageArray().Get(i)->m_bus == from) return doc.RemoveVoltage(i) != 0;
        break;
    case 2:
    case 3:
        for (int i = 0; i < doc.GetPowerInjectionCount(); ++i) {
            CPowerInjection& m = *doc.PowerInjectionArray().Get(i);
            // This is a reference to the flag of the part being removed, so clearing it switches
            // that part off in the stored meter itself.
            int& enabled = place.kind == 2 ? m.m_pEnabled : m.m_qEnabled;
            // A meter whose part is already off is skipped, so a later meter at the same place
            // with that part on can still match.
            if (m.m_bus != from || enabled != 1) continue;
            enabled = 0;
            // The meter is deleted only when both of its parts are off; the loop index is not used
            // again because the function returns at once.
            if (m.m_pEnabled != 1 && m.m_qEnabled != 1) doc.RemovePowerInjection(i);
            return true;
        }
        break;
    case 4:
    case 5:
        for (int i = 0; i < doc.GetPowerFlowCount(); ++i) {
            CPowerFlow& m = *doc.PowerFlowArray().Get(i);
            int& enabled = place.kind == 4 ? m.m_pEnabled : m.m_qEnabled;
            // The bus pair is compared in order, so 2-4 and 4-2 are different meters.
            if (m.m_bus1 != from || m.m_bus2 != to || enabled != 1) continue;
            enabled = 0;
            if (m.m_pEnabled != 1 && m.m_qEnabled != 1) doc.RemovePowerFlow(i);
            return true;
        }
        break;
    case 6:
        for (int i = 0; i < doc.GetCurrentCount(); ++i) {
            const CCurrent& m = *doc.CurrentArray().Get(i);
            // The first current meter with the ordered bus pair is deleted, and a nonzero return
            // counts as success.
            if (m.m_bus1 == from && m.m_bus2 == to) return doc.RemoveCurrent(i) != 0;
        }
        break;
    default:
        break;
    }
    return false;
}
