#include "editor/DoubleClickCommand.h"

#include "editor/DiagramEditor.h"
#include "editor/ElementDialogRequests.h"
#include "exchange/UserInterface.h"
#include "model/ModeTraits.h"
#include "model/SkemtorDoc.h"
#include "model/UndoStack.h"

using GeneratorData = CModeTraits::GeneratorData;

namespace {

// Runs `edit` on every element of the array under the point.
template <class Array, class Edit> void eachHit(const Array& array, CPointL point, Edit edit) {
    for (int i = 0; i < array.Count(); ++i)
        if (array.Get(i)->HitTest(point.x, point.y)) edit(*array.Get(i));
}

} // namespace

void CDoubleClickCommand::Edited() {
    m_editor.Ui().RedrawAllViews();
}

void CDoubleClickCommand::Run(CPointL point) {
    CSkemtorDoc& doc = m_editor.Doc();
    // A dialog closed with Cancel, or with OK and nothing changed, leaves the document
    // as it was, so it must not ask to be saved.
    const bool wasModified = doc.IsModified();
    const std::string before = CUndoStack::Content(doc, m_editor.App());
    OpenDialogs(point);
    doc.SetModifiedFlag(wasModified || CUndoStack::Content(doc, m_editor.App()) != before);
}

void CDoubleClickCommand::OpenDialogs(CPointL point) {
    CSkemtorDoc& doc = m_editor.Doc();
    CElementDialogRequests& dialogs = m_editor.Dialogs();
    const CModeTraits& mode = CModeTraits::Of(m_editor.App().m_mode);

    eachHit(doc.BusArray(), point, [&](CBus& bus) {
        dialogs.EditBus(bus);
        Edited();
    });

    eachHit(doc.LineArray(), point, [&](CLine& line) {
        for (const auto& breaker : doc.BreakerArray())
            if (breaker->IsSelected() && breaker->Matches(line.m_bus1, line.m_bus2)) return;
        dialogs.EditLine(line);
        Edited();
    });
    eachHit(doc.CapacitanceArray(), point, [&](CCapacitance& e) {
        dialogs.EditCapacitance(e);
        Edited();
    });
    eachHit(doc.BreakerArray(), point, [&](CCircuitBreaker& e) {
        e.Toggle();
        Edited();
    });
    if (mode.showsMeters) {
        eachHit(doc.PowerFlowArray(), point, [&](CPowerFlow& e) {
            dialogs.EditPowerFlowMeter(e);
            Edited();
        });
        eachHit(doc.CurrentArray(), point, [&](CCurrent& e) {
            dialogs.EditCurrentMeter(e);
            Edited();
        });
        eachHit(doc.PowerInjectionArray(), point, [&](CPowerInjection& e) {
            dialogs.EditPowerInjectionMeter(e);
            Edited();
        });
        eachHit(doc.VoltageArray(), point, [&](CVoltage& e) {
            dialogs.EditVoltageMeter(e);
            Edited();
        });
    }
    if (mode.showsFaults) {
        eachHit(doc.ShortArray(), point, [&](CShort& e) {
            dialogs.EditShort(e);
            Edited();
        });
        eachHit(doc.ZgroundArray(), point, [&](CZground& e) {
            dialogs.EditZground(e);
            Edited();
        });
    }
    if (mode.ShowsGenerators()) {
        eachHit(doc.GeneratorArray(), point, [&](CGenerator& e) {
            if (mode.generatorData == GeneratorData::Dynamics)
                dialogs.EditGeneratorDynamics(e);
            else
                dialogs.EditGeneratorCost(e);
            Edited();
        });
    }
}
