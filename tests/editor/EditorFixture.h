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
    // What the user types into the next bus or line dialog; nothing typed when empty.
    std::function<void(CBus&)> busAnswer;
    std::function<void(CLine&)> lineAnswer;
    // How every dialog ends: OK, or Cancel when false.
    bool confirm = true;
    // Out of line: g++ 12 at -O3 mistakes the inlined copies of the short names for
    // out-of-bounds reads.
    [[gnu::noinline]] void Opened(const char* what) { opened.emplace_back(what); }
    bool EditBus(CBus& bus) override {
        Opened("bus");
        if (busAnswer) busAnswer(bus);
        return confirm;
    }
    bool EditLine(CLine& line) override {
        Opened("line");
        if (lineAnswer) lineAnswer(line);
        return confirm;
    }
    bool EditCapacitance(CCapacitance&) override {
        Opened("capacitance");
        return confirm;
    }
    bool EditPowerFlowMeter(CPowerFlow&) override {
        Opened("power flow meter");
        return confirm;
    }
    bool EditCurrentMeter(CCurrent&) override {
        Opened("current meter");
        return confirm;
    }
    bool EditPowerInjectionMeter(CPowerInjection&) override {
        Opened("injection meter");
        return confirm;
    }
    bool EditVoltageMeter(CVoltage&) override {
        Opened("voltage meter");
        return confirm;
    }
    bool EditShort(CShort&) override {
        Opened("short");
        return confirm;
    }
    bool EditZground(CZground&) override {
        Opened("zground");
        return confirm;
    }
    bool EditGeneratorDynamics(CGenerator&) override {
        Opened("generator dynamics");
        return confirm;
    }
    bool EditGeneratorCost(CGenerator&) override {
        Opened("generator cost");
        return confirm;
    }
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
