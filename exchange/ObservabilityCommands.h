#pragma once

#include <functional>

class CSkemtorDoc;
class CSkemtorApp;
class CUserInterface;
class CErrorReporter;

// Run observability analysis: writes the case and measurement files, runs the engine,
// clears the state estimation results and marks every branch listed in observe.out as
// unobservable (drawn red).
class CObservabilityCommands {
public:
    static constexpr int kMaxObservabilityBuses = 30;

    // `runObservability` runs the engine in the working directory (OBSERV in the program).
    CObservabilityCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                           const CErrorReporter& errors, std::function<void()> runObservability);

    void RunObservability();

private:
    CSkemtorDoc& m_doc;
    CSkemtorApp& m_app;
    CUserInterface& m_ui;
    const CErrorReporter& m_errors;
    std::function<void()> m_runObservability;
};
