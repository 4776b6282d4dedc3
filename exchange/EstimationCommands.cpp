/*
 * Runs the weighted least squares estimation from the document: it checks the bus count, writes
 * the case, measurement and parameter files, deletes earlier results and the log, runs the
 * estimator under a wait cursor, then reads the status and the results back into the document and
 * redraws every view. It also saves the measurement file under a name the user picks. Each failure
 * shows one message and stops, and the document's earlier results are cleared only once a status
 * has been read.
 */
#include "exchange/EstimationCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/Wls.h"
#include "exchange/CaseFileWriter.h"
#include "exchange/ErrorReporter.h"
#include "exchange/EstimationResults.h"
#include "exchange/MeasurementFileWriter.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/UserInterface.h"
#include "exchange/WaitCursor.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace files = tarvex::files;

namespace {

const char* const kErrorTitle = "Error Message";

// Lets unique_ptr close each opened file on every return path.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

CEstimationCommands::CEstimationCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                                         const CErrorReporter& errors,
                                         std::function<void()> runEstimator)
    : m_doc(doc), m_app(app), m_ui(ui), m_errors(errors),
      m_runEstimator(runEstimator ? std::move(runEstimator) : [] { tarvex::engine::WLSEST(); }) {}

void CEstimationCommands::ReportMissing(const char* fileName) {
    m_ui.ShowMessage(kErrorTitle, CPowerFlowCommands::MissingFileMessage(fileName),
                     CUserInterface::Icon::Exclamation);
}

bool CEstimationCommands::WriteEngineInput() {
    const char* failed = nullptr;
    const CCaseFileWriter::Result caseFile =
        CCaseFileWriter::WriteCaseFile(m_doc, m_app, files::kCaseFile);
    // A refused case is reported by ShowRefusal alone, without a write-failure message.
    if (caseFile.Refused()) {
        CPowerFlowCommands::ShowRefusal(m_ui, caseFile);
        return false;
    }
    // The first file that cannot be written names the message, and the files after it are not
    // written.
    if (!caseFile)
        failed = files::kCaseFile;
    else if (!CMeasurementFileWriter::WriteMeasurementFile(m_doc, files::kMeasurements))
        failed = files::kMeasurements;
    else if (!CMeasurementFileWriter::WriteEstimatorParameters(m_app, files::kEstimatorParameters))
        failed = files::kEstimatorParameters;
    if (!failed) return true;
    m_ui.ShowMessage(kErrorTitle,
                     std::string("Cannot write ") + failed +
                         " in the working folder.  The analysis was not run.",
                     CUserInterface::Icon::Exclamation);
    return false;
}

void CEstimationCommands::RunWlsEstimation() {
    // The bus limit is checked before any file is written, so a case at or over it leaves the
    // working folder untouched.
    if (m_doc.GetBusCount() >= kMaxEstimationBuses)
        return m_errors.ReportError(m_ui, kTooManyBuses);
    if (!WriteEngineInput()) return;
    {
        // Only while the engine runs: no message box may appear under the wait cursor.
        CWaitCursor wait(m_ui);
        // Results of an earlier run must never pass for this run's.
        std::error_code ignored;
        // Missing files are not an error; removing ERROR.LOG also keeps an engine-error message to
        // this run's lines.
        for (const char* name : {files::kMeasurementEstimates, files::kVoltageEstimates,
                                 files::kNormalizedResiduals, files::kErrorLog})
            std::filesystem::remove(name, ignored);
        m_runEstimator();
    }

    File zhat(std::fopen(files::kMeasurementEstimates, "rb"));
    int code = 0;
    // With the result-file switch at 4817 the status is not read and code stays 0, so an opened
    // Zhat.dat is enough.
    const bool statusRead =
        zhat && (m_app.m_resultFileSwitch == 4817 || std::fscanf(zhat.get(), "%d", &code) == 1);
    if (!statusRead) return ReportMissing(files::kMeasurementEstimates);
    // Clearing only after a status was read leaves the earlier results shown when Zhat.dat is
    // missing.
    CPowerFlowCommands(m_doc, m_app, m_ui, m_errors, {}).ClearAnalysisResults();
    if (code != 0) return m_errors.ReportEngineError(m_ui, code);

    // Reads on from where the status read left the stream.
    CEstimationResults::ReadMeasurementEstimates(m_doc, zhat.get());
    // Vhat.dat and rn.dat are optional; a missing one is skipped without a message.
    if (File vhat{std::fopen(files::kVoltageEstimates, "rb")})
        CEstimationResults::ReadVoltageEstimates(m_doc, vhat.get());
    if (File rn{std::fopen(files::kNormalizedResiduals, "rb")})
        CEstimationResults::ReadNormalizedResiduals(m_doc, m_app, rn.get());
    m_app.m_resultState = CSkemtorApp::kWlsResults;
    m_app.m_seDisplay = 1; // the voltage estimates
    m_ui.RedrawAllViews();
}

void CEstimationCommands::CreateMeasurementFile() {
    const std::optional<std::string> chosen =
        m_ui.AskSaveFileName({"measure.dat", ".dat", "Data Files (*.dat)", "*.dat"});
    if (!chosen) return;
    // Exchange files live in the working directory: a chosen path keeps only its name.
    const std::string target = std::filesystem::path(*chosen).filename().string();
    // A write failure names the file in the message, and nothing else is changed.
    if (!CMeasurementFileWriter::WriteMeasurementFile(m_doc, target))
        m_ui.ShowMessage(kErrorTitle, "Cannot write " + target + ".",
                         CUserInterface::Icon::Exclamation);
}
