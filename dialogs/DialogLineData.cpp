/*
 * Edits one branch, a line or a transformer, in a dialog built from CElementDialog helpers: number
 * rows keyed by the Id values, three exclusive radio pairs, and a column of buses and limit. The
 * three switch values are copied from the line into members on opening. Radio clicks update those
 * members and enable or disable the dependent fields. StoreInto copies the numbers and the members
 * back, leaving the end buses untouched. accept validates the fields first, then only warns about
 * a branch with zero resistance and reactance.
 */
#include "dialogs/DialogLineData.h"

#include "dialogs/DialogHooks.h"
#include "exchange/CaseFileColumn.h"
#include "model/Line.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CDialogLineData::CDialogLineData(const CLine& line, QWidget* parent)
    : CElementDialog(QStringLiteral("Line Data"), parent), m_transformer(line.m_transformer),
      m_phaseShifter(line.m_phaseShifter), m_zeroSeqDisabled(line.m_zeroSeqDisabled) {
    using Kind = CDialogFields::Kind;
    const Kind real = Kind::Real;
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);

    QGridLayout* sequence = nullptr;
    columns->addWidget(Group(QStringLiteral("Sequence Data (p.u.)"), sequence));
    AddNumberRow(sequence, 0, QStringLiteral("&Resistance:"), kR, real, line.m_r, "%f");
    AddNumberRow(sequence, 1, QStringLiteral("R&eactance:"), kX, real, line.m_x, "%f");
    AddNumberRow(sequence, 2, QStringLiteral("&Conductance:"), kG, real, line.m_g, "%f");
    AddNumberRow(sequence, 3, QStringLiteral("&Susceptance:"), kB, real, line.m_b, "%f");
    AddNumberRow(sequence, 4, QStringLiteral("Ta&p:"), kTap, real, line.m_tap, "%f");
    AddNumberRow(sequence, 5, QStringLiteral("Pha&se:"), kPhase, real, line.m_phase, "%f");
    AddNumberRow(sequence, 6, QStringLiteral("&Zero Resist.:"), kR0, real, line.m_r0, "%f");
    AddNumberRow(sequence, 7, QStringLiteral("Ze&ro React.:"), kX0, real, line.m_x0, "%f");

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    // One exclusive pair of buttons in its own group box.
    auto addPair = [&](const QString& title, int firstId, const QString& first, int secondId,
                       const QString& second, auto choose) {
        QGridLayout* grid = nullptr;
        right->addWidget(Group(title, grid));
        auto* group = new QButtonGroup(this);
        QRadioButton* a = AddRadio(firstId, first);
        QRadioButton* b = AddRadio(secondId, second);
        group->addButton(a);
        group->addButton(b);
        grid->addWidget(a, 0, 0);
        grid->addWidget(b, 0, 1);
        // The first button of each pair passes 0 and the second passes 1 to the member function
        // given as choose, so the order of ids in each addPair call decides the meaning. For
        // example, kLine gives 0 and kTransformer gives 1.
        connect(a, &QRadioButton::clicked, this, [this, choose] { (this->*choose)(0); });
        connect(b, &QRadioButton::clicked, this, [this, choose] { (this->*choose)(1); });
    };
    addPair(QStringLiteral("Type"), kLine, QStringLiteral("&Line"), kTransformer,
            QStringLiteral("&Transformer"), &CDialogLineData::ChooseType);
    addPair(QStringLiteral("Transformer Type"), kTapChanger, QStringLiteral(" T&ap Changer"),
            kPhaseShifter, QStringLiteral(" P&hase Shifter"), &CDialogLineData::ChooseKind);
    addPair(QStringLiteral("Enable Zero Seq."), kZeroEnable, QStringLiteral("E&nable "),
            kZeroDisable, QStringLiteral("&Disable"), &CDialogLineData::ChooseZeroSequence);

    QGridLayout* ends = nullptr;
    right->addWidget(Group(QStringLiteral("Terminations"), ends));
    AddNumberRow(ends, 0, QStringLiteral("Bus&1:"), kBus1, Kind::Integer, line.m_bus1);
    AddNumberRow(ends, 1, QStringLiteral("Bus&2:"), kBus2, Kind::Integer, line.m_bus2);
    QGridLayout* limits = nullptr;
    right->addWidget(Group(QStringLiteral("Line Limits [MVA]"), limits));
    QLineEdit* mvaLimit = AddNumberRow(limits, 0, QStringLiteral("&MVa Limit:"), kMvaLimit,
                                       Kind::Integer, line.m_mvaLimit, "%d");
    // As in the IEEE common data format, a rating of 0 is no rating at all.
    mvaLimit->setToolTip(QStringLiteral("0 means no limit: the branch is never shown as "
                                        "overloaded."));
    AddOkCancel(layout);

    // What the power flow case file can hold.
    namespace c = CaseColumns;
    // Only these six fields are tied to case file columns; the conductance and the zero-sequence
    // pair are not.
    LimitToColumn(kR, c::kR, QStringLiteral("The resistance (p.u.)"));
    LimitToColumn(kX, c::kX, QStringLiteral("The reactance (p.u.)"));
    LimitToColumn(kB, c::kB, QStringLiteral("The susceptance (p.u.)"));
    LimitToColumn(kTap, c::kTap, QStringLiteral("The tap"));
    LimitToColumn(kPhase, c::kPhase, QStringLiteral("The phase (degrees)"));
    LimitToColumn(kMvaLimit, c::kMvaLimit, QStringLiteral("The MVA limit"));

    // This runs after all the buttons exist, because Check finds a button by id and does nothing
    // when none is found. The members decide which button of each pair starts checked.
    Check(m_transformer ? kTransformer : kLine);
    Check(m_phaseShifter ? kPhaseShifter : kTapChanger);
    Check(m_zeroSeqDisabled ? kZeroDisable : kZeroEnable);
    CDialogFields& f = Fields();
    f.SetDisplay(kG);
    f.SetDisplay(kBus1);
    f.SetDisplay(kBus2);
    // The starting state of the dependent fields must match the members. A transformer (1) that is
    // a phase shifter (1) gets phase active and tap inactive; a plain line gets both inactive.
    ShowTransformerFields();
    f.SetActive(kR0, !m_zeroSeqDisabled);
    f.SetActive(kX0, !m_zeroSeqDisabled);
}

void CDialogLineData::Check(int id) {
    if (QRadioButton* radio = Control<QRadioButton>(id)) radio->setChecked(true);
}

void CDialogLineData::ShowTransformerFields() {
    // Tap is active only for a tap-changing transformer and phase only for a phase-shifting one,
    // so at most one of the two is active and a line has neither.
    Fields().SetActive(kTap, m_transformer && !m_phaseShifter);
    Fields().SetActive(kPhase, m_transformer && m_phaseShifter);
}

void CDialogLineData::ChooseType(int transformer) {
    m_transformer = transformer;
    // Check re-marks the button, so a call made from code rather than a click also shows the
    // choice.
    Check(transformer ? kTransformer : kLine);
    ShowTransformerFields();
}

void CDialogLineData::ChooseKind(int phaseShifter) {
    // The kind is remembered for a line too, but shows only on a transformer.
    m_phaseShifter = phaseShifter;
    Check(phaseShifter ? kPhaseShifter : kTapChanger);
    // For a line both fields are already inactive, so nothing changes until the type switches;
    // ChooseType then applies the remembered kind.
    if (m_transformer) ShowTransformerFields();
}

void CDialogLineData::ChooseZeroSequence(int disabled) {
    m_zeroSeqDisabled = disabled;
    Check(disabled ? kZeroDisable : kZeroEnable);
    Fields().SetActive(kR0, !disabled);
    Fields().SetActive(kX0, !disabled);
}

QString CDialogLineData::NoImpedanceMessage(bool transformer) {
    return QStringLiteral("The %1 has no impedance: its resistance and reactance are both 0.  "
                          "The power flow cannot solve a network with it until its reactance "
                          "is entered.")
        .arg(transformer ? QStringLiteral("transformer") : QStringLiteral("line"));
}

void CDialogLineData::accept() {
    // A failed field check leaves the dialog open.
    if (!Fields().Validate()) return;
    // Only exact zeros trigger the warning. The message is modal, and the dialog still closes
    // through accept afterwards, so the values are kept.
    if (Fields().Value(kR) == 0.0 && Fields().Value(kX) == 0.0)
        CDialogHooks::ShowMessage(this, QString::fromLatin1(kNoImpedanceTitle),
                                  NoImpedanceMessage(m_transformer != 0), QMessageBox::Warning);
    QDialog::accept();
}

void CDialogLineData::StoreInto(CLine& line) const {
    const CDialogFields& f = Fields();
    line.m_r = f.Value(kR);
    line.m_x = f.Value(kX);
    line.m_g = f.Value(kG);
    line.m_b = f.Value(kB);
    line.m_r0 = f.Value(kR0);
    line.m_x0 = f.Value(kX0);
    line.m_mvaLimit = f.IntValue(kMvaLimit);
    line.m_tap = f.Value(kTap);
    line.m_phase = f.Value(kPhase);
    // The three switches come from the members rather than the buttons, so they hold whatever the
    // last Choose call set.
    line.m_transformer = m_transformer;
    line.m_zeroSeqDisabled = m_zeroSeqDisabled;
    line.m_phaseShifter = m_phaseShifter;
}
