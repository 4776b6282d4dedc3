#pragma once

#include <functional>

class CSkemtorDoc;
class CSkemtorApp;
class CUserInterface;
class CErrorReporter;

// Run LAV estimation: writes the case, the measurements and the estimator settings,
// runs the least absolute value estimator, clears the results of the mode, brings the
// measured and estimated values (Zhat.dat) into the meters and the state (Vhat.dat)
// into the buses, and marks every meter listed in rn.dat as bad data (class 3, drawn
// red).
class CLavCommands {
public:
    static constexpr int kMaxEstimationBuses = 50; // 50 or more buses: error 101
    static constexpr int kBadDataClass = 3;

    // `runEstimator` runs the engine in the working directory (LAVEST in the program).
    CLavCommands(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                 const CErrorReporter& errors, std::function<void()> runEstimator);

    void RunLavEstimation();

private:
    CSkemtorDoc& m_doc;
    CSkemtorApp& m_app;
    CUserInterface& m_ui;
    const CErrorReporter& m_errors;
    std::function<void()> m_runEstimator;
};
