#pragma once

#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "engine/core/PowerFlowTrace.h"
#include "exchange/PowerFlowSteps.h"
#include "tests/engine/core/CaseBuilder.h"
#include "tests/support/FileText.h"

#include <optional>
#include <string>

// Runs the engine with the record of its steps asked for, in the current directory.
namespace tarvex::test {

// pfparam.dat as the editor writes it, with the method item for Newton-Raphson.
inline std::string settings(bool newton, int maxit = 100, int iqlim = 1) {
    return format("   %d  %e %e  %d%s\n", maxit, 0.001, 0.001, iqlim, newton ? "  1" : "");
}

// Runs the engine on a case with the record asked for, and reads the record back.
inline std::optional<CPowerFlowSteps> runWithSteps(const std::string& caseText,
                                                   const std::string& parameterText) {
    writeFileText(tarvex::files::kCaseFile, caseText);
    writeFileText(tarvex::files::kPowerFlowParameters, parameterText);
    tarvex::engine::requestPowerFlowSteps(true);
    tarvex::engine::PFLINFLO();
    tarvex::engine::requestPowerFlowSteps(false);
    return CPowerFlowSteps::Read(".");
}

} // namespace tarvex::test
