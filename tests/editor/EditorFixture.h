#pragma once

#include "editor/DiagramEditor.h"
#include "editor/EditorHost.h"
#include "editor/ElementDialogRequests.h"
#include "model/SkemtorDoc.h"
#include "tests/exchange/FakeUserInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvex::test {

// Records which dialogs the editor opened, in order, and lets a test change the element
// as a user confirming the dialog would.
class FakeDialogs : public CElementDialogRequests {
public:
    std::vector<std::string> opened;
    // What the user types into the next bus or line dialog before OK; nothing (as
    // Cancel) when empty.
    std::function<void(CBus&)> busAnswer;
    std::function<void(CLine&)> lineAnswer;
    // Out of line: g++ 12 at -O3 mistakes the inlined copies of the short names for
    // out-of-bounds reads.
    [[gnu::noinline]] void Opened(const char* what) { opened.emplace_back(what); }
    void EditBus(CBus& bus) override {
        Opened("bus");
        if (busAnswer) busAnswer(bus);
    }
    void EditLine(CLine& line) override {
        Opened("line");
        if (lineAnswer) lineAnswer(line);
    }
    void EditCapacitance(CCapacitance&) override { Opened("capacitance"); }
    void EditPowerFlowMeter(CPowerFlow&) override { Opened("power flow meter"); }
    void EditCurrentMeter(CCurrent&) override { Opened("current meter"); }
    void EditPowerInjectionMeter(CPowerInjection&) override { Opened("injection meter"); }
    void EditVoltageMeter(CVoltage&) override { Opened("voltage meter"); }
    void EditShort(CShort&) override { Opened("short"); }
    void EditZground(CZground&) override { Opened("zground"); }
    void EditGeneratorDynamics(CGenerator&) override { Opened("generator dynamics"); }
    void EditGeneratorCost(CGenerator&) override { Opened("generator cost"); }
};

class FakeHost : public CEditorHost {
public:
    int resizes = 0;
    bool cursorHidden = false;
    bool captured = false;
    int ghostChanges = 0;

    void CanvasResized() override { ++resizes; }
    void SetCursorHidden(bool hidden) override { cursorHidden = hidden; }
    void SetMouseCaptured(bool on) override { captured = on; }
    void GhostChanged() override { ++ghostChanges; }
};

// An editor on an empty document, with helpers that act as the user would.
class EditorFixture : public ::testing::Test {
protected:
    CSkemtorDoc doc;
    CSkemtorApp app;
    FakeUserInterface ui;
    FakeDialogs dialogs;
    FakeHost host;
    CDiagramEditor editor{doc, app, ui, dialogs, host};

    void Click(CSkemtorApp::Tool tool, int x, int y) {
        app.m_tool = tool;
        editor.LeftButtonDown({x, y});
    }
    // A horizontal bus whose bar spans x in [x - 70, x] and y in [y, y + 10].
    CBus& AddBus(int x, int y) {
        Click(CSkemtorApp::Tool::HorizontalBus, x, y);
        return *doc.GetBus(doc.GetBusCount() - 1);
    }
    // A straight line from a point on one bus to a point on the other.
    CLine& AddLine(CPointL from, CPointL to) {
        Click(CSkemtorApp::Tool::Line, from.x, from.y);
        Click(CSkemtorApp::Tool::Line, to.x, to.y);
        return *doc.GetLine(doc.GetLineCount() - 1);
    }
};

} // namespace tarvex::test
