// OBSERV: reads the network and the meter locations, runs the analysis and writes
// observe.out. The tables live in one module for the life of the process and are reset
// by every run.
#include "engine/estimation/Observability.h"

#include "engine/core/EngineFile.h"
#include "engine/core/EngineLogStream.h"
#include "engine/core/ExchangeFiles.h"
#include "engine/core/Record.h"
#include "engine/estimation/EstimationNetwork.h"
#include "engine/estimation/LEcuyerGenerator.h"
#include "engine/estimation/MeasurementFile.h"
#include "engine/estimation/ObservabilityAnalysis.h"

namespace tarvex::engine {

namespace {

// The estimators' shared generator as the analysis's source of random entries.
class SharedGenerator : public CUniformSource {
public:
    double uniform() override { return estimationRandomGenerator().uniform(); }
};

struct ObservabilityModule {
    EstimationNetwork estimation;
    MeasurementSet set;
    ObservabilityNetwork net;
    CObservability analysis;
    EngineFile log, result;
};

ObservabilityModule& observabilityModule() {
    static ObservabilityModule module;
    return module;
}

void writeStatus(EngineFile& file, int code) {
    Record record;
    record.item(static_cast<long long>(code));
    file.write(record);
}

// The meters of the file in the analysis's groups, by internal bus. A flow or current
// with a bus that has no bus card is logged like a branch that is not in the list.
int collectMeters(ObservabilityModule& m, std::ostream& log) {
    ObservabilityNetwork& net = m.net;
    net.NV = net.NPI = net.NQI = net.NPF = net.NQF = net.NI = 0;
    for (int k = 1; k <= m.set.count; ++k) {
        const Measurement& meter = m.set.items[k];
        switch (addObservabilityMeter(net, m.estimation, meter)) {
        case ObservabilityMeterAdded::Added:
        case ObservabilityMeterAdded::NotTaken:
            break;
        case ObservabilityMeterAdded::GroupFull:
            log << " ERROR: MORE THAN " << kObsMaxMeasurements << " METERS OF ONE KIND\n";
            return kObsMeasurementsUnreadable;
        case ObservabilityMeterAdded::BranchMissing:
            log << "  Error in subroutine ORDER/SEARCH: \n";
            log << "  BRANCH " << meter.from << "-" << meter.to
                << " IS NOT IN THE BRANCH LIST  !\n";
            log << " LINE SEARCH FAILED IN PREP\n";
            return CObservability::kNoBranchStatus;
        }
    }
    return 0;
}

int analyse(ObservabilityModule& m) {
    // The case reader opens and writes ERROR.LOG itself, before this run's own lines.
    if (!readEstimationNetwork(m.estimation)) return kObsCaseUnreadable;
    m.log.open(files::kErrorLog);
    EngineLogStream log(m.log);
    // Measurement values and deviations play no part in the analysis.
    if (readMeasurementFile(files::kMeasurements, m.set, m.log, DeviationCheck::Ignored) !=
        MeasurementReadResult::Ok)
        return kObsMeasurementsUnreadable;
    setObservabilityBranches(m.net, m.estimation);
    if (const int code = collectMeters(m, log); code != 0) return code;
    SharedGenerator random;
    return m.analysis.run(m.net, random, log);
}

} // namespace

void OBSERV() {
    ObservabilityModule& m = observabilityModule();
    m.set.clear();
    m.net = ObservabilityNetwork{};
    m.estimation.NB = m.estimation.NBR = 0;
    m.result.open(files::kObservability);
    const int code = analyse(m);
    writeStatus(m.result, code);
    if (code == 0) {
        for (int l = 1; l <= m.net.NBR; ++l) {
            if (!m.analysis.branchUnobservable(l)) continue;
            Record record;
            record.item(static_cast<long long>(m.net.EXTNUM[m.net.FROMB[l]]));
            record.item(static_cast<long long>(m.net.EXTNUM[m.net.TOB[l]]));
            m.result.write(record);
        }
        m.result.writeEmpty();
    }
    m.result.close();
    m.log.close();
}

} // namespace tarvex::engine
