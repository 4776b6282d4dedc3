/*
 * Implements the analysis options dialog, a tabbed sheet whose pages depend on the current mode.
 * The dialog edits a copy of the app's settings (m_values). A page shows its values when brought
 * to the front. On OK, every page parses into a fresh copy, cross-field range checks run for the
 * fields present on some page, and only then are the values copied into the app and, in modes that
 * save settings, written to the settings file.
 */
#include "dialogs/DialogAnalysisOptions.h"

#include "dialogs/DialogAnalysisOptionsChecks.h"
#include "dialogs/DialogAnalysisOptionsPage.h"
#include "dialogs/DialogAnalysisOptionsPages.h"
#include "exchange/ErrorReporter.h"
#include "model/ModeTraits.h"
#include "model/Settings.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QVBoxLayout>

CDialogAnalysisOptions::CDialogAnalysisOptions(CSkemtorApp& app, QWidget* parent)
    : QDialog(parent), m_app(app), m_values(app), m_tabs(new QTabWidget(this)),
      m_pages(CDialogAnalysisOptionsPages::ForMode(app.m_mode, app)) {
    setWindowTitle(QString::fromUtf8(kTitle));
    // Warnings go through m_message so that Refuse and accept share one way to show them, and both
    // skip it when it is empty.
    m_message = [this](const QString& title, const QString& text) {
        QMessageBox::warning(this, title, text);
    };
    // Every tab title in full, as a property sheet shows them.
    m_tabs->setUsesScrollButtons(false);
    for (CDialogAnalysisOptionsPage* page : m_pages) m_tabs->addTab(page, page->Title());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogAnalysisOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogAnalysisOptions::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    // A page shows its values when it is first brought to the front; the first page is
    // in front from the start.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CDialogAnalysisOptions::OpenPage);
    // The currentChanged connection is made after the tabs are added, so the first page is opened
    // explicitly here.
    if (!m_pages.empty()) OpenPage(0);
}

bool CDialogAnalysisOptions::HasPages(CSkemtorApp::Mode mode) {
    return CModeTraits::Of(mode).HasOptionsPages();
}

bool CDialogAnalysisOptions::SavesSettings(CSkemtorApp::Mode mode) {
    return CModeTraits::Of(mode).savesSettings;
}

CDialogAnalysisOptionsPage* CDialogAnalysisOptions::Page(int index) const {
    // at() throws for an index outside the pages; OpenPage checks the range before calling it.
    return m_pages.at(static_cast<std::size_t>(index));
}

void CDialogAnalysisOptions::OpenPage(int index) {
    if (index >= 0 && index < PageCount()) Page(index)->Open(m_values);
}

// Returns the index of the page that contains field, or -1 when no page does.
int CDialogAnalysisOptions::PageOf(const QWidget* field) const {
    for (int i = 0; i < PageCount(); ++i)
        if (Page(i)->isAncestorOf(field)) return i;
    return -1;
}

// Brings the page holding the field to the front, selects the field's text for retyping, and then
// shows the message.
void CDialogAnalysisOptions::Refuse(QLineEdit* field, const QString& title, const QString& text) {
    const int index = PageOf(field);
    if (index >= 0) m_tabs->setCurrentIndex(index);
    field->setFocus();
    field->selectAll();
    if (m_message) m_message(title, text);
}

// Parsing works on a copy, so a refusal leaves m_values and the app untouched. The first page with
// a parse problem stops the accept.
void CDialogAnalysisOptions::accept() {
    CSkemtorApp values = m_values;
    for (CDialogAnalysisOptionsPage* page : m_pages)
        if (const auto problem = page->Parse(values)) {
            Refuse(problem->field, QString::fromUtf8(kInvalidTitle), problem->message);
            return;
        }
    auto field = [this](int id) -> QLineEdit* {
        for (CDialogAnalysisOptionsPage* page : m_pages)
            if (QLineEdit* found = page->Field(id)) return found;
        return nullptr;
    };
    // The predicate passed to Check reports whether a field exists on any page, so only rules on
    // fields this mode actually shows can refuse.
    if (const auto problem = CDialogAnalysisOptionsChecks::Check(
            values, [&](int id) { return field(id) != nullptr; })) {
        QLineEdit* offending = field(problem->fieldId);
        // A refused value of a page not opened yet is shown by opening it.
        OpenPage(PageOf(offending));
        Refuse(offending, QString::fromUtf8(kRangeTitle), QString::fromStdString(problem->message));
        return;
    }

    // Pages copy their settings into the app only after every parse and check has passed.
    for (CDialogAnalysisOptionsPage* page : m_pages) page->CopySettings(values, m_app);
    m_values = values;
    if (SavesSettings(m_app.m_mode))
        // The new values stay in force for this run even when the file cannot be written.
        if (const auto failure = CSettings::SaveSettings(m_app); failure && m_message)
            m_message(QString::fromUtf8(CErrorReporter::kTitle), QString::fromStdString(*failure));
    QDialog::accept();
}

// Returns false without showing a dialog when the mode has no pages. The dialog is destroyed in
// its own scope before redraw runs, and redraw runs whether the user accepted or cancelled.
bool EditAnalysisOptions(QWidget* parent, CSkemtorApp& app, std::function<void()> redraw) {
    if (!CDialogAnalysisOptions::HasPages(app.m_mode)) return false;
    bool accepted = false;
    {
        CDialogAnalysisOptions sheet(app, parent);
        accepted = sheet.exec() == QDialog::Accepted;
    }
    if (redraw) redraw();
    return accepted;
}
