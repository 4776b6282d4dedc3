/*
 * Holds the messages and the result clear that every analysis run shares. File names in messages
 * go through InWorkingFolder so that the user knows where to look. ClearResults resets the
 * document's elements according to the application's current mode.
 */
#include "exchange/AnalysisSteps.h"

#include "exchange/UserInterface.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <filesystem>

using Mode = CSkemtorApp::Mode;

std::string CAnalysisSteps::InWorkingFolder(const std::string& fileName) {
    // This overload of current_path reports failure through ec instead of throwing. When the
    // folder cannot be found, the message falls back to a general phrase.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    if (ec) return fileName + " in the working folder";
    return fileName + " in " + folder.string();
}

std::string CAnalysisSteps::MissingFileMessage(const std::string& fileName) {
    return "The result file " + InWorkingFolder(fileName) +
           " is missing or cannot be read.  The analysis may not have run; nothing on the "
           "diagram was changed.";
}

void CAnalysisSteps::ShowMissing(CUserInterface& ui, const std::string& fileName) {
    ui.ShowMessage(kErrorTitle, MissingFileMessage(fileName), CUserInterface::Icon::Exclamation);
}

void CAnalysisSteps::ShowRefusal(CUserInterface& ui, const CCaseFileWriter::Result& refused) {
    ui.ShowMessage(kErrorTitle, refused.message, CUserInterface::Icon::Exclamation);
}

void CAnalysisSteps::ShowCannotWrite(CUserInterface& ui, const std::string& fileName) {
    ui.ShowMessage(kErrorTitle,
                   "Cannot write " + InWorkingFolder(fileName) + ".  The analysis was not run.",
                   CUserInterface::Icon::Exclamation);
}

void CAnalysisSteps::ClearResults(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui) {
    // The result state is reset in every mode, including modes with no element results to clear.
    app.m_resultState = CSkemtorApp::kNoResults;
    switch (app.m_mode) {
    case Mode::StateEstimation:
        // Every line is set back to observable and every meter residual to zero, so no state
        // estimation result stays on the diagram.
        for (const auto& line : doc.LineArray()) line->SetObservable(1);
        for (const auto& m : doc.PowerFlowArray()) {
            m->SetRealResidual(0, 0, 0, 0);
            m->SetReactiveResidual(0, 0, 0, 0);
        }
        for (const auto& m : doc.PowerInjectionArray()) {
            m->SetRealResidual(0, 0, 0, 0);
            m->SetReactiveResidual(0, 0, 0, 0);
        }
        for (const auto& m : doc.CurrentArray()) m->SetResidualResult(0, 0, 0, 0);
        for (const auto& m : doc.VoltageArray()) m->SetResidualResult(0, 0, 0, 0);
        break;
    case Mode::PowerFlow:
    case Mode::OptimalPowerFlow:
        // Each bus result gets 1.0 as its first value and zero for the rest. Each line gets zero
        // flow, is marked within its limit and has its result-seen mark cleared.
        for (const auto& bus : doc.BusArray()) bus->SetPowerFlowResult(1.0, 0, 0, 0, 0);
        for (const auto& line : doc.LineArray()) {
            line->SetFlowResult(0, 0, 0);
            line->SetWithinLimit(1);
            line->ClearResultSeen();
        }
        break;
    // Other modes clear no element results here; only the result state reset and the redraw apply.
    default:
        break;
    }
    ui.RedrawAllViews();
}
