#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QAbstractButton;
class QDoubleSpinBox;

// "Add Gross Error": how many standard deviations k to add to the measured value of the
// selected meter (20 unless changed), and for a meter with an active and a reactive part
// which of the two.
class CDialogGrossError : public QDialog {
    Q_OBJECT
public:
    // `activeKind` and `reactiveKind` are the kind codes of the parts the meter has on
    // (0 for a part it lacks); `sigma` the deviations shown beside them.
    CDialogGrossError(const std::string& meterName, int activeKind, int reactiveKind,
                      double activeSigma, double reactiveSigma, QWidget* parent = nullptr);

    struct Choice {
        int kind = 0;
        double k = 20.0;
    };
    Choice Chosen() const;

    QDoubleSpinBox* Factor() const { return m_factor; }
    QAbstractButton* ReactiveButton() const { return m_reactive; }

    // Asks; nothing on Cancel.
    static std::optional<Choice> Ask(QWidget* parent, const std::string& meterName, int activeKind,
                                     int reactiveKind, double activeSigma, double reactiveSigma);

private:
    int m_activeKind, m_reactiveKind;
    QDoubleSpinBox* m_factor = nullptr;
    QAbstractButton* m_active = nullptr;
    QAbstractButton* m_reactive = nullptr;
};
