/*
 * Runs the non-modal power flow step player. The constructor lays out the labels and buttons, sets
 * the run's outcome and, for a run that did not converge, its likely causes once, and then shows
 * the starting step. Every button and key goes through First, Back, Forward or Last into ShowStep,
 * which clamps the index, redraws the labels through Refresh and tells the showStep callback. The
 * close event, done and the destructor all end in TellClosed, which calls the closed callback at
 * most once.
 */
#include "app/CPowerFlowStepPlayer.h"

#include "editor/PowerFlowStepPictures.h"
#include "exchange/PowerFlowFailureHelp.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* button(QWidget* parent, QStyle::StandardPixmap icon, const QString& text,
                    const QString& tip) {
    // Uses the standard icon of the parent's style; with autoDefault off, Enter never presses a
    // step button.
    auto* b = new QPushButton(parent->style()->standardIcon(icon), text, parent);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    // The keys belong to the window, so Left and Right always step.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The labels and buttons are created as children of the dialog, so Qt deletes them with it.
// m_current starts at -1, so ShowStep(first) always differs from it on a non-empty run and reaches
// the showStep callback.
CPowerFlowStepPlayer::CPowerFlowStepPlayer(CPowerFlowSteps steps, int first, StepShown showStep,
                                           std::function<void()> closed, QWidget* parent)
    : QDialog(parent), m_steps(std::move(steps)), m_showStep(std::move(showStep)),
      m_closed(std::move(closed)), m_outcome(new QLabel(this)), m_causes(new QLabel(this)),
      m_step(new QLabel(this)), m_largest(new QLabel(this)), m_announcement(new QLabel(this)),
      m_first(button(this, QStyle::SP_MediaSkipBackward, tr("First"), tr("First step (Home)"))),
      m_back(button(this, QStyle::SP_MediaSeekBackward, tr("Back"), tr("Step back (Left)"))),
      m_forward(
          button(this, QStyle::SP_MediaSeekForward, tr("Forward"), tr("Step forward (Right)"))),
      m_last(button(this, QStyle::SP_MediaSkipForward, tr("Last"), tr("Last step (End)"))) {
    setObjectName(QStringLiteral("powerFlowStepPlayer"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setModal(false);
    // The buttons take no focus, so the dialog itself needs focus to receive the keys that
    // keyPressEvent handles.
    setFocusPolicy(Qt::StrongFocus);
    QFont bold = m_step->font();
    bold.setBold(true);
    m_step->setFont(bold);
    m_announcement->setStyleSheet(QStringLiteral("color: rgb(170, 0, 170);"));
    m_announcement->setWordWrap(true);
    m_outcome->setWordWrap(true);
    m_causes->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_first, m_back, m_forward, m_last}) buttons->addWidget(b);
    connect(m_first, &QPushButton::clicked, this, [this] { First(); });
    connect(m_back, &QPushButton::clicked, this, [this] { Back(); });
    connect(m_forward, &QPushButton::clicked, this, [this] { Forward(); });
    connect(m_last, &QPushButton::clicked, this, [this] { Last(); });
    auto* close = new QPushButton(tr("Close"), this);
    close->setAutoDefault(false);
    close->setFocusPolicy(Qt::NoFocus);
    // Close goes through reject, which ends in done, so the closed callback is still told.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addSpacing(12);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_outcome);
    layout->addWidget(m_causes);
    layout->addWidget(m_step);
    layout->addWidget(m_largest);
    layout->addWidget(m_announcement);
    layout->addLayout(buttons);
    // The outcome and the causes are set once here; stepping through the run changes neither.
    m_outcome->setText(QString::fromStdString(CPowerFlowStepPictures::Outcome(m_steps)));
    if (!m_steps.Converged())
        m_causes->setText(QString::fromStdString(
                              CPowerFlowFailureHelp::Text(CPowerFlowFailureHelp::Causes(m_steps)))
                              .trimmed());
    // The causes label is hidden for a converged run, so it leaves no empty gap in the layout.
    m_causes->setVisible(!m_causes->text().isEmpty());
    setMinimumWidth(440);
    setMaximumWidth(560);
    ShowStep(first);
}

// Covers a dialog deleted without being closed first; TellClosed does nothing if the callback was
// already told.
CPowerFlowStepPlayer::~CPowerFlowStepPlayer() {
    TellClosed();
}

void CPowerFlowStepPlayer::ShowStep(int index) {
    // With no steps, Refresh shows "The run recorded no step." with all four buttons disabled, and
    // showStep is never called.
    if (StepCount() == 0) {
        Refresh();
        return;
    }
    // With 5 steps, Forward at index 4 asks for 5, which is clamped to 4; since that equals the
    // current index, nothing is redrawn or told. Back at 0 works the same way.
    index = std::clamp(index, 0, StepCount() - 1);
    if (index == m_current) return;
    m_current = index;
    Refresh();
    if (m_showStep) m_showStep(m_steps, m_current);
}

void CPowerFlowStepPlayer::Refresh() {
    const int count = StepCount();
    // First and Back are enabled only after the first step, Forward and Last only before the last.
    m_first->setEnabled(m_current > 0);
    m_back->setEnabled(m_current > 0);
    m_forward->setEnabled(m_current + 1 < count);
    m_last->setEnabled(m_current + 1 < count);
    if (m_current < 0 || m_current >= count) {
        m_step->setText(tr("The run recorded no step."));
        m_largest->clear();
        m_announcement->clear();
        return;
    }
    const PowerFlowStep& step = m_steps.Steps()[static_cast<std::size_t>(m_current)];
    const bool newton = m_steps.RunMethod() == CPowerFlowSteps::Method::NewtonRaphson;
    // The index is shown counting from one: the third of seven steps reads "Step 3 of 7: "
    // followed by its name.
    m_step->setText(tr("Step %1 of %2: %3")
                        .arg(m_current + 1)
                        .arg(count)
                        .arg(QString::fromStdString(CPowerFlowStepPictures::Name(step, newton))));
    m_largest->setText(QString::fromStdString(CPowerFlowStepPictures::Largest(step)));
    m_announcement->setText(QString::fromStdString(CPowerFlowStepPictures::Announcement(step)));
    // Hidden when the step has no announcement, so the layout keeps no empty line for it.
    m_announcement->setVisible(!m_announcement->text().isEmpty());
}

QString CPowerFlowStepPlayer::StepText() const {
    return m_step->text();
}

QString CPowerFlowStepPlayer::LargestText() const {
    return m_largest->text();
}

QString CPowerFlowStepPlayer::AnnouncementText() const {
    return m_announcement->text();
}

QString CPowerFlowStepPlayer::OutcomeText() const {
    return m_outcome->text();
}

QString CPowerFlowStepPlayer::CausesText() const {
    return m_causes->text();
}

void CPowerFlowStepPlayer::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        Back();
        break;
    case Qt::Key_Right:
        Forward();
        break;
    case Qt::Key_Home:
        First();
        break;
    case Qt::Key_End:
        Last();
        break;
    // Every other key, Escape among them, goes to QDialog, which handles it in its own way.
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    // Accepting the event stops the step keys from reaching the parent window.
    event->accept();
}

void CPowerFlowStepPlayer::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // A close that was refused, which leaves the event not accepted, leaves the callback untold.
    if (event->isAccepted()) TellClosed();
}

void CPowerFlowStepPlayer::done(int result) {
    QDialog::done(result);
    TellClosed();
}

// Moves the callback out and clears the member before calling it, so a call made from inside the
// callback, or from the destructor afterwards, finds nothing left to tell.
void CPowerFlowStepPlayer::TellClosed() {
    if (!m_closed) return;
    // Told once: the callback may close other windows or delete this one later.
    std::function<void()> closed = std::move(m_closed);
    m_closed = nullptr;
    closed();
}
