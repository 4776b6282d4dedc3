#pragma once

#include "exchange/PowerFlowSteps.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

// The small window that steps through a recorded power flow run: First, Back, Forward
// and Last (and the keys Home, Left, Right and End), the step's name with its place in
// the run, the largest mismatch with its bus, and the generator buses switched at the
// step. It stays open beside the main window (not modal); `showStep` is told every step
// it moves to (with the run's record), including the first, and `closed` once when it
// closes.
class CPowerFlowStepPlayer : public QDialog {
    Q_OBJECT
public:
    using StepShown = std::function<void(const CPowerFlowSteps& steps, int index)>;
    CPowerFlowStepPlayer(CPowerFlowSteps steps, int first, StepShown showStep,
                         std::function<void()> closed, QWidget* parent);
    ~CPowerFlowStepPlayer() override;

    static constexpr const char* kTitle = "Step Through Power Flow";

    const CPowerFlowSteps& Steps() const { return m_steps; }
    int StepCount() const { return static_cast<int>(m_steps.Steps().size()); }
    int Current() const { return m_current; }
    // Moves to step `index` (held within the run).
    void ShowStep(int index);
    void First() { ShowStep(0); }
    void Back() { ShowStep(m_current - 1); }
    void Forward() { ShowStep(m_current + 1); }
    void Last() { ShowStep(StepCount() - 1); }

    // The texts shown, for the guide's pictures and the tests.
    QString StepText() const;
    QString LargestText() const;
    QString AnnouncementText() const;
    QString OutcomeText() const;
    // The likely causes of a run that did not converge or diverged; empty otherwise.
    QString CausesText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void Refresh();
    void TellClosed();

    CPowerFlowSteps m_steps;
    int m_current = -1;
    StepShown m_showStep;
    std::function<void()> m_closed;
    QLabel* m_outcome;
    QLabel* m_causes;
    QLabel* m_step;
    QLabel* m_largest;
    QLabel* m_announcement;
    QPushButton* m_first;
    QPushButton* m_back;
    QPushButton* m_forward;
    QPushButton* m_last;
};
