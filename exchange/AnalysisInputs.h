#pragma once

#include "exchange/AnalysisDescription.h"

#include <vector>

class CSkemtorDoc;
class CSkemtorApp;

// The input files the analyses share, each with its writer, for their descriptions.
class CAnalysisInputs {
public:
    // pfinput.dat: the network as a power flow case (refused when a value does not fit).
    static CAnalysisInput CaseFile(CSkemtorDoc& doc, const CSkemtorApp& app);
    // pfparam.dat: the power flow settings.
    static CAnalysisInput PowerFlowParameters(const CSkemtorApp& app);
    // measure.dat: the meters.
    static CAnalysisInput Measurements(const CSkemtorDoc& doc);
    // The three files of both state estimators: case, measurements, parameter.dat.
    static std::vector<CAnalysisInput> Estimation(CSkemtorDoc& doc, const CSkemtorApp& app);
};
