/*
 * Runs the weighted least squares estimator as an analysis command and writes measurement files.
 * RunWlsEstimation describes an estimator analysis and adds two things to it. One is an import of
 * the normalized residuals from the result file. The other is a verdict read from the engine's WLS
 * module after the run. It then passes the description to the base's Run. CreateMeasurementFile
 * asks for a file name and writes the document's measurements there, showing an error message when
 * writing fails.
 */
#include "exchange/WlsCommands.h"

#include "engine/estimation/ChiSquareTest.h"
#include "engine/estimation/Wls.h"
#include "exchange/AnalysisSteps.h"
#include "exchange/AnalysisVerdict.h"
#include "exchange/EstimatorAnalysis.h"
#include "exchange/MeasurementFileWriter.h"
#include "exchange/ResultFile.h"
#include "exchange/UserInterface.h"
#include "exchange/WlsResults.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <filesystem>

// An empty runEstimator is replaced by a lambda calling WLSEST, so the base always receives a
// callable.
CWlsCommands::CWlsCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           const CErrorReporter& errors, std::function<void()> runEstimator)
    : CAnalysisCommand(
          doc, app, ui, errors,
          runEstimator ? std::move(runEstimator) : [] { tarvex::engine::WLSEST(); }) {}

void CWlsCommands::RunWlsEstimation() {
    CAnalysisDescription d = CEstimatorAnalysis::Describe(
        m_doc, m_app, m_engine,
        [this](CResultFile& rn) { CWlsResults::ImportNormalizedResiduals(m_doc, m_app, rn); },
        CSkemtorApp::kWlsResults);
    // The iterations, the objective J and its chi-square test of the run just ended.
    d.verdict = [this] {
        const tarvex::engine::WlsModule& m = tarvex::engine::wlsModule();
        // With fewer than one iteration the verdict is empty text, and no chi-square test is
        // taken.
        if (m.iterations < 1) return std::string();
        return CAnalysisVerdict::Wls(
            m.iterations, m.converged,
            tarvex::engine::ChiSquareTest::ofRun(m, m_app.m_chiSquareConfidence));
    };
    Run(d);
}

void CWlsCommands::CreateMeasurementFile() {
    const std::optional<std::string> chosen =
        m_ui.AskSaveFileName({"measure.dat", ".dat", "Data Files (*.dat)", "*.dat"});
    // Cancelling the dialog writes nothing and shows nothing.
    if (!chosen) return;
    // Exchange files live in the working directory: a chosen path keeps only its name.
    const std::string target = std::filesystem::path(*chosen).filename().string();
    // For example, a chosen path such as dir/case.dat is written as case.dat, and a failure
    // message names it inside the working folder.
    if (!CMeasurementFileWriter::WriteMeasurementFile(m_doc, target))
        m_ui.ShowMessage(CAnalysisSteps::kErrorTitle,
                         "Cannot write " + CAnalysisSteps::InWorkingFolder(target) + ".",
                         CUserInterface::Icon::Exclamation);
}
