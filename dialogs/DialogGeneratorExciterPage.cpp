/*
 * Lays out a generator's excitation parameters as a grid of labelled fields, two to a row. Every
 * field shows with %f except the bus, which shows with %d and is read-only. TA, TE and TF accept
 * zero or more, and KA accepts only values above zero. StoreInto copies the twelve exciter values
 * back to the generator but not the bus.
 */
#include "dialogs/DialogGeneratorExciterPage.h"

#include "model/Generator.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <limits>
#include <utility>

CDialogGeneratorExciterPage::CDialogGeneratorExciterPage(const CGenerator& generator,
                                                         QWidget* parent)
    : QWidget(parent), m_fields(this) {
    using Kind = CDialogFields::Kind;
    auto* grid = new QGridLayout(this);
    // Each call adds the field, then a label tied to it with setBuddy. The label goes in the given
    // column and the edit in the next one.
    auto addRow = [&](int row, int column, const char* label, int id, Kind kind, double value) {
        QLineEdit* edit = m_fields.Add(id, kind, value, kind == Kind::Integer ? "%d" : "%f");
        auto* caption = new QLabel(QString::fromLatin1(label), this);
        caption->setBuddy(edit);
        grid->addWidget(caption, row, column);
        grid->addWidget(edit, row, column + 1);
    };
    const Kind real = Kind::Real;
    addRow(0, 0, "Bus Number :", kBus, Kind::Integer, generator.m_bus);
    addRow(1, 0, "KA (p.u.):", kKa, real, generator.m_ka);
    addRow(1, 2, "TA (s):", kTa, real, generator.m_ta);
    addRow(2, 0, "VRMAX (p.u.):", kVrMax, real, generator.m_vrMax);
    addRow(2, 2, "VRMIN (p.u.):", kVrMin, real, generator.m_vrMin);
    addRow(3, 0, "KE (p.u.):", kKe, real, generator.m_ke);
    addRow(3, 2, "TE (s):", kTe, real, generator.m_te);
    addRow(4, 0, "SE1 (p.u.):", kSe1, real, generator.m_se1);
    addRow(4, 2, "EFD1 (p.u.):", kEfd1, real, generator.m_efd1);
    addRow(5, 0, "SE2 (p.u.):", kSe2, real, generator.m_se2);
    addRow(5, 2, "EFD2 (p.u.):", kEfd2, real, generator.m_efd2);
    addRow(6, 0, "KF (p.u.):", kKf, real, generator.m_kf);
    addRow(6, 2, "TF (s):", kTf, real, generator.m_tf);
    // The largest double stands for no upper bound; InRange still rejects infinity.
    constexpr double kAny = std::numeric_limits<double>::max();
    // Validate checks the ranges in the order the fields were added, not in this order.
    for (const auto& [id, name] :
         {std::pair{kTa, "TA"}, std::pair{kTe, "TE"}, std::pair{kTf, "TF"}})
        m_fields.SetRange(id, 0, kAny, true,
                          QString::fromLatin1(name) +
                              QStringLiteral(": a time constant must not be negative."));
    // The voltage reference of a two-axis machine is found by dividing by the gain.
    m_fields.SetRange(kKa, 0, kAny, false,
                      QStringLiteral("KA: the regulator gain must be above 0 p.u."));
    // Disabled, so Validate refills it from its kept %d text, and StoreInto leaves the bus alone.
    m_fields.SetDisplay(kBus);
}

void CDialogGeneratorExciterPage::StoreInto(CGenerator& generator) const {
    const CDialogFields& f = m_fields;
    // These are the values Validate last parsed, or the opening values if Validate has not run.
    generator.m_ka = f.Value(kKa);
    generator.m_ta = f.Value(kTa);
    generator.m_vrMax = f.Value(kVrMax);
    generator.m_vrMin = f.Value(kVrMin);
    generator.m_ke = f.Value(kKe);
    generator.m_te = f.Value(kTe);
    generator.m_se1 = f.Value(kSe1);
    generator.m_efd1 = f.Value(kEfd1);
    generator.m_se2 = f.Value(kSe2);
    generator.m_efd2 = f.Value(kEfd2);
    generator.m_kf = f.Value(kKf);
    generator.m_tf = f.Value(kTf);
}
