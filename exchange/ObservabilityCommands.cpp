/*
 * Runs the observability analysis by filling one CAnalysisDescription and passing it to the shared
 * Run. The description names the case and measurement inputs, the engine, observe.out as the stale
 * output and status file, the verdict reader, and the result state. A network check runs
 * COpenBreakerMeters::Check on the document first. The import then reads the bus pairs that follow
 * the status and marks the matching lines unobservable.
 */
#include "exchange/ObservabilityCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/estimation/EstimationLimits.h"
#include "exchange/AnalysisInputs.h"
#include "exchange/AnalysisRun.h"
#include "exchange/AnalysisVerdict.h"
#include "exchange/OpenBreakerMeters.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/ResultFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

namespace files = tarvex::files;

CObservabilityCommands::CObservabilityCommands(CSkemtorDoc& doc, CSkemtorApp& app,
                                               CUserInterface& ui, const CErrorReporter& errors,
                                               std::function<void()> runObservability)
    : CAnalysisCommand(doc, app, ui, errors, std::move(runObservability)) {}

void CObservabilityCommands::RunObservability() {
    CAnalysisDescription d;
    // This many buses or more: error 101.
    d.maxBuses = tarvex::engine::kObservabilityMaxBuses + 1;
    d.tooManyBusesCode = CPowerFlowCommands::kTooManyBuses;
    // Yields COpenBreakerMeters::kCode when a current meter sits on a branch with an open breaker,
    // else 0.
    d.networkCheck = [this] { return COpenBreakerMeters::Check(m_doc); };
    d.inputs = {CAnalysisInputs::CaseFile(m_doc, m_app), CAnalysisInputs::Measurements(m_doc)};
    d.engine = m_engine;
    d.staleOutputs = {files::kObservability};
    d.statusFile = files::kObservability;
    // After the status: the pairs of the unobservable branches, drawn red.
    d.import = [this](CResultFile& result) {
        int from = 0, to = 0;
        // Pairs are read until a read fails, so a trailing lone number is dropped. A line matches
        // only in the stored order (from as m_bus1, to as m_bus2), and every parallel line with
        // that order is marked.
        while (result.ReadInt(from) && result.ReadInt(to))
            for (const auto& line : m_doc.LineArray())
                if (line->m_bus1 == from && line->m_bus2 == to) line->SetObservable(0);
    };
    d.resultState = CSkemtorApp::kObservabilityResults;
    d.verdict = [] { return CAnalysisVerdict::ReadObservability(files::kObservability); };
    Run(d);
}
