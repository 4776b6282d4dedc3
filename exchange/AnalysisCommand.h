#pragma once

#include "exchange/AnalysisRun.h"

#include <functional>
#include <utility>

class CSkemtorDoc;
class CSkemtorApp;
class CUserInterface;
class CErrorReporter;

// What every analysis command works on (the document, the application state, the user,
// the error catalogue and its engine), and its run of an analysis through the one run procedure.
class CAnalysisCommand {
protected:
    // `engine` runs the analysis's engine entry point in the working directory.
    CAnalysisCommand(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                     const CErrorReporter& errors, std::function<void()> engine)
        : m_doc(doc), m_app(app), m_ui(ui), m_errors(errors), m_engine(std::move(engine)) {}

    CAnalysisRun::Outcome Run(const CAnalysisDescription& analysis) {
        return CAnalysisRun(m_doc, m_app, m_ui, m_errors).Run(analysis);
    }

    CSkemtorDoc& m_doc;
    CSkemtorApp& m_app;
    CUserInterface& m_ui;
    const CErrorReporter& m_errors;
    std::function<void()> m_engine;
};
