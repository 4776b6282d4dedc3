/*
 * Tests of the main window's menu bar: the order of the top-level menus, the fixed items of the
 * static menus, which Edit items start grayed, and how Analysis, Measurement and Options are
 * rebuilt for the mode held in state(). Each test reads a menu through the fixture's menuTexts or
 * menuActions helpers, which list a separator as "---", as the expected lists show. Mode and
 * result state are written straight into state() before a menu is read, so no command has to run
 * first. The last test opens every menu in every mode and checks that no two reachable items share
 * a mnemonic letter.
 */
#include "tests/app/ProgramFixture.h"

#include <QMenuBar>

namespace {

using tarvex::test::ProgramFixture;
using Mode = CSkemtorApp::Mode;
using Menu = CMenuLayout::MenuIndex;

// All setup comes from ProgramFixture; the subclass only gives these tests their suite name.
class MenuBarTest : public ProgramFixture {};

TEST_F(MenuBarTest, TopLevelMenusInOrder) {
    QStringList titles;
    // Each top-level menu sits in the bar as an action whose text is the menu title, so the titles
    // come out in bar order.
    for (QAction* menu : frame().menuBar()->actions()) titles << menu->text();
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "&Mode", "E&lement", "Mea&surement",
                                   "&Analysis", "&Options", "&Help"}));
}

TEST_F(MenuBarTest, StaticMenusHoldTheirItemsInOrder) {
    // Each item text holds its shortcut after a tab, so changing either the label or the
    // accelerator fails this comparison.
    EXPECT_EQ(menuTexts(Menu::kFile), QStringList({"&New	Ctrl+N",
                                                   "&Open...	Ctrl+O",
                                                   "Open Examp&le...",
                                                   "&Save	Ctrl+S",
                                                   "Save &As...",
                                                   "---",
                                                   "Import &Case...",
                                                   "Create &IEEE Data File",
                                                   "Create &Measurement File",
                                                   "---",
                                                   "&Print...	Ctrl+P",
                                                   "Print Pre&view",
                                                   "P&rint Setup...",
                                                   "&Export Diagram...",
                                                   "Export Res&ults...",
                                                   "Expor&t Report...",
                                                   "Print Report...",
                                                   "---",
                                                   "Recent File",
                                                   "---",
                                                   "E&xit"}));
    EXPECT_EQ(menuTexts(Menu::kEdit),
              QStringList({"&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z", "---", "Cu&t\tCtrl+X",
                           "&Copy\tCtrl+C", "&Paste\tCtrl+V"}));
    EXPECT_EQ(menuTexts(Menu::kView),
              QStringList({"&Toolbar", "&Status Bar", "Results Ta&ble", "---", "Zoom &In\tCtrl++",
                           "Zoom &Out\tCtrl+-", "&Fit to Window\tCtrl+0", "---", "Flow &Arrows",
                           "&Moving Arrows", "&Loading Colours", "&Voltage Colours",
                           "&Price Colours", "&Result Tooltips"}));
    EXPECT_EQ(menuTexts(Menu::kMode),
              QStringList({"&Network Edit", "&Power Flow", "&State Estimation", "---",
                           "Short &Circuit", "&Transient Stability", "&Optimal Power Flow"}));
    EXPECT_EQ(menuTexts(Menu::kElement),
              QStringList({"&Pointer", "---", "&Bus", "&Line", "&Capacitor", "&Generator"}));
    // Position 2 is Bus, counting the separator at 1; it opens a submenu whose first two items are
    // the two orientations.
    QMenu* bus = menuActions(Menu::kElement).at(2)->menu();
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->actions().at(0)->text(), "&Horizontal");
    EXPECT_EQ(bus->actions().at(1)->text(), "&Vertical");
    EXPECT_EQ(menuTexts(Menu::kHelp), QStringList({"About Tarvex..", "&Help Topics"}));
}

// Cut, copy and paste are never handled; undo and redo wait for something to undo.
TEST_F(MenuBarTest, EditItemsAreGrayedInAFreshProgram) {
    // Separators are skipped so that only command items are checked.
    for (QAction* item : menuActions(Menu::kEdit)) {
        if (item->isSeparator()) continue;
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    }
    // The catalogue entry of each of these commands has no run handler, so nothing would happen
    // even if the item were enabled.
    for (CommandId id : {CommandId::EditCut, CommandId::EditCopy, CommandId::EditPaste})
        EXPECT_FALSE(program->Commands().Find(id)->run);
    // Nor do their other accelerators reach anything.
    EXPECT_EQ(action(CommandId::EditPaste)->shortcuts().size(), 2);
    // Paste carries Shift+Insert as a second key sequence on the same grayed action, so that key
    // is disabled along with Ctrl+V.
    EXPECT_EQ(action(CommandId::EditPaste)->shortcuts().at(1),
              QKeySequence(Qt::SHIFT | Qt::Key_Insert));
}

// One row of the parameterised table: a mode and the items expected in its three mode-dependent
// menus.
struct ModeMenus {
    Mode mode;
    QStringList analysis, measurement, options;
};

class ModeMenuTest : public ProgramFixture, public ::testing::WithParamInterface<ModeMenus> {};

TEST_P(ModeMenuTest, MenusAreRebuiltForTheModeBeforeTheyOpen) {
    const ModeMenus& expected = GetParam();
    // Visit another mode first, so leftovers of its items would show.
    state().m_mode = Mode::StateEstimation;
    menuTexts(Menu::kAnalysis);
    menuTexts(Menu::kMeasurement);
    menuTexts(Menu::kOptions);
    state().m_mode = expected.mode;
    EXPECT_EQ(menuTexts(Menu::kAnalysis), expected.analysis);
    EXPECT_EQ(menuTexts(Menu::kMeasurement), expected.measurement);
    EXPECT_EQ(menuTexts(Menu::kOptions), expected.options);
}

// Every mode but state estimation expects this single placeholder in the Measurement menu.
const QStringList kNoMeasurements{"No Measurements Available"};

// One test instance per mode; the state estimation row also checks that rebuilding into the mode
// just visited adds no duplicates.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, ModeMenuTest,
    ::testing::Values(
        ModeMenus{Mode::NetworkEdit,
                  {"No Analysis Available", "---", "&Clear Results"},
                  kNoMeasurements,
                  {"Program &Settings", "&Work Folder..."}},
        ModeMenus{Mode::PowerFlow,
                  {"Run &Power Flow Analysis", "Step &Through Power Flow",
                   "Save Power Flow &Report", "---", "&Clear Results"},
                  kNoMeasurements,
                  {"Program &Settings", "&Work Folder..."}},
        ModeMenus{Mode::StateEstimation,
                  {"Run &Observability Analysis", "Run &WLS Estimation", "Run &LAV Estimation",
                   "Run &Meter Placement", "Set Meter Co&st", "Add &Gross Error...",
                   "&Eliminate Bad Data", "WLS and LAV Side &by Side", "---", "&Clear Results"},
                  {"Power &Flow", "Power &Injection", "&Voltage", "---",
                   "&Use Power Flow Analysis Results"},
                  {"Program &Settings", "&Delete All Measurements", "&Work Folder..."}},
        ModeMenus{Mode::ShortCircuit,
                  {"Run &Short Circuit Analysis", "---", "&Clear Results"},
                  kNoMeasurements,
                  {"Program &Settings", "&Work Folder..."}},
        ModeMenus{Mode::TransientStability,
                  {"Plot Options", "Run &Transient Stability Analysis",
                   "&Find Critical Clearing Time", "&Equal-Area Picture",
                   "Equal-Area Picture Against the &Slack Bus", "---", "&Clear Results"},
                  kNoMeasurements,
                  {"Program &Settings", "&Work Folder..."}},
        ModeMenus{Mode::OptimalPowerFlow,
                  {"Run &Optimal Power Flow", "Show &Dispatch", "---", "&Clear Results"},
                  kNoMeasurements,
                  {"Program &Settings", "&Work Folder..."}}));

// The losses appear under Run once there are results, so Run never moves.
TEST_F(MenuBarTest, RunKeepsItsPlaceWhenTheLossesAppear) {
    // Power flow mode with no results yet, so the losses item must not be there.
    state().m_mode = Mode::PowerFlow;
    const QStringList without = menuTexts(Menu::kAnalysis);
    ASSERT_FALSE(without.isEmpty());
    EXPECT_EQ(without.first(), "Run &Power Flow Analysis");
    EXPECT_FALSE(without.contains("Display Power Flow &Losses"));

    // The result state is set directly, with no run, because the menu reads only that flag.
    state().m_resultState = CSkemtorApp::kPowerFlowResults;
    const QStringList withResults = menuTexts(Menu::kAnalysis);
    ASSERT_GE(withResults.size(), 2);
    EXPECT_EQ(withResults.at(0), "Run &Power Flow Analysis");
    EXPECT_EQ(withResults.at(1), "Display Power Flow &Losses");
    // The count catches a second insertion within the same rebuild, and the next comparison
    // catches one on a later opening.
    EXPECT_EQ(withResults.count("Display Power Flow &Losses"), 1);
    // Opening the menu again does not add it twice.
    EXPECT_EQ(menuTexts(Menu::kAnalysis), withResults);

    // WLS results are a different result state, so the losses item goes and the menu returns
    // exactly to the list it had without results.
    state().m_resultState = CSkemtorApp::kWlsResults;
    EXPECT_EQ(menuTexts(Menu::kAnalysis), without);
}

TEST_F(MenuBarTest, PlaceholdersAreGrayedWithTheirPrompts) {
    state().m_mode = Mode::NetworkEdit;
    QAction* noAnalysis = menuActions(Menu::kAnalysis).at(0);
    QAction* noMeasurements = menuActions(Menu::kMeasurement).at(0);
    EXPECT_FALSE(noAnalysis->isEnabled());
    EXPECT_FALSE(noMeasurements->isEnabled());
    EXPECT_EQ(noAnalysis->statusTip(), "No Analysis Is Available - Select a Network Mode");
    EXPECT_EQ(noMeasurements->statusTip(), "There Are No Measurements Currently Available");
    // A placeholder is grayed but still carries a numeric id in its data, like every other item.
    EXPECT_EQ(noAnalysis->data().toInt(), 32808);
    EXPECT_EQ(noMeasurements->data().toInt(), 32784);
}

// Positions count separators: in state estimation the Analysis separator is at 8, so Clear Results
// is at 9, and Use Power Flow Analysis Results is at 4 in Measurement, after the separator at 3.
TEST_F(MenuBarTest, EveryItemCarriesItsNumericId) {
    struct Expected {
        Menu menu;
        int position;
        int id;
    };
    // State estimation is the only mode whose Measurement and Options menus have the items listed
    // here.
    state().m_mode = Mode::StateEstimation;
    const Expected items[] = {
        {Menu::kMode, 0, 32793},        {Menu::kMode, 1, 32794},
        {Menu::kMode, 2, 32798},        {Menu::kElement, 0, 32774},
        {Menu::kElement, 3, 32777},     {Menu::kElement, 4, 32807},
        {Menu::kElement, 5, 32782},     {Menu::kAnalysis, 0, 32809},
        {Menu::kAnalysis, 1, 32810},    {Menu::kAnalysis, 2, 32811},
        {Menu::kAnalysis, 3, 32821},    {Menu::kAnalysis, 4, 32785},
        {Menu::kAnalysis, 5, 33262},    {Menu::kAnalysis, 6, 33260},
        {Menu::kAnalysis, 7, 33261},    {Menu::kAnalysis, 9, 32806},
        {Menu::kMeasurement, 0, 32779}, {Menu::kMeasurement, 1, 32780},
        {Menu::kMeasurement, 2, 32781}, {Menu::kMeasurement, 4, 32783},
        {Menu::kOptions, 0, 32812},     {Menu::kOptions, 1, 32813},
        {Menu::kHelp, 0, 57664},        {Menu::kHelp, 1, 57670},
    };
    for (const Expected& item : items) {
        const QList<QAction*> actions = menuActions(item.menu);
        // The assert stops this test before at() could read past the end of a shorter menu.
        ASSERT_LT(item.position, actions.size());
        EXPECT_EQ(actions.at(item.position)->data().toInt(), item.id)
            << "menu " << item.menu << " position " << item.position;
    }
}

TEST_F(MenuBarTest, StepThroughPowerFlowFollowsRunInPowerFlowMode) {
    state().m_mode = Mode::PowerFlow;
    const QList<QAction*> actions = menuActions(Menu::kAnalysis);
    ASSERT_GE(actions.size(), 2);
    // In power flow mode Run comes first and Step Through second.
    EXPECT_EQ(actions.at(0)->data().toInt(), 32803);
    EXPECT_EQ(actions.at(1)->data().toInt(), 33320);
    // Enabled states are recomputed by Commands().Update(), not by the mode change itself, so the
    // test calls it after each change.
    program->Commands().Update();
    EXPECT_TRUE(actions.at(1)->isEnabled());
    state().m_mode = Mode::StateEstimation;
    program->Commands().Update();
    // After the switch to state estimation the same command is grayed even though its menu was
    // never rebuilt.
    EXPECT_FALSE(action(CommandId::StepThroughPowerFlow)->isEnabled());
}

TEST_F(MenuBarTest, ModePromptsAreTheStatusTips) {
    // Only these five mode commands have their status tips checked.
    EXPECT_EQ(action(CommandId::ModeNetworkEdit)->statusTip(), "Place TVX in Edit Mode");
    EXPECT_EQ(action(CommandId::ModePowerFlow)->statusTip(),
              "Place TVX in Power Flow Analysis Mode");
    EXPECT_EQ(action(CommandId::ModeStateEstimation)->statusTip(),
              "Place TVX in State Estimation Mode");
    EXPECT_EQ(action(CommandId::ModeTransientStability)->statusTip(),
              "Place TVX in Transient Stability Analysis Mode");
    EXPECT_EQ(action(CommandId::ModeOptimalPowerFlow)->statusTip(),
              "Place TVX in Optimal Power Flow Mode");
}

} // namespace

namespace {

// The letter after "&" of each item of a menu, in lower case; none for an item without.
QChar mnemonic(const QString& text) {
    // The loop stops one short of the end, so a trailing "&" has no letter to read; for "E&xit" it
    // returns 'x'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text.at(i) == QLatin1Char('&')) {
            // "&&" stands for a literal ampersand: the extra ++i steps over the second one, so
            // "A&&B" yields no letter.
            if (text.at(i + 1) != QLatin1Char('&')) return text.at(i + 1).toLower();
            ++i;
        }
    // An item without a mnemonic gives a null QChar.
    return {};
}

// Alt and a letter reaches one item of an open menu, in every mode.
TEST_F(MenuBarTest, NoMenuGivesOneLetterToTwoItems) {
    // All six modes are visited, since the contents of the mode-dependent menus change with each.
    for (Mode mode : {Mode::NetworkEdit, Mode::PowerFlow, Mode::StateEstimation, Mode::ShortCircuit,
                      Mode::TransientStability, Mode::OptimalPowerFlow}) {
        state().m_mode = mode;
        for (QAction* top : frame().menuBar()->actions()) {
            QMenu* menu = top->menu();
            ASSERT_NE(menu, nullptr);
            // Emitting aboutToShow by hand runs the same rebuild a real opening would, without
            // showing the menu.
            emit menu->aboutToShow();
            QString seen;
            for (QAction* item : menu->actions()) {
                // Separators and hidden items cannot be reached by a key, so their letters do not
                // count.
                if (item->isSeparator() || !item->isVisible()) continue;
                const QChar letter = mnemonic(item->text());
                if (letter.isNull()) continue;
                EXPECT_FALSE(seen.contains(letter))
                    << top->text().toStdString() << ": " << item->text().toStdString()
                    << " in mode " << static_cast<int>(mode);
                // seen starts empty for each menu and collects the letters already used in it.
                seen += letter;
            }
        }
    }
}

} // namespace
