/*
 * Edits the power flow data of a bus. The constructor builds the number and name, an exclusive
 * group of three type radios and the data fields. It sets the case file ranges and fixes or
 * disables fields by the bus's current type. A radio click calls ChooseType, which records the
 * type and switches the fields; StoreInto writes every field and the chosen type back.
 */
#include "dialogs/DialogBusPowerFlow.h"

#include "exchange/CaseFileColumn.h"
#include "model/Bus.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CDialogBusPowerFlow::CDialogBusPowerFlow(const CBus& bus, QWidget* parent)
    : CElementDialog(QStringLiteral("Bus Data"), parent), m_type(bus.m_type) {
    using Kind = CDialogFields::Kind;
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);

    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    auto* identity = new QGridLayout;
    AddNumberRow(identity, 0, QStringLiteral("&Bus Number:"), kNumber, Kind::Integer, bus.m_number);
    AddTextRow(identity, 1, QStringLiteral("Bus &Name:"), kName,
               QString::fromStdString(bus.m_name));
    left->addLayout(identity);
    QGridLayout* typeGrid = nullptr;
    left->addWidget(Group(QStringLiteral("Bus Type"), typeGrid));
    auto* types = new QButtonGroup(this);
    // Each entry pairs a radio's id and caption with the bus type it stands for.
    const struct {
        int id;
        const char* text;
        int type;
    } buttons[] = {{kSlack, "&Slack", CBus::kSlack},
                   {kPV, "P&V", CBus::kGenerator},
                   {kPQ, "P&Q", CBus::kLoad}};
    int row = 0;
    for (const auto& b : buttons) {
        QRadioButton* radio = AddRadio(b.id, QString::fromLatin1(b.text));
        // Only the radio whose type matches the bus starts checked; a type that matches none
        // leaves all three unchecked.
        radio->setChecked(bus.m_type == b.type);
        types->addButton(radio);
        typeGrid->addWidget(radio, row++, 0);
        // The type is copied out of the loop's reference so that the lambda keeps a value of its
        // own.
        const int type = b.type;
        connect(radio, &QRadioButton::clicked, this, [this, type] { ChooseType(type); });
    }
    left->addStretch();

    QGridLayout* data = nullptr;
    columns->addWidget(Group(QStringLiteral("Bus Data"), data));
    const QString pu = QStringLiteral("(p.u.)"), mw = QStringLiteral("(MW)"),
                  mvar = QStringLiteral("(MVAr)");
    // The "%f" format shows six decimals; the angle uses two.
    AddNumberRow(data, 0, QStringLiteral("Bus &Voltage:"), kVoltage, Kind::Real, bus.m_voltage,
                 "%f", pu);
    AddNumberRow(data, 1, QStringLiteral("Bus &Phase Angle:"), kAngle, Kind::Real, bus.m_angle,
                 "%.2f", QStringLiteral("(degrees)"));
    AddNumberRow(data, 2, QStringLiteral("Real &Generation:"), kGenP, Kind::Real, bus.m_genP, "%f",
                 mw);
    AddNumberRow(data, 3, QStringLiteral("Reactive G&eneration:"), kGenQ, Kind::Real, bus.m_genQ,
                 "%f", mvar);
    AddNumberRow(data, 4, QStringLiteral("Real &Load:"), kLoadP, Kind::Real, bus.m_loadP, "%f", mw);
    AddNumberRow(data, 5, QStringLiteral("Reactive L&oad:"), kLoadQ, Kind::Real, bus.m_loadQ, "%f",
                 mvar);
    AddNumberRow(data, 6, QStringLiteral("Mvar MAX:"), kQMax, Kind::Real, bus.m_qMax, "%f", mvar);
    AddNumberRow(data, 7, QStringLiteral("Mvar MIN:"), kQMin, Kind::Real, bus.m_qMin, "%f", mvar);
    // Beyond the classic fields: the shunt conductance of the IEEE case files (p.u. on the
    // system base), shown in full so that an imported value survives an OK unchanged.
    AddNumberRow(data, 8, QStringLiteral("Shunt &Conductance:"), kShuntG, Kind::Real, bus.m_shuntG,
                 nullptr, pu);
    AddOkCancel(layout);

    // What the power flow case file can hold, in words a student can check.
    namespace c = CaseColumns;
    LimitToBusNumbers(kNumber);
    // The voltage must be above 0 and at most 2 p.u.; the other fields are bounded by their case
    // file columns.
    Fields().SetRange(kVoltage, 0.0, 2.0, false,
                      QStringLiteral("The bus voltage must be above 0 and at most 2 p.u."));
    LimitToColumn(kGenP, c::kGenP, QStringLiteral("Real Generation (MW)"));
    LimitToColumn(kGenQ, c::kGenQ, QStringLiteral("Reactive Generation (MVAr)"));
    LimitToColumn(kLoadP, c::kLoadP, QStringLiteral("Real Load (MW)"));
    LimitToColumn(kLoadQ, c::kLoadQ, QStringLiteral("Reactive Load (MVAr)"));
    LimitToColumn(kQMax, c::kQMax, QStringLiteral("Mvar MAX"));
    LimitToColumn(kQMin, c::kQMin, QStringLiteral("Mvar MIN"));
    LimitToColumn(kShuntG, c::kShuntG, QStringLiteral("The shunt conductance (p.u.)"));

    // On opening the generation of a slack bus, and the reactive generation of a PV
    // bus, are shown but fixed; limits only apply to a PV bus.
    CDialogFields& f = Fields();
    // The angle is fixed for every type.
    f.SetDisplay(kAngle);
    if (m_type == CBus::kSlack) {
        f.SetDisplay(kGenP);
        f.SetDisplay(kGenQ);
    } else if (m_type == CBus::kGenerator) {
        f.SetDisplay(kGenQ);
    }
    // Reactive limits are inactive unless the bus is PV.
    if (m_type != CBus::kGenerator) {
        f.SetActive(kQMax, false);
        f.SetActive(kQMin, false);
    }
}

// Choosing PV makes real generation and both limits active and reactive generation inactive;
// choosing Slack makes all four inactive. The angle is left as it is.
void CDialogBusPowerFlow::ChooseType(int type) {
    m_type = type;
    CDialogFields& f = Fields();
    f.SetActive(kGenP, type != CBus::kSlack);
    f.SetActive(kGenQ, type == CBus::kLoad);
    f.SetActive(kQMax, type == CBus::kGenerator);
    f.SetActive(kQMin, type == CBus::kGenerator);
    // The matching radio is checked so that a call made without a click still shows the right
    // choice; a null control is skipped.
    if (QRadioButton* radio = Control<QRadioButton>(type == CBus::kSlack       ? kSlack
                                                    : type == CBus::kGenerator ? kPV
                                                                               : kPQ))
        radio->setChecked(true);
}

// Every field is read whether or not it is active, so the values of fixed fields go back as they
// are shown.
void CDialogBusPowerFlow::StoreInto(CBus& bus) const {
    const CDialogFields& f = Fields();
    bus.m_name = f.Text(kName).toStdString();
    bus.m_number = f.IntValue(kNumber);
    bus.m_voltage = f.Value(kVoltage);
    bus.m_angle = f.Value(kAngle);
    bus.m_genP = f.Value(kGenP);
    bus.m_genQ = f.Value(kGenQ);
    bus.m_loadP = f.Value(kLoadP);
    bus.m_loadQ = f.Value(kLoadQ);
    // The type is the last one chosen, not the type the bus had when the dialog opened.
    bus.m_type = m_type;
    bus.m_qMax = f.Value(kQMax);
    bus.m_qMin = f.Value(kQMin);
    bus.m_shuntG = f.Value(kShuntG);
}
