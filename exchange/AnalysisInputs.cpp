/*
 * Builds the input entries that the analyses share, each pairing an exchange file name with a
 * lambda that writes the file when the run procedure reaches it. The lambdas capture the document
 * and application by reference, so both must outlive every description that holds these entries.
 */
#include "exchange/AnalysisInputs.h"

#include "engine/core/ExchangeFiles.h"
#include "exchange/CaseFileWriter.h"
#include "exchange/MeasurementFileWriter.h"

namespace files = tarvex::files;

CAnalysisInput CAnalysisInputs::CaseFile(CSkemtorDoc& doc, const CSkemtorApp& app) {
    return {files::kCaseFile,
            [&doc, &app] { return CCaseFileWriter::WriteCaseFile(doc, app, files::kCaseFile); }};
}

CAnalysisInput CAnalysisInputs::PowerFlowParameters(const CSkemtorApp& app) {
    return {files::kPowerFlowParameters, [&app] {
                // The parameter writer returns only a bool, so Written turns it into a Result. The
                // case file writer's own Result is returned unchanged, so a refusal with its
                // message can reach ShowRefusal.
                return CAnalysisInput::Written(
                    CCaseFileWriter::WritePowerFlowParameters(app, files::kPowerFlowParameters));
            }};
}

CAnalysisInput CAnalysisInputs::Measurements(const CSkemtorDoc& doc) {
    return {files::kMeasurements, [&doc] {
                return CAnalysisInput::Written(
                    CMeasurementFileWriter::WriteMeasurementFile(doc, files::kMeasurements));
            }};
}

// The order matters: the run writes inputs in list order and stops at the first failure, so a case
// file that fails leaves the later two files unwritten.
std::vector<CAnalysisInput> CAnalysisInputs::Estimation(CSkemtorDoc& doc, const CSkemtorApp& app) {
    return {CaseFile(doc, app),
            Measurements(doc),
            {files::kEstimatorParameters, [&app] {
                 return CAnalysisInput::Written(CMeasurementFileWriter::WriteEstimatorParameters(
                     app, files::kEstimatorParameters));
             }}};
}
