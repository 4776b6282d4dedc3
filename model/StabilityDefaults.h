#pragma once

class CSkemtorApp;
class CSkemtorDoc;

// The transient stability settings a first run starts from, as a teaching lab sets them:
// a step of 1 ms over 2 s, a Newton tolerance of 0.0001, and a three-phase fault at the
// first generator's bus from 0 s, cleared at 0.1 s. The program and tarvex-engine start
// from these; values kept in tvx.ini replace the times and the tolerance.
class CStabilityDefaults {
public:
    static constexpr double kTolerance = 0.0001;
    static constexpr double kTimeStep = 0.001;
    static constexpr double kSimulationTime = 2.0;
    static constexpr double kFaultStartTime = 0.0;
    static constexpr double kFaultClearTime = 0.1;

    // The first generator's bus; bus 1 in a case without generators.
    static int FaultBus(const CSkemtorDoc& doc);
    // Sets a fault at FaultBus(doc) (a bus fault; the line end stays as it is).
    static void ChooseFault(CSkemtorApp& app, const CSkemtorDoc& doc);
    // Sets the plot variables to the generators' buses, in the generators' order, each
    // once ("Bus N").
    static void PlotGeneratorBuses(CSkemtorApp& app, const CSkemtorDoc& doc);
    // Makes the choices fit a document with buses: plot variables that are none or name
    // a bus the document lacks become the generators' buses, and a faulted bus (or line
    // end) it lacks becomes the default fault. A document without buses changes nothing.
    static void FitToDocument(CSkemtorApp& app, const CSkemtorDoc& doc);
};
