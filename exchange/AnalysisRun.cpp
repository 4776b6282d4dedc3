/*
 * Carries out one analysis as its description prescribes: check the network, write the inputs and
 * run the engine, read the status, check the results, clear, then import. Run wraps RunSteps so
 * that the status bar is emptied before the steps and set to the verdict after them, whatever the
 * outcome. The three public steps may also be called alone, in that order, because ReadStatus
 * expects the engine to have just written the status file.
 */
#include "exchange/AnalysisRun.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/AnalysisSteps.h"
#include "exchange/ErrorReporter.h"
#include "exchange/ResultFile.h"
#include "exchange/UserInterface.h"
#include "exchange/WaitCursor.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <filesystem>

CAnalysisRun::CAnalysisRun(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           const CErrorReporter& errors)
    : m_doc(doc), m_app(app), m_ui(ui), m_errors(errors) {}

bool CAnalysisRun::CheckNetwork(const CAnalysisDescription& analysis) {
    // The comparison is >=, so the limit itself is refused: with maxBuses 50, a network of exactly
    // 50 buses is refused.
    if (analysis.maxBuses > 0 && m_doc.GetBusCount() >= analysis.maxBuses) {
        m_errors.ReportError(m_ui, analysis.tooManyBusesCode);
        return false;
    }
    if (analysis.networkCheck)
        if (const int code = analysis.networkCheck(); code != 0) {
            m_errors.ReportError(m_ui, code);
            return false;
        }
    return true;
}

bool CAnalysisRun::WriteInputsAndRunEngine(const CAnalysisDescription& analysis) {
    CCaseFileWriter::Result failed;
    // The failure is detected through failedName rather than through failed, because the loop sets
    // the name only when it breaks.
    const char* failedName = nullptr;
    {
        // The inner scope takes the wait cursor down before any message below is shown.
        CWaitCursor wait(m_ui);
        for (const CAnalysisInput& input : analysis.inputs) {
            CCaseFileWriter::Result written = input.write();
            if (!written) {
                failed = std::move(written);
                failedName = input.fileName;
                break;
            }
        }
        if (!failedName) {
            std::error_code ignored;
            // Stale results are removed only after every input has been written, so a failed write
            // leaves an earlier run's files in place. Removal errors, such as a file that is not
            // there, are ignored.
            for (const char* name : analysis.staleOutputs) std::filesystem::remove(name, ignored);
            std::filesystem::remove(tarvex::files::kErrorLog, ignored);
            analysis.engine();
            return true;
        }
    }
    if (failed.Refused())
        CAnalysisSteps::ShowRefusal(m_ui, failed);
    else
        CAnalysisSteps::ShowCannotWrite(m_ui, failedName);
    return false;
}

std::optional<int> CAnalysisRun::ReadStatus(const CAnalysisDescription& analysis,
                                            CResultFile& status) {
    // With AlwaysRead the switch is passed as 0, so the status is read even when the user has
    // switched status writing off.
    const int resultFileSwitch =
        analysis.statusRule == CAnalysisDescription::StatusRule::HonoursSwitch
            ? m_app.m_resultFileSwitch
            : 0;
    const std::optional<int> code = status.ReadErrorCode(resultFileSwitch);
    if (!code) {
        CAnalysisSteps::ShowMissing(m_ui, status.Name());
        return std::nullopt;
    }
    // Required files are checked only for status 0. Each one is opened just to test that it is
    // there, and this happens before anything is cleared.
    if (*code == 0)
        for (const char* name : analysis.requiredOnSuccess)
            if (!CResultFile(name).IsOpen()) {
                CAnalysisSteps::ShowMissing(m_ui, name);
                return std::nullopt;
            }
    return code;
}

CAnalysisRun::Outcome CAnalysisRun::Run(const CAnalysisDescription& analysis) {
    // The analysis status bar belongs to this run from now on: the text of an element
    // clicked under an earlier run, or that run's verdict, would pass for this one's.
    m_verdict.clear();
    // The bar is cleared before the steps, so an early return leaves it empty rather than showing
    // an earlier run's text.
    m_app.m_statusText.clear();
    const Outcome outcome = RunSteps(analysis);
    m_app.m_statusText = m_verdict;
    m_app.m_verdict = m_verdict;
    m_ui.ShowAnalysisStatus(m_verdict);
    return outcome;
}

CAnalysisRun::Outcome CAnalysisRun::RunSteps(const CAnalysisDescription& analysis) {
    if (!CheckNetwork(analysis)) return Outcome::Refused;
    if (!WriteInputsAndRunEngine(analysis)) return Outcome::NotRun;

    CResultFile status(analysis.statusFile);
    const std::optional<int> code = ReadStatus(analysis, status);
    if (!code) return Outcome::ResultMissing;
    CAnalysisDescription::Check check;
    // The results are checked before ClearResults, so a missing file leaves the diagram untouched,
    // as the missing-file message says.
    if (*code == 0 && analysis.checkResults) {
        check = analysis.checkResults();
        if (check.missingFile) {
            CAnalysisSteps::ShowMissing(m_ui, check.missingFile);
            return Outcome::ResultMissing;
        }
    }
    // The clear also runs for a non-zero status and for a rejected run, so old results never stay
    // beside the new error.
    CAnalysisSteps::ClearResults(m_doc, m_app, m_ui);
    if (*code != 0) {
        m_errors.ReportEngineError(m_ui, *code);
        return Outcome::EngineStatus;
    }
    if (check.reject) {
        check.reject(m_ui);
        return Outcome::Rejected;
    }
    // status is still positioned just after the status record, so import reads the rest of the
    // same file.
    if (analysis.import) analysis.import(status);
    m_app.m_resultState = analysis.resultState;
    // This is the only place that sets the verdict; every other outcome leaves m_verdict empty,
    // and Run then shows that.
    if (analysis.verdict) m_verdict = analysis.verdict();
    m_ui.RedrawAllViews();
    // The warning comes after the redraw, so the imported results are already drawn behind it.
    if (analysis.warnAfterImport) analysis.warnAfterImport(m_ui);
    return Outcome::Imported;
}
