/*
 * Deletes the one selected element that the current mode shows, or refuses with a message. Run
 * tries each kind in turn with DeleteSelected, then DeleteBus and DeleteLine, and stops at the
 * first kind that has a selected element. A bus or branch is checked first for elements that still
 * reference it. The m_deleted flag records whether anything was actually removed, so that Run
 * clears the status text only then.
 */
#include "editor/DeleteCommand.h"

#include "editor/DiagramEditor.h"
#include "editor/VisibleKinds.h"
#include "exchange/UserInterface.h"
#include "model/SkemtorDoc.h"

namespace {

// Returns the lowest index whose element is selected, or -1 when none is, so with several selected
// the earliest in the array is chosen.
template <class Array> int firstSelected(const Array& array) {
    for (int i = 0; i < array.Count(); ++i)
        if (array.Get(i)->IsSelected()) return i;
    return -1;
}

// True when any element of the array sits on the bus with this number; an empty array gives false.
template <class Array> bool anyOnBus(const Array& array, int bus) {
    for (int i = 0; i < array.Count(); ++i)
        if (array.Get(i)->GetBus() == bus) return true;
    return false;
}

// Matches a branch by its pair of bus numbers in either order, so an element from bus 3 to 5
// counts for a branch from 5 to 3, and so does one on any other branch between the same two buses.
template <class Array> bool anyOnBranch(const Array& array, int busA, int busB) {
    for (int i = 0; i < array.Count(); ++i) {
        const auto* element = array.Get(i);
        const int b1 = element->GetBus(1);
        const int b2 = element->GetBus(2);
        if ((b1 == busA && b2 == busB) || (b1 == busB && b2 == busA)) return true;
    }
    return false;
}

} // namespace

// Returns true as soon as a selected element is found and removed, which ends the chain in Run;
// false leaves the next kind to be tried.
template <class Array, class Remove>
bool CDeleteCommand::DeleteSelected(const Array& array, Remove remove) {
    const int index = firstSelected(array);
    if (index < 0) return false;
    remove(index);
    m_deleted = true;
    return true;
}

// Shows the refusal as an exclamation message box; nothing in the document changes.
void CDeleteCommand::Refuse(const char* text, const char* title) {
    m_editor.Ui().ShowMessage(title, text, CUserInterface::Icon::Exclamation);
}

// Returns true whenever a bus is selected, whether it is deleted, refused, or kept after the user
// declines, so Run tries no branch after it.
bool CDeleteCommand::DeleteBus() {
    CSkemtorDoc& doc = m_editor.Doc();
    const int index = firstSelected(doc.BusArray());
    if (index < 0) return false;
    const CBus& bus = *doc.GetBus(index);
    const int number = bus.m_number;
    // The checks run in a fixed order, and only the first kind found to be connected is named in
    // the message.
    if (anyOnBus(doc.CapacitanceArray(), number)) {
        Refuse("There is a capacitance connected to this bus.  This bus cannot be deleted.",
               "Warning: Connected Capacitance");
    } else if (anyOnBus(doc.ShortArray(), number)) {
        Refuse("There is a Short circuit connected to this bus.  This bus cannot be deleted.",
               "Warning: Connected Short circuit");
    } else if (anyOnBus(doc.ZgroundArray(), number)) {
        Refuse("There is an Impedance to ground connected to this bus.  This bus cannot be "
               "deleted.",
               "Warning: Connected Z ground circuit");
    } else if (anyOnBus(doc.PowerInjectionArray(), number) ||
               anyOnBus(doc.VoltageArray(), number)) {
        Refuse("There are measurements connected to this bus.  This bus cannot be deleted.",
               "Warning: Connected Measurements");
    } else if ([&] {
                   // An immediately invoked lambda that checks both ends of every line against the
                   // bus number.
                   for (const auto& line : doc.LineArray())
                       if (line->m_bus1 == number || line->m_bus2 == number) return true;
                   return false;
               }()) {
        Refuse("There are branches connected to this bus.  This bus cannot be deleted.",
               "Warning: Connected Branches");
    } else if (bus.m_type != CBus::kSlack ||
               m_editor.Ui().AskYesNo("Warning: Deleting Slack Bus",
                                      "You are deleting a slack bus.  Do you wish to continue?")) {
        // Reached only for a non-slack bus, or for a slack bus after the user answers Yes; a No
        // leaves m_deleted false.
        doc.RemoveBus(index);
        m_deleted = true;
    }
    // True even after a refusal, which counts as handling the selection.
    return true;
}

bool CDeleteCommand::DeleteLine() {
    CSkemtorDoc& doc = m_editor.Doc();
    const int index = firstSelected(doc.LineArray());
    if (index < 0) return false;
    const CLine& line = *doc.GetLine(index);
    // A branch counts as in use when any power flow meter, current meter or breaker lies on its
    // pair of buses.
    if (anyOnBranch(doc.PowerFlowArray(), line.m_bus1, line.m_bus2) ||
        anyOnBranch(doc.CurrentArray(), line.m_bus1, line.m_bus2) ||
        anyOnBranch(doc.BreakerArray(), line.m_bus1, line.m_bus2)) {
        Refuse("There are measurements connected to this branch.  This branch cannot be deleted.",
               "Warning: Connected Measurements");
    } else {
        doc.RemoveLine(index);
        m_deleted = true;
    }
    return true;
}

// The kinds are tried in a fixed order: capacitances, faults, breakers, generators, meters, then
// buses and lines. The first selected element found in that order is the one deleted.
void CDeleteCommand::Run() {
    using namespace tarvex::editing;
    CSkemtorDoc& doc = m_editor.Doc();
    const CSkemtorApp::Mode mode = m_editor.App().m_mode;
    // Only what the mode shows: an element selected in another mode and hidden since
    // cannot be deleted unseen.
    const bool faults = ShowsFaults(mode);
    const bool generators = ShowsGenerators(mode);
    const bool meters = ShowsMeters(mode);
    // Short-circuit evaluation makes this chain stop at the first true result. Faults, generators
    // and meters are skipped when the mode hides them, while capacitances, breakers, buses and
    // lines are always tried.
    DeleteSelected(doc.CapacitanceArray(), [&](int i) { doc.RemoveCapacitance(i); }) ||
        (faults && DeleteSelected(doc.ShortArray(), [&](int i) { doc.RemoveShort(i); })) ||
        (faults && DeleteSelected(doc.ZgroundArray(), [&](int i) { doc.RemoveZground(i); })) ||
        DeleteSelected(doc.BreakerArray(), [&](int i) { doc.RemoveBreaker(i); }) ||
        (generators &&
         DeleteSelected(doc.GeneratorArray(), [&](int i) { doc.RemoveGenerator(i); })) ||
        (meters && DeleteSelected(doc.PowerFlowArray(), [&](int i) { doc.RemovePowerFlow(i); })) ||
        (meters && DeleteSelected(doc.CurrentArray(), [&](int i) { doc.RemoveCurrent(i); })) ||
        (meters &&
         DeleteSelected(doc.PowerInjectionArray(), [&](int i) { doc.RemovePowerInjection(i); })) ||
        (meters && DeleteSelected(doc.VoltageArray(), [&](int i) { doc.RemoveVoltage(i); })) ||
        DeleteBus() || DeleteLine();
    // The status text is cleared only when something was removed; the views are redrawn after a
    // refusal as well.
    if (m_deleted) m_editor.App().m_statusText.clear();
    m_editor.Ui().RedrawAllViews();
}
