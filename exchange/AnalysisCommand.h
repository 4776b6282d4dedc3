#pragma once

#include "exchange/AnalysisRun.h"

class CSkemtorDoc;
class CSkemtorApp;
class CUserInterface;
class CErrorReporter;

// What every analysis command works on (the document, the application state, the user
// and the error catalogue), and its run of an analysis through the one run procedure.
class CAnalysisCommand {
protected:
    CAnalysisCommand(CSkemtorDoc& doc, CSkemtorApp& app, CUserInterface& ui,
                     const CErrorReporter& errors)
        : m_doc(doc), m_app(app), m_ui(ui), m_errors(errors) {}

    CAnalysisRun::Outcome Run(const CAnalysisDescription& analysis) {
        return CAnalysisRun(m_doc, m_app, m_ui, m_errors).Run(analysis);
    }

    CSkemtorDoc& m_doc;
    CSkemtorApp& m_app;
    CUserInterface& m_ui;
    const CErrorReporter& m_errors;
};
