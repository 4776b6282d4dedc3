/*
 * Asks which part of a meter gets a gross error and by how many standard deviations k. A kind of 0
 * leaves out that part's radio button. The active part is preselected when it has a button;
 * otherwise the reactive part is. Ask runs the dialog modally and returns the chosen kind and k,
 * or nothing if the user does not accept.
 */
#include "dialogs/DialogGrossError.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CDialogGrossError::CDialogGrossError(const std::string& meterName, int activeKind, int reactiveKind,
                                     double activeSigma, double reactiveSigma, QWidget* parent)
    : QDialog(parent), m_activeKind(activeKind), m_reactiveKind(reactiveKind) {
    setWindowTitle(QStringLiteral("Add Gross Error"));
    auto* layout = new QVBoxLayout(this);
    auto* text =
        new QLabel(QStringLiteral("Adds k standard deviations to the measured value of the %1. "
                                  "Undo takes it back.")
                       .arg(QString::fromStdString(meterName)),
                   this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout;
    // For example, "&Reactive part" with sigma 0.01 gives "&Reactive part (σ = 0.01 p.u.)".
    auto sigmaText = [](const char* part, double sigma) {
        return QStringLiteral("%1 (σ = %2 p.u.)").arg(QLatin1String(part)).arg(sigma);
    };
    // Kinds 1 and 6 label the active button "Magnitude"; any other non-zero kind labels it "Active
    // part".
    const bool voltageOrCurrent = activeKind == 1 || activeKind == 6;
    if (activeKind != 0) {
        m_active = new QRadioButton(
            sigmaText(voltageOrCurrent ? "&Magnitude" : "&Active part", activeSigma), this);
        m_active->setChecked(true);
        form->addRow(m_active);
    }
    if (reactiveKind != 0) {
        m_reactive = new QRadioButton(sigmaText("&Reactive part", reactiveSigma), this);
        m_reactive->setChecked(activeKind == 0);
        form->addRow(m_reactive);
    }
    m_factor = new QDoubleSpinBox(this);
    // k may be negative, which subtracts deviations; it starts at 20 with two decimals.
    m_factor->setRange(-1000.0, 1000.0);
    m_factor->setDecimals(2);
    m_factor->setValue(20.0);
    form->addRow(QStringLiteral("&k:"), m_factor);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CDialogGrossError::Choice CDialogGrossError::Chosen() const {
    Choice c;
    c.k = m_factor->value();
    // Without a checked reactive button the active kind is returned, so if both kinds are 0 the
    // result's kind is 0.
    c.kind = m_reactive && m_reactive->isChecked() ? m_reactiveKind : m_activeKind;
    return c;
}

std::optional<CDialogGrossError::Choice>
CDialogGrossError::Ask(QWidget* parent, const std::string& meterName, int activeKind,
                       int reactiveKind, double activeSigma, double reactiveSigma) {
    CDialogGrossError dialog(meterName, activeKind, reactiveKind, activeSigma, reactiveSigma,
                             parent);
    // Cancel, or closing the dialog, gives nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}
