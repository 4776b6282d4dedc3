/*
 * Implements the editor's element dialog requests with modal dialogs shown over a parent widget.
 * The app and document are held by reference, so both must outlive this object.
 */
#pragma once

#include "editor/ElementDialogRequests.h"

class CSkemtorApp;
class CSkemtorDoc;
class QWidget;

// Answers the diagram editor's element dialog requests by running the real modal dialogs
// (ElementDialogRunners.h) over `parent`.
class CModalElementDialogs : public CElementDialogRequests {
public:
    CModalElementDialogs(QWidget* parent, CSkemtorApp& app, CSkemtorDoc& doc)
        : m_parent(parent), m_app(app), m_doc(doc) {}

    // Only the parent can change after construction; dialogs opened after this call are shown over
    // the new widget.
    void SetParent(QWidget* parent) { m_parent = parent; }

    bool EditBus(CBus& bus) override;
    bool EditLine(CLine& line) override;
    bool EditCapacitance(CCapacitance& capacitance) override;
    bool EditPowerFlowMeter(CPowerFlow& meter) override;
    bool EditCurrentMeter(CCurrent& meter) override;
    bool EditPowerInjectionMeter(CPowerInjection& meter) override;
    bool EditVoltageMeter(CVoltage& meter) override;
    bool EditShort(CShort& fault) override;
    bool EditZground(CZground& impedance) override;
    bool EditGeneratorDynamics(CGenerator& generator) override;
    bool EditGeneratorCost(CGenerator& generator) override;

private:
    QWidget* m_parent;
    CSkemtorApp& m_app;
    CSkemtorDoc& m_doc;
};
