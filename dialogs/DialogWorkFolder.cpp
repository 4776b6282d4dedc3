/*
 * Lets the user pick the work folder: either the automatic choice, which Chosen reports as an
 * empty string, or a named folder typed into the field or picked with Browse. SetChosen keeps the
 * radio pair and the text field in step. Typing in the field selects the named choice, and accept
 * refuses a named choice whose field is blank. The folder in use now is shown as text that can be
 * selected but not edited.
 */
#include "dialogs/DialogWorkFolder.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDialogWorkFolder::CDialogWorkFolder(const QString& chosen, const QString& inUse, QWidget* parent)
    : QDialog(parent),
      m_automatic(new QRadioButton(
          QStringLiteral("&The folder the program starts in when it can be written,\n"
                         "else a private folder of mine"),
          this)),
      m_fixed(new QRadioButton(QStringLiteral("T&his folder (shared with every program using "
                                              "it):"),
                               this)),
      m_folder(new QLineEdit(this)) {
    setWindowTitle(QLatin1String(kTitle));
    m_automatic->setObjectName(QStringLiteral("automatic"));
    m_fixed->setObjectName(QStringLiteral("fixed"));
    m_folder->setObjectName(QStringLiteral("folder"));
    // The field is at least as wide as forty 'M's in its own font, so long paths stay readable.
    m_folder->setMinimumWidth(
        m_folder->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('M'))));
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    connect(browse, &QPushButton::clicked, this, &CDialogWorkFolder::Browse);
    // Editing the path by hand selects the named choice, so the typed folder is the one Chosen
    // returns.
    connect(m_folder, &QLineEdit::textEdited, this, [this] { m_fixed->setChecked(true); });

    auto* intro = new QLabel(QStringLiteral("The analyses write their input files and read the "
                                            "engine's results in the work folder."),
                             this);
    intro->setWordWrap(true);
    auto* now =
        new QLabel(QStringLiteral("In use now: %1").arg(QDir::toNativeSeparators(inUse)), this);
    now->setObjectName(QStringLiteral("inUse"));
    now->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogWorkFolder::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(m_folder, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_automatic);
    layout->addWidget(m_fixed);
    layout->addLayout(row);
    layout->addWidget(now);
    layout->addWidget(buttons);
    SetChosen(chosen);
}

QString CDialogWorkFolder::Chosen() const {
    // The text stays in the field while the automatic button is checked but is not returned, so
    // checking the named button again brings it back. Blanks at either end are dropped.
    return m_automatic->isChecked() ? QString() : m_folder->text().trimmed();
}

void CDialogWorkFolder::SetChosen(const QString& folder) {
    // Shown with native separators (backslashes on Windows). An empty folder checks the automatic
    // button; any other text checks the named one.
    m_folder->setText(QDir::toNativeSeparators(folder));
    (folder.isEmpty() ? m_automatic : m_fixed)->setChecked(true);
}

void CDialogWorkFolder::accept() {
    if (m_fixed->isChecked() && m_folder->text().trimmed().isEmpty()) {
        // Focus moves to the empty field and the dialog stays open.
        m_folder->setFocus();
        return;
    }
    QDialog::accept();
}

void CDialogWorkFolder::Browse() {
    // Browsing starts from the typed folder, or from the process's current directory when the
    // field is empty.
    const QString start = m_folder->text().isEmpty() ? QDir::currentPath() : m_folder->text();
    const QString folder = QFileDialog::getExistingDirectory(this, QLatin1String(kTitle), start);
    // An empty result means the picker was cancelled, so the previous choice stands.
    if (!folder.isEmpty()) SetChosen(folder);
}
