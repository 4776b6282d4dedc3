/*
 * Carries out the power flow commands on the document. RunPowerFlow hands Description() to the
 * shared analysis run; its callbacks check for a slack bus, choose the engine call, hand back a
 * rejection when the report shows no convergence, import the bus rows and give the verdict.
 * UsePowerFlowResults drives the same description through CAnalysisRun itself: it reads the status
 * from the bus results before touching the branch file, then copies rows into the state estimation
 * meters. The other commands read the loss file, reset the data sets the mode names, write the
 * case file or copy the report, mostly through m_app's toggle and result state.
 */
#include "exchange/PowerFlowCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlowTrace.h"
#include "exchange/AnalysisInputs.h"
#include "exchange/AnalysisRun.h"
#include "exchange/AnalysisSteps.h"
#include "exchange/AnalysisVerdict.h"
#include "exchange/CaseFileWriter.h"
#include "exchange/ConvergenceSummary.h"
#include "exchange/ErrorReporter.h"
#include "exchange/PowerFlowImport.h"
#include "exchange/ResultFile.h"
#include "exchange/UserInterface.h"
#include "model/ModeTraits.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace files = tarvex::files;

namespace {

// Both .dat save requests share this extension and filter; only the default name differs between
// the case file and the report.
CUserInterface::SaveFileRequest dataFileRequest(const char* defaultName) {
    return {defaultName, ".dat", "Data Files (*.dat)", "*.dat"};
}

} // namespace

CPowerFlowCommands::CPowerFlowCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                                       const CErrorReporter& errors,
                                       std::function<void()> runPowerFlow)
    : CAnalysisCommand(doc, app, ui, errors, std::move(runPowerFlow)) {}

// Example: 1 iteration with a largest mismatch of 0.0123 gives "The power flow did not converge in
// 1 iteration (largest mismatch 0.0123 p.u.); the results shown are not a solution."; with no
// mismatch the parenthesis is left out.
std::string CPowerFlowCommands::NotConvergedMessage(const CConvergenceSummary& summary) {
    const int n = summary.Iterations();
    std::string text = "The power flow did not converge in " + std::to_string(n) +
                       (n == 1 ? " iteration" : " iterations");
    if (const std::optional<double> largest = summary.LargestMismatch()) {
        char mismatch[64];
        // An infinite or NaN mismatch is never passed to %.6g; a fixed phrase takes its place, and
        // both texts fit the 64-byte buffer.
        if (std::isfinite(*largest))
            std::snprintf(mismatch, sizeof mismatch, " (largest mismatch %.6g p.u.)", *largest);
        else
            std::snprintf(mismatch, sizeof mismatch,
                          " (largest mismatch too large to print, over 1e9 p.u.)");
        text += mismatch;
    }
    return text + "; the results shown are not a solution.";
}

void CPowerFlowCommands::ReportNotConverged(const CConvergenceSummary& summary) {
    m_ui.ShowMessage(kNotConvergedTitle, NotConvergedMessage(summary),
                     CUserInterface::Icon::Exclamation);
}

std::optional<bool>
CPowerFlowCommands::ReadConvergence(std::optional<CConvergenceSummary>& summary) const {
    // The caller's summary is filled even when the answer is "not converged", so the warning is
    // built from this same read. The test uses the app's iteration limit and its P and Q mismatch
    // tolerances.
    summary = CConvergenceSummary::Read(files::kPowerFlowReport);
    if (!summary) return std::nullopt;
    return summary->Converged(m_app.m_pfMaxIterations, m_app.m_pfMaxPMismatch,
                              m_app.m_pfMaxQMismatch);
}

bool CPowerFlowCommands::HasSlackBus() const {
    // A linear scan that stops at the first slack bus, so several slack buses count the same as
    // one.
    for (const auto& bus : m_doc.BusArray())
        if (bus->m_type == CBus::kSlack) return true;
    return false;
}

// Every callback captures this, so the description must not outlive the command object.
CAnalysisDescription CPowerFlowCommands::Description() {
    CAnalysisDescription d;
    d.maxBuses = kMaxPowerFlowBuses;
    d.tooManyBusesCode = kTooManyBuses;
    // Returns 0 when the network may run, otherwise code 100 for the error reporter.
    d.networkCheck = [this] { return HasSlackBus() ? 0 : kNoSlackBus; };
    d.inputs = {CAnalysisInputs::CaseFile(m_doc, m_app),
                CAnalysisInputs::PowerFlowParameters(m_app)};
    d.engine = m_engine;
    // Step recording is switched on only around this one engine call and off again after it, so
    // engine calls made elsewhere record nothing; the lambda holds its own copy of the engine
    // function.
    if (m_recordSteps)
        d.engine = [engine = m_engine] {
            tarvex::engine::requestPowerFlowSteps(true);
            engine();
            tarvex::engine::requestPowerFlowSteps(false);
        };
    d.staleOutputs = {files::kBusResults, files::kBranchResults, files::kLossResults,
                      files::kPowerFlowReport, files::kPowerFlowSteps};
    d.statusFile = files::kBusResults;
    d.requiredOnSuccess = {files::kBranchResults};
    // Status 0 also ends a run that used up its iterations with mismatches above the
    // tolerances: its rows are no solution, so none of them reaches the diagram.
    d.checkResults = [this] {
        CAnalysisDescription::Check check;
        std::optional<CConvergenceSummary> summary;
        const std::optional<bool> converged = ReadConvergence(summary);
        if (!converged)
            check.missingFile = files::kPowerFlowReport;
        else if (!*converged)
            check.reject = [this, summary](CUserInterface&) { ReportNotConverged(*summary); };
        return check;
    };
    d.import = [this](CResultFile& buses) { CPowerFlowImport::Import(m_doc, m_app, buses); };
    d.resultState = CSkemtorApp::kPowerFlowResults;
    d.verdict = [] {
        const std::optional<CConvergenceSummary> summary =
            CConvergenceSummary::Read(files::kPowerFlowReport);
        // A report without a summary gives an empty verdict rather than an error.
        return summary ? CAnalysisVerdict::PowerFlow(*summary) : std::string();
    };
    return d;
}

void CPowerFlowCommands::RunPowerFlow() {
    Run(Description());
}

void CPowerFlowCommands::DisplaySystemLosses() {
    CResultFile file(files::kLossResults);
    double values[4];
    // Fewer than four numbers in the loss file count as no losses and show the missing-file
    // message; the four values reach the display in file order.
    if (!file.ReadFour(values)) {
        CAnalysisSteps::ShowMissing(m_ui, files::kLossResults);
        return;
    }
    m_ui.ShowLosses({values[0], values[1], values[2], values[3]});
}

void CPowerFlowCommands::UsePowerFlowResults() {
    // The question comes only when switching the toggle on. Switching off needs no confirmation,
    // and a No leaves the toggle as it was.
    if (!m_app.m_usePowerFlowResults &&
        !m_ui.AskYesNo("Update State Estimation Measurements",
                       "You have chosen to update ALL State Estimation measurements from the "
                       "most recent Power Flow analysis.  This action will write over ALL "
                       "previous values.  Do you wish to continue?"))
        return;
    m_app.m_usePowerFlowResults = !m_app.m_usePowerFlowResults;
    // Switching off ends here: no run is made and no meter is touched.
    if (!m_app.m_usePowerFlowResults) return;
    if (!HasSlackBus()) return m_errors.ReportError(m_ui, kNoSlackBus);
    CAnalysisRun run(m_doc, m_app, m_ui, m_errors);
    const CAnalysisDescription powerFlow = Description();
    // Nothing in this method calls the description's import, so the results reach only the meters.
    if (!run.WriteInputsAndRunEngine(powerFlow)) return;
    // The status comes first: after a failed run the branch file is not this run's, so
    // no meter may take a value before the status says the run succeeded.
    CResultFile buses(files::kBusResults);
    const std::optional<int> code = run.ReadStatus(powerFlow, buses);
    if (!code) return;
    CResultFile branches(files::kBranchResults);
    // A non-zero status goes to the error reporter and no meter changes.
    if (*code != 0) return m_errors.ReportEngineError(m_ui, *code);
    // Meters filled from a state that is no solution would pass nonsense on as
    // measurements.
    std::optional<CConvergenceSummary> summary;
    const std::optional<bool> converged = ReadConvergence(summary);
    if (!converged) return CAnalysisSteps::ShowMissing(m_ui, files::kPowerFlowReport);
    if (!*converged) {
        // Meters placed while the toggle is on would take their values from it too.
        m_app.m_usePowerFlowResults = false;
        return ReportNotConverged(*summary);
    }
    UpdateMeasurements(branches, buses);
}

void CPowerFlowCommands::UpdateMeasurements(CResultFile& branches, CResultFile& buses) {
    // Each meter searches its file from the start for the first row of its own branch
    // direction or bus; a meter without a row keeps its values. The status at the head
    // of busotp.dat has been read and found 0 before.
    auto findBranch = [&](int from, int to, CResultFile::BranchRow& row) {
        // Each search rewinds, so meters may come in any order, at the price of one pass over the
        // file per meter. Direction matters: a meter from 3 to 5 matches only a row from 3 to 5,
        // never one from 5 to 3.
        branches.Rewind();
        while (branches.ReadBranchRow(row))
            if (row.from == from && row.to == to) return true;
        return false;
    };
    auto findBus = [&](int number, CResultFile::BusRow& row) {
        buses.Rewind();
        // After the rewind the status at the head is read again to step past it before the rows;
        // m_resultFileSwitch is passed to that read.
        buses.ReadErrorCode(m_app.m_resultFileSwitch);
        while (buses.ReadBusRow(row))
            if (row.bus == number) return true;
        return false;
    };
    CResultFile::BranchRow branchRow;
    for (const auto& meter : m_doc.CurrentArray())
        if (findBranch(meter->m_bus1, meter->m_bus2, branchRow)) meter->SetValue(branchRow.current);
    for (const auto& meter : m_doc.PowerFlowArray())
        if (findBranch(meter->m_bus1, meter->m_bus2, branchRow))
            meter->SetValues(branchRow.p, branchRow.q);
    CResultFile::BusRow busRow;
    for (const auto& meter : m_doc.PowerInjectionArray())
        if (findBus(meter->m_bus, busRow)) meter->SetValues(busRow.injectionP, busRow.injectionQ);
    for (const auto& meter : m_doc.VoltageArray())
        if (findBus(meter->m_bus, busRow)) meter->SetValue(busRow.voltage);
}

void CPowerFlowCommands::ClearAnalysisResults() {
    CAnalysisSteps::ClearResults(m_doc, m_app, m_ui);
}

void CPowerFlowCommands::DeleteAllMeasurements() {
    using Reset = CModeTraits::MeasurementReset;
    // What a reset clears, and the question it asks, depend on the app's mode; None asks nothing
    // and only redraws.
    const CModeTraits::ResetQuestion& reset = CModeTraits::Of(m_app.m_mode).measurementReset;
    if (reset.clears != Reset::None && !m_ui.AskYesNo(reset.title, reset.question)) return;
    switch (reset.clears) {
    case Reset::BusPowerFlowData:
        // Resets each bus's own data in place; the meter and fault lists are kept.
        for (const auto& bus : m_doc.BusArray()) bus->ResetData();
        break;
    case Reset::Meters:
        // Removing from the last index down keeps the indices still to be removed valid after each
        // removal.
        for (int i = m_doc.GetCurrentCount() - 1; i >= 0; --i) m_doc.RemoveCurrent(i);
        for (int i = m_doc.GetPowerFlowCount() - 1; i >= 0; --i) m_doc.RemovePowerFlow(i);
        for (int i = m_doc.GetPowerInjectionCount() - 1; i >= 0; --i) m_doc.RemovePowerInjection(i);
        for (int i = m_doc.GetVoltageCount() - 1; i >= 0; --i) m_doc.RemoveVoltage(i);
        break;
    case Reset::Faults:
        for (int i = m_doc.GetShortCount() - 1; i >= 0; --i) m_doc.RemoveShort(i);
        for (int i = m_doc.GetZgroundCount() - 1; i >= 0; --i) m_doc.RemoveZground(i);
        break;
    case Reset::None:
        break;
    }
    m_ui.RedrawAllViews();
}

void CPowerFlowCommands::CreateIeeeDataFile() {
    // Cancel on the name keeps the name the document has.
    std::string current = m_app.m_caseName;
    // Trailing blanks are trimmed before the name is offered: "IEEE 14   " becomes "IEEE 14". An
    // all-blank name gives npos, npos + 1 wraps to 0, and the whole string is erased.
    current.erase(current.find_last_not_of(' ') + 1);
    if (const std::optional<std::string> name = m_ui.AskCaseName(current)) m_app.SetCaseName(*name);
    // A new case name is kept even if this file dialog is then cancelled.
    const std::optional<std::string> chosen = m_ui.AskSaveFileName(dataFileRequest("pfinput.dat"));
    if (!chosen) return;
    const CCaseFileWriter::Result written = CCaseFileWriter::WriteCaseFile(m_doc, m_app, *chosen);
    // A refusal by the writer gets its own message, and any other failure gets a generic
    // cannot-write message; success shows nothing.
    if (written.Refused())
        CAnalysisSteps::ShowRefusal(m_ui, written);
    else if (!written)
        m_ui.ShowMessage(CAnalysisSteps::kErrorTitle, "Cannot write " + *chosen + ".",
                         CUserInterface::Icon::Exclamation);
}

void CPowerFlowCommands::SavePowerFlowReport() {
    // The report in the working folder may be another document's, or an earlier run's of
    // this one: only the solution on the diagram now is saved.
    if (m_app.m_resultState != CSkemtorApp::kPowerFlowResults) {
        m_ui.ShowMessage(kSaveReportTitle,
                         "No power flow report to save.  Run the power flow first.",
                         CUserInterface::Icon::Information);
        return;
    }
    const std::optional<std::string> chosen = m_ui.AskSaveFileName(dataFileRequest("pfout.dat"));
    if (!chosen) return;
    std::error_code ec;
    // The error_code overloads keep these filesystem calls from throwing; a report that cannot be
    // found shows the missing-file message.
    if (!std::filesystem::exists(files::kPowerFlowReport, ec)) {
        CAnalysisSteps::ShowMissing(m_ui, files::kPowerFlowReport);
        return;
    }
    // Choosing the working report itself would copy a file onto itself, so nothing is done. When
    // the chosen file does not exist yet, equivalent sets ec and returns false, and the copy goes
    // ahead; copy_file clears ec on success, so only its own failure is reported.
    if (std::filesystem::equivalent(files::kPowerFlowReport, *chosen, ec)) return;
    std::filesystem::copy_file(files::kPowerFlowReport, *chosen,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        m_ui.ShowMessage(CAnalysisSteps::kErrorTitle,
                         "Cannot copy " + std::string(files::kPowerFlowReport) + " to " + *chosen +
                             ": " + ec.message(),
                         CUserInterface::Icon::Exclamation);
}
