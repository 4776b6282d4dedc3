/*
 * Builds the pages of the analysis options sheet, one factory per page, with ForMode choosing
 * which to build from the mode's traits list. Each factory lays its controls out through the local
 * Column helper. It binds every field or radio group to a CSkemtorApp member by resource number,
 * through the page's RealField, IntegerField and ChoiceButtons. The estimation display and
 * transient settings pages also wire enabling rules: one lambda runs when the page emits opened,
 * so the state matches the stored choice, and others run on each radio click.
 */
#include "dialogs/DialogAnalysisOptionsPages.h"

#include "dialogs/DialogAnalysisOptionsPage.h"
#include "model/ModeTraits.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using Page = CDialogAnalysisOptionsPage;
using Format = Page::Format;
using App = CSkemtorApp;

// A page whose controls stand in one column: radio groups and rows of label and field.
class Column {
public:
    // The vertical layout takes the page as its parent, so it becomes the page's top layout, and
    // every later row stacks in it in the order of the calls.
    explicit Column(Page* page) : m_page(page), m_layout(new QVBoxLayout(page)) {}

    // Each call appends a fresh form layout, so separate calls get label columns that are aligned
    // separately; TransientSettings uses two, one for the bus numbers and one for the times.
    QFormLayout* Form() {
        auto* form = new QFormLayout;
        m_layout->addLayout(form);
        return form;
    }
    // With across set, the label and the buttons sit side by side in one row; otherwise they
    // stack. An empty label adds no label widget, and the trailing stretch keeps the buttons
    // packed towards the start of the row.
    void Buttons(const std::vector<QAbstractButton*>& buttons, const QString& label = {},
                 bool across = false) {
        // Both branches are cast to QBoxLayout* because the conditional operator needs one common
        // type for its two results.
        QBoxLayout* row = across ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                 : static_cast<QBoxLayout*>(new QVBoxLayout);
        // The label's mnemonic moves the focus to the first button of its row.
        if (!label.isEmpty())
            row->addWidget(m_page->Label(label, buttons.empty() ? nullptr : buttons.front()));
        for (QAbstractButton* button : buttons) row->addWidget(button);
        row->addStretch();
        m_layout->addLayout(row);
    }
    void Add(QLayout* layout) { m_layout->addLayout(layout); }
    void Add(QWidget* widget) { m_layout->addWidget(widget); }
    // The trailing stretch soaks up spare height, so the rows stay at the top of a page that is
    // taller than its content.
    void End() { m_layout->addStretch(); }

private:
    Page* m_page;
    QVBoxLayout* m_layout;
};

// The label is made with the field as its buddy, so the mnemonic in the label text moves the focus
// to this field.
void addReal(Page* page, QFormLayout* form, const char* label, int id, double App::*setting,
             Format format) {
    QLineEdit* field = page->RealField(id, setting, format);
    form->addRow(page->Label(QString::fromUtf8(label), field), field);
}

// Same as addReal but for an integer setting, which takes no display format.
void addInteger(Page* page, QFormLayout* form, const char* label, int id, int App::*setting) {
    QLineEdit* field = page->IntegerField(id, setting);
    form->addRow(page->Label(QString::fromUtf8(label), field), field);
}

} // namespace

// Pages come in the order of the mode's traits list, which fixes the tab order. A kind that has no
// case below adds no page.
std::vector<CDialogAnalysisOptionsPage*>
CDialogAnalysisOptionsPages::ForMode(CSkemtorApp::Mode mode, const CSkemtorApp& app) {
    using Kind = CModeTraits::OptionsPage;
    std::vector<CDialogAnalysisOptionsPage*> pages;
    for (const Kind kind : CModeTraits::Of(mode).optionsPages) {
        switch (kind) {
        case Kind::BranchDefaults:
            pages.push_back(BranchDefaults());
            break;
        case Kind::MvaBase:
            pages.push_back(MvaBase());
            break;
        case Kind::PowerFlowParameters:
            pages.push_back(PowerFlowParameters());
            break;
        case Kind::DisplayOutput:
            pages.push_back(DisplayOutput());
            break;
        case Kind::EstimationDisplay:
            // The result state is read once, here, and copied into the page's lambdas; the page
            // does not follow later changes to it.
            pages.push_back(EstimationDisplay(app.m_resultState));
            break;
        case Kind::EstimationParameters:
            pages.push_back(EstimationParameters());
            break;
        case Kind::MeasurementDeviations:
            pages.push_back(MeasurementDeviations());
            break;
        case Kind::TransientSettings:
            pages.push_back(TransientSettings());
            break;
        case Kind::OptimalPowerFlowParameters:
            pages.push_back(OptimalPowerFlowParameters());
            break;
        }
    }
    return pages;
}

CDialogAnalysisOptionsPage* CDialogAnalysisOptionsPages::MvaBase() {
    auto* page = new Page("MVA Base");
    Column column(page);
    // A single Shortest-format field; the checks refuse a base of zero or less because every
    // per-unit value is divided by it.
    addReal(page, column.Form(), "&MVA Base :", 1082, &App::m_mvaBase, Format::Shortest);
    column.End();
    return page;
}

CDialogAnalysisOptionsPage* CDialogAnalysisOptionsPages::PowerFlowParameters() {
    auto* page = new Page("Simulation Parameters");
    Column column(page);
    QFormLayout* form = column.Form();
    addInteger(page, form, "Max. Iterations:", 1083, &App::m_pfMaxIterations);
    addReal(page, form, "Max. P. mismatch:", 1084, &App::m_pfMaxPMismatch, Format::Shortest);
    addReal(page, form, "Max. Q. mismatch:", 1085, &App::m_pfMaxQMismatch, Format::Shortest);
    // Each entry gives a resource number, a caption and a number tied to that choice for the
    // member; here Enforce goes with 0 and Ignore with 1 of m_qLimitsIgnored.
    column.Buttons(
        page->ChoiceButtons(&App::m_qLimitsIgnored, {{1086, "Enforce", 0}, {1087, "Ignore", 1}}),
        "&Q Limits :", true);
    // The method choice uses the same pattern, with 0 for fast decoupled and 1 for Newton–Raphson,
    // laid out across with its own mnemonic label.
    column.Buttons(page->ChoiceButtons(&App::m_pfMethod, {{1089, "Fast decoupled (XB)", 0},
                                                          {1090, "Newton–Raphson", 1}}),
                   "&Method :", true);
    column.End();
    return page;
}

CDialogAnalysisOptionsPage* CDialogAnalysisOptionsPages::DisplayOutput() {
    auto* page = new Page("Display Output Settings");
    Column column(page);
    // Three choices stacked without a row label; each caption carries its own mnemonic.
    column.Buttons(page->ChoiceButtons(&App::m_displayChoice, {{1096, "Display &Bus Voltages", 0},
                                                               {1097, "Display Bus &Generation", 1},
                                                               {1098, "Display Line &Flows", 2}}));
    QFormLayout* form = column.Form();
    // Two-decimal voltage limits; the checks refuse a Vmin above Vmax.
    addReal(page, form, "Vmax", 1100, &App::m_vMax, Format::Fixed2);
    addReal(page, form, "Vmin", 1101, &App::m_vMin, Format::Fixed2);
    column.End();
    return page;
}

CDialogAnalysisOptionsPage* CDialogAnalysisOptionsPages::MeasurementDeviations() {
    auto* page = new Page("Measurements Error Standard Deviations");
    Column column(page);
    QFormLayout* form = column.Form();
    // General format suits these deviations; the checks refuse any that are not positive, because
    // each becomes a weight through its inverse variance.
    addReal(page, form, "Current S.D.:", 1030, &App::m_sdCurrent, Format::General);
    addReal(page, form, "Power Flow S.D.:", 1058, &App::m_sdPowerFlow, Format::General);
    addReal(page, form, "Power Injection S.D.:", 1056, &App::m_sdPowerInjection, Format::General);
    addReal(page, form, "Voltage S.D.:", 1034, &App::m_sdVoltage, Format::General);
    column.End();
    return page;
}

// The layout is built by hand rather than through Column::Buttons, because the "(WLS Only)" note
// has to sit beside the third button.
CDialogAnalysisOptionsPage* CDialogAnalysisOptionsPages::EstimationDisplay(int resultState) {
    auto* page = new Page("Display Settings");
    Column column(page);
    const std::vector<QAbstractButton*> buttons =
        page->ChoiceButtons(&App::m_seDisplay, {{1044, "Display &Z Estimates", 0},
                                                {1045, "Display &V Estimates", 1},
                                                {1046, "Display &Normalized Residuals", 2}});
    // A plain note with no buddy, so it moves no focus.
    QLabel* wlsOnly = page->Label("(WLS Only)");
    auto* choices = new QVBoxLayout;
    choices->addWidget(buttons[0]);
    choices->addWidget(buttons[1]);
    auto* residualChoice = new QHBoxLayout;
    residualChoice->addWidget(buttons[2]);
    residualChoice->addWidget(wlsOnly);
    residualChoice->addStretch();
    choices->addLayout(residualChoice);
    column.Add(choices);

    QLineEdit* count = page->IntegerField(1047, &App::m_residualCount);
    QLineEdit* threshold = page->RealField(1060, &App::m_residualThreshold, Format::Fixed3);
    QLabel* display = page->Label("Display", count);
    QLabel* larger = page->Label("Residuals Larger Than", threshold);
    auto* line = new QHBoxLayout;
    // One line reads as a sentence: "Display [count] Residuals Larger Than [threshold]".
    for (QWidget* widget : std::initializer_list<QWidget*>{display, count, larger, threshold})
        line->addWidget(widget);
    line->addStretch();
    column.Add(line);
    column.End();

    // The normalized residuals button is the third choice; both lambdas below compare against it.
    QAbstractButton* residuals = buttons[2];
    // The count of residuals only matters while normalized residuals are displayed; a
    // least absolute value estimate has no normalized residuals at all.
    QObject::connect(page, &Page::opened, page, [=] {
        // On opening, a checked Z or V estimate disables the count and its two labels.
        const bool estimates = buttons[0]->isChecked() || buttons[1]->isChecked();
        for (QWidget* widget : std::initializer_list<QWidget*>{display, count, larger})
            widget->setEnabled(!estimates);
        // After a least absolute value estimate, the residual choice, the count, its labels and
        // the WLS note are all disabled, whatever choice is stored.
        if (resultState == App::kLavResults)
            for (QWidget* widget :
                 std::initializer_list<QWidget*>{residuals, count, display, larger, wlsOnly})
                widget->setEnabled(false);
    });
    // A click enables the count, the threshold and their labels only for the residuals button.
    // Clicking V estimates, for example, disables all four.
    for (QAbstractButton* button : buttons)
        QObject::connect(button, &QAbstractButton::clicked, page, [=] {
            const bool enable = button == residuals;
            for (QWidget* widget :
                 std::initializer_list<QWidget*>{display, count, larger, threshold})
                widget->setEnabled(enable);
        });
    return page;
}

CDialogAnalysisOptionsPage* CDialogAnalysisOptionsPages::EstimationParameters() {
    auto* page = new Page("Simulation Parameters");
    Column column(page);
    // Noise is a row across with the labels None and Gaussian, set to 0 and 1.
    column.Buttons(page->ChoiceButtons(&App::m_noise, {{1050, "None", 0}, {1051, "Gaussian", 1}}),
                   "N&oise:", true);
    QFormLayout* form = column.Form();
    // The same members and resource numbers, 1052 and 1053, serve the optimal power flow page; by
    // the header's table the two pages never share a mode.
    addInteger(page, form, "Max. &Iterations:", 1052, &App::m_maxIterations);
    addReal(page, form, "&Tolerance:", 1053, &App::m_tolerance, Format::Shortest);
    // The tests of bad data: the chi-square test of J after every WLS estimate, and the
    // normalized residual above which Eliminate Bad Data removes a meter.
    addReal(page, form, "χ² &Confidence:", 1054, &App::m_chiSquareConfidence, Format::Shortest);
    addReal(page, form, "&Eliminate Residuals Above:", 1055, &App::m_eliminationThreshold,
            Format::Shortest);
    column.End();
    return page;
}

CDialogAnalysisOptionsPage* CDialogAnalysisOptionsPages::OptimalPowerFlowParameters() {
    auto* page = new Page("Simulation Parameters");
    Column column(page);
    // The constraint choice stacks without a row label.
    column.Buttons(page->ChoiceButtons(
        &App::m_opfConstraints, {{1133, "No Constraints", 0}, {1134, "Limit Constraints", 1}}));
    // Covering the losses is the classic method; minimising them weighs each generator
    // by its penalty factor.
    column.Buttons(page->ChoiceButtons(&App::m_opfMinimiseLosses,
                                       {{1135, "Cover Losses", 0}, {1136, "Minimise Losses", 1}}),
                   "&Losses:", true);
    QFormLayout* form = column.Form();
    // Iterations and tolerance reuse the estimation page's members and numbers; here the tolerance
    // is labelled as a cost tolerance.
    addInteger(page, form, "Max. &Iterations:", 1052, &App::m_maxIterations);
    addReal(page, form, "&Cost Tolerance:", 1053, &App::m_tolerance, Format::Shortest);
    column.End();
    return page;
}

CDialogAnalysisOptionsPage* CDialogAnalysisOptionsPages::BranchDefaults() {
    auto* page = new Page("Branch Data Defaults");
    Column column(page);
    // The group box is parented to the page, and its form is its own layout; the fields go into
    // that form, then the whole group joins the column.
    auto* group = new QGroupBox("Positive Sequence Data", page);
    auto* form = new QFormLayout(group);
    addReal(page, form, "&Resistance:", 1006, &App::m_defaultR, Format::Fixed5);
    addReal(page, form, "R&eactance:", 1007, &App::m_defaultX, Format::Fixed5);
    addReal(page, form, "&Conductance:", 1008, &App::m_defaultG, Format::Fixed5);
    addReal(page, form, "&Susceptance:", 1009, &App::m_defaultB, Format::Fixed5);
    // The MVA limit is an integer setting among the five-decimal reals.
    addInteger(page, form, "&MVA limit:", 1011, &App::m_defaultMvaLimit);
    addReal(page, form, "Ta&p:", 1010, &App::m_defaultTap, Format::Fixed5);
    column.Add(group);
    column.End();
    return page;
}

CDialogAnalysisOptionsPage* CDialogAnalysisOptionsPages::TransientSettings() {
    auto* page = new Page("Simulation Settings");
    Column column(page);
    // The fault kind buttons are kept so that the bus 2 rule below can test them.
    const std::vector<QAbstractButton*> kinds = page->ChoiceButtons(
        &App::m_faultKind, {{1120, "Faulted Bus", 0}, {1121, "Faulted Line", 1}});
    // An unlabelled row across: Faulted Bus stands for 0 and Faulted Line for 1.
    column.Buttons(kinds, {}, true);
    QFormLayout* buses = column.Form();
    // Bus 1 has number 1128 and Bus 2 has 1127, so the numbers do not follow the row order; the
    // lookup below depends on 1127 being bus 2.
    addInteger(page, buses, "Bus 1:", 1128, &App::m_faultBus1);
    addInteger(page, buses, "Bus 2:", 1127, &App::m_faultBus2);
    QFormLayout* times = column.Form();
    // All five times show six decimals; the checks refuse a step, simulated time or tolerance that
    // is not positive.
    addReal(page, times, "Tolerance", 1122, &App::m_tsTolerance, Format::Fixed6);
    addReal(page, times, "T step", 1123, &App::m_timeStep, Format::Fixed6);
    addReal(page, times, "Sim. time", 1124, &App::m_simTime, Format::Fixed6);
    addReal(page, times, "F. start", 1125, &App::m_faultStartTime, Format::Fixed6);
    addReal(page, times, "F. Clear", 1126, &App::m_faultClearTime, Format::Fixed6);
    const std::vector<QAbstractButton*> charging = page->ChoiceButtons(
        &App::m_removeTrippedCharging, {{1129, "Keep the charging of a tripped line", 0},
                                        {1130, "Remove the charging of a tripped line", 1}});
    column.Buttons(charging);
    column.End();

    // A faulted bus has no second bus.
    QLineEdit* bus2 = page->Field(1127);
    QAbstractButton* faultedBus = kinds[0];
    // On opening, bus 2 is disabled when the stored kind is a faulted bus.
    QObject::connect(page, &Page::opened, page,
                     [=] { bus2->setEnabled(!faultedBus->isChecked()); });
    // On a click, bus 2 is enabled only for Faulted Line.
    for (QAbstractButton* kind : kinds)
        QObject::connect(kind, &QAbstractButton::clicked, page,
                         [=] { bus2->setEnabled(kind != faultedBus); });
    return page;
}
