#include "editor/DoubleClickCommand.h"

#include "editor/DiagramEditor.h"
#include "editor/ElementDialogRequests.h"
#include "editor/VisibleKinds.h"
#include "exchange/UserInterface.h"
#include "model/SkemtorDoc.h"

using Mode = CSkemtorApp::Mode;

namespace {

// Runs `edit` on the element of the array drawn last under the point, the one on top,
// as a click selects it. False when none is hit.
template <class Array, class Edit> bool editTop(const Array& array, CPointL point, Edit edit) {
    for (int i = array.Count() - 1; i >= 0; --i)
        if (array.Get(i)->HitTest(point.x, point.y)) {
            edit(*array.Get(i));
            return true;
        }
    return false;
}

} // namespace

void CDoubleClickCommand::Edited() {
    m_editor.Ui().RedrawAllViews();
}

// The editor takes a checkpoint before and after: a dialog closed with Cancel, or with
// OK and nothing changed, is no step and leaves the modified flag as it was.
void CDoubleClickCommand::Run(CPointL point) {
    using namespace tarvex::editing;
    CSkemtorDoc& doc = m_editor.Doc();
    CElementDialogRequests& dialogs = m_editor.Dialogs();
    const Mode mode = m_editor.App().m_mode;
    const auto edited = [this](auto open) {
        return [this, open](auto& element) {
            open(element);
            Edited();
        };
    };

    // The kinds in the order a click tries them (the reverse of the drawing order), so
    // only the element a click would select opens its dialog: a meter on a branch, not
    // the branch too; a bus where a line ends, not the line.
    (ShowsGenerators(mode) && editTop(doc.GeneratorArray(), point, edited([&](CGenerator& e) {
                                          if (mode == Mode::TransientStability)
                                              dialogs.EditGeneratorDynamics(e);
                                          else
                                              dialogs.EditGeneratorCost(e);
                                      }))) ||
        (ShowsFaults(mode) &&
         (editTop(doc.ZgroundArray(), point,
                  edited([&](CZground& e) { dialogs.EditZground(e); })) ||
          editTop(doc.ShortArray(), point, edited([&](CShort& e) { dialogs.EditShort(e); })))) ||
        (ShowsMeters(mode) &&
         (editTop(doc.VoltageArray(), point,
                  edited([&](CVoltage& e) { dialogs.EditVoltageMeter(e); })) ||
          editTop(doc.PowerInjectionArray(), point,
                  edited([&](CPowerInjection& e) { dialogs.EditPowerInjectionMeter(e); })) ||
          editTop(doc.CurrentArray(), point,
                  edited([&](CCurrent& e) { dialogs.EditCurrentMeter(e); })) ||
          editTop(doc.PowerFlowArray(), point,
                  edited([&](CPowerFlow& e) { dialogs.EditPowerFlowMeter(e); })))) ||
        editTop(doc.BreakerArray(), point, edited([](CCircuitBreaker& e) { e.Toggle(); })) ||
        editTop(doc.CapacitanceArray(), point,
                edited([&](CCapacitance& e) { dialogs.EditCapacitance(e); })) ||
        editTop(doc.BusArray(), point, edited([&](CBus& bus) { dialogs.EditBus(bus); })) ||
        editTop(doc.LineArray(), point, [&](CLine& line) {
            for (const auto& breaker : doc.BreakerArray())
                if (breaker->IsSelected() && breaker->Matches(line.m_bus1, line.m_bus2)) return;
            dialogs.EditLine(line);
            Edited();
        });
}
