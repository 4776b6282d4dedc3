/*
 * Shows a finished bad data elimination as a read-only table, one row per estimate, followed by a
 * label with the outcome text and any note on critical meters. The constructor fills every cell
 * from the result and shades the residual cells of each step that led to a removal. Steps and
 * OutcomeText expose the table and the label text.
 */
#include "dialogs/DialogBadDataElimination.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Items get no editable flag, so no cell can be edited; numbers are right-aligned.
QTableWidgetItem* cell(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString place(const CMeterPlace& p) {
    return QString::fromStdString(p.Text());
}

} // namespace

CDialogBadDataElimination::CDialogBadDataElimination(const CBadDataElimination::Result& result,
                                                     QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Bad Data Elimination"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Each step removes the redundant meter with the largest normalized "
                       "residual above %1 and estimates again.")
            .arg(result.threshold),
        this));

    const QStringList headers = {QStringLiteral("Step"),         QStringLiteral("Meter removed"),
                                 QStringLiteral("Meters"),       QStringLiteral("J"),
                                 QStringLiteral("χ² limit"),     QStringLiteral("χ² test"),
                                 QStringLiteral("Largest |rN|"), QStringLiteral("at meter")};
    m_steps = new QTableWidget(static_cast<int>(result.steps.size()),
                               static_cast<int>(headers.size()), this);
    m_steps->setObjectName(QStringLiteral("eliminationSteps"));
    m_steps->setHorizontalHeaderLabels(headers);
    m_steps->verticalHeader()->hide();
    m_steps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QColor suspect(255, 220, 220);
    for (int row = 0; row < m_steps->rowCount(); ++row) {
        const CBadDataElimination::Step& s = result.steps[static_cast<std::size_t>(row)];
        const bool applies = s.chiSquare.applies();
        // The step number is the row index, so row 0 is the first estimate, made with every meter.
        m_steps->setItem(row, 0, cell(QString::number(row), true));
        m_steps->setItem(row, 1,
                         cell(row == 0 ? QStringLiteral("(all meters)") : place(s.removed)));
        m_steps->setItem(row, 2, cell(QString::number(s.meters), true));
        m_steps->setItem(row, 3, cell(QString::number(s.chiSquare.j, 'g', 5), true));
        // When the chi-square test does not apply, meaning no redundancy, the limit column shows a
        // dash and the verdict says so.
        m_steps->setItem(
            row, 4,
            cell(applies ? QString::number(s.chiSquare.threshold, 'f', 2) : QStringLiteral("–"),
                 true));
        m_steps->setItem(row, 5,
                         cell(!applies             ? QStringLiteral("no redundancy")
                              : s.chiSquare.passed ? QStringLiteral("passed")
                                                   : QStringLiteral("failed")));
        // A largest-residual place of kind 0 is shown as no meter, with dashes in both residual
        // columns.
        const bool none = s.largestAt.kind == 0;
        m_steps->setItem(
            row, 6,
            cell(none ? QStringLiteral("–") : QString::number(s.largestResidual, 'f', 2), true));
        m_steps->setItem(row, 7, cell(none ? QStringLiteral("–") : place(s.largestAt)));
        // The meter of this row's largest residual goes in the next step.
        if (!none && s.largestResidual > result.threshold &&
            row + 1 < static_cast<int>(result.steps.size()))
            for (int c : {6, 7}) m_steps->item(row, c)->setBackground(suspect);
    }
    // Columns are sized to their content first, and then the last column stretches over the rest
    // of the width.
    m_steps->resizeColumnsToContents();
    m_steps->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_steps, 1);

    QString outcome = QString::fromStdString(result.Outcome());
    // The critical meter note, if there is one, follows the outcome after a blank line.
    if (const std::string note = result.CriticalNote(); !note.empty())
        outcome += QStringLiteral("\n\n") + QString::fromStdString(note);
    m_outcome = new QLabel(outcome, this);
    m_outcome->setWordWrap(true);
    m_outcome->setObjectName(QStringLiteral("eliminationOutcome"));
    layout->addWidget(m_outcome);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The height grows by 30 per step: 4 steps give 190 + 120 = 310.
    resize(760, 190 + 30 * m_steps->rowCount());
}

// Returns the whole label text, critical note included.
QString CDialogBadDataElimination::OutcomeText() const {
    return m_outcome->text();
}
