#include "exchange/ShortCircuitCommands.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/AnalysisRun.h"
#include "exchange/AnalysisVerdict.h"
#include "exchange/ResultFile.h"
#include "exchange/ShortCircuitFileWriter.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

namespace files = tarvex::files;

CShortCircuitCommands::CShortCircuitCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                                             const CErrorReporter& errors,
                                             std::function<void()> runShortCircuit)
    : CAnalysisCommand(doc, app, ui, errors, std::move(runShortCircuit)) {}

void CShortCircuitCommands::RunShortCircuit() {
    CAnalysisDescription d;
    d.inputs = {{files::kShortCircuitInput, [this] {
                     return CAnalysisInput::Written(CShortCircuitFileWriter::WriteShortCircuitFile(
                         m_doc, files::kShortCircuitInput));
                 }}};
    d.engine = m_engine;
    d.staleOutputs = {files::kShortCircuitBuses, files::kShortCircuitLines,
                      files::kShortCircuitFaults};
    d.statusFile = files::kShortCircuitBuses;
    d.requiredOnSuccess = {files::kShortCircuitLines};
    d.import = [this](CResultFile& buses) {
        ReadBusResults(buses);
        CResultFile lines(files::kShortCircuitLines);
        ReadBranchResults(lines);
    };
    d.resultState = CSkemtorApp::kShortCircuitResults;
    d.verdict = [] { return CAnalysisVerdict::ReadShortCircuit(files::kShortCircuitBuses); };
    Run(d);
}

void CShortCircuitCommands::ReadBusResults(CResultFile& file) {
    CResultFile::FaultBusRow row;
    while (file.ReadFaultBusRow(row))
        for (const auto& bus : m_doc.BusArray())
            if (bus->m_number == row.bus)
                bus->SetShortCircuitResult(row.current, row.currentAngle, row.voltage,
                                           row.voltageAngle);
}

void CShortCircuitCommands::ReadBranchResults(CResultFile& file) {
    // The solver writes one row per branch in array order: the row in a branch's place
    // goes to that branch when it joins the row's buses, so parallel branches each show
    // their own current. A row out of place goes to every branch between its buses;
    // both ends share one stored current, so a later row for the other direction
    // replaces the value shown for the first.
    auto apply = [](CLine& line, const CResultFile::FaultBranchRow& row) {
        if (line.m_bus1 == row.from && line.m_bus2 == row.to)
            line.SetShortCircuitResult(row.current, row.angle, 1);
        if (line.m_bus1 == row.to && line.m_bus2 == row.from)
            line.SetShortCircuitResult(row.current, row.angle, 2);
    };
    CResultFile::FaultBranchRow row;
    for (int k = 0; file.ReadFaultBranchRow(row); ++k) {
        CLine* own = k < m_doc.GetLineCount() ? m_doc.GetLine(k) : nullptr;
        if (own != nullptr && ((own->m_bus1 == row.from && own->m_bus2 == row.to) ||
                               (own->m_bus1 == row.to && own->m_bus2 == row.from))) {
            apply(*own, row);
            continue;
        }
        for (const auto& line : m_doc.LineArray()) apply(*line, row);
    }
}
