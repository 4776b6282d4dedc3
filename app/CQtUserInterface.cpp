/*
 * Shows the program's questions and messages with Qt. Each Ask or Show method opens a modal dialog
 * or message box parented to m_parent and turns the answer into an optional or a bool, where
 * nullopt or false means the user cancelled. Paths the user chooses come back with native
 * separators. Three things last across calls: the stack of wait cursors, the print scale shared by
 * Print and ShowPrintPreview, and the help window, which is created once and then reused.
 */
#include "app/CQtUserInterface.h"

#include "app/CAboutDialog.h"
#include "app/CQtWaitCursor.h"
#include "dialogs/DialogCaseName.h"
#include "dialogs/DialogLabReport.h"
#include "dialogs/DialogLosses.h"
#include "dialogs/DialogMeterCostMPL.h"
#include "dialogs/DialogWorkFolder.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The filter shared by the Open, Save As and Open Example dialogs.
const QString kDocumentFilter = QStringLiteral("TVX Files (*.tvx)");

QMessageBox::Icon boxIcon(CUserInterface::Icon icon) {
    switch (icon) {
    case CUserInterface::Icon::Exclamation:
        return QMessageBox::Warning;
    case CUserInterface::Icon::Information:
        return QMessageBox::Information;
    case CUserInterface::Icon::Question:
        return QMessageBox::Question;
    case CUserInterface::Icon::Stop:
        return QMessageBox::Critical;
    }
    // Reached only when the value matches none of the enum's cases; the box then shows no icon.
    return QMessageBox::NoIcon;
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

std::optional<std::string> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(path).toStdString();
}

} // namespace

CQtUserInterface::CQtUserInterface() = default;
CQtUserInterface::~CQtUserInterface() = default;

void CQtUserInterface::ShowMessage(const std::string& title, const std::string& text, Icon icon) {
    QMessageBox box(boxIcon(icon), q(title), q(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool CQtUserInterface::AskYesNo(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::Question, q(title), q(text), QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    // With No as the default button, pressing Enter does not confirm.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> CQtUserInterface::AskSaveFileName(const SaveFileRequest& request) {
    QString filter = q(request.filterLabel);
    // A label that already holds its own pattern is kept as it is; otherwise the pattern is added,
    // so "CSV Files" with "*.csv" becomes "CSV Files (*.csv)".
    if (!filter.contains(QLatin1Char('(')))
        filter += QStringLiteral(" (%1)").arg(q(request.filterPattern));
    QFileDialog dialog(m_parent, QString(), QDir::currentPath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    QString suffix = q(request.defaultExtension);
    // setDefaultSuffix wants the suffix without its dot, so ".csv" becomes "csv".
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(q(request.defaultName));
    // An accepted dialog with no file selected counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return chosen(dialog.selectedFiles().constFirst());
}

std::optional<std::string> CQtUserInterface::AskCaseName(const std::string& initial) {
    CDialogCaseName dialog(q(initial), m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Name().toStdString();
}

void CQtUserInterface::ShowLosses(const Losses& losses) {
    CDialogLosses dialog(CDialogLosses::Format(losses.realPower, losses.reactivePower,
                                               losses.lineCharging, losses.shunt),
                         m_parent);
    dialog.exec();
}

void CQtUserInterface::ShowMeterCostDialog(int meterCount) {
    CDialogMeterCostMPL dialog(meterCount, m_parent);
    dialog.exec();
}

void CQtUserInterface::BeginWaitCursor() {
    // Each call pushes one CQtWaitCursor, which lives until the matching EndWaitCursor pops it;
    // nested calls need matching pairs.
    m_waitCursors.push_back(std::make_unique<CQtWaitCursor>());
}

void CQtUserInterface::EndWaitCursor() {
    // An End without a Begin is ignored.
    if (!m_waitCursors.empty()) m_waitCursors.pop_back();
}

void CQtUserInterface::RedrawAllViews() {
    // Does nothing until a redraw callback has been set.
    if (m_redraw) m_redraw();
}

std::optional<std::string> CQtUserInterface::AskOpenDocumentName() {
    return chosen(
        QFileDialog::getOpenFileName(m_parent, QStringLiteral("Open"), QString(), kDocumentFilter));
}

std::optional<std::string> CQtUserInterface::AskImportCaseName() {
    return chosen(QFileDialog::getOpenFileName(
        m_parent, QStringLiteral("Import Case"), QString(),
        QStringLiteral("Case Files (*.txt *.cdf *.m);;All Files (*)")));
}

std::optional<std::string> CQtUserInterface::AskSaveDocumentName(const std::string& suggested) {
    QFileDialog dialog(m_parent, QStringLiteral("Save As"), QString(), kDocumentFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension is given .tvx.
    dialog.setDefaultSuffix(QStringLiteral("tvx"));
    dialog.selectFile(q(suggested));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return chosen(dialog.selectedFiles().constFirst());
}

std::optional<std::string> CQtUserInterface::AskOpenExampleName(const std::string& folder) {
    return chosen(QFileDialog::getOpenFileName(m_parent, QStringLiteral("Open Example"), q(folder),
                                               kDocumentFilter));
}

std::optional<std::string> CQtUserInterface::AskWorkFolder(const std::string& chosenFolder,
                                                           const std::string& inUse) {
    CDialogWorkFolder dialog(q(chosenFolder), q(inUse), m_parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen().toStdString();
}

CDesktopUserInterface::SaveChoice CQtUserInterface::AskSaveChanges(const std::string& title) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarvex"),
                    QStringLiteral("Save changes to %1?").arg(q(title)),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveChoice::Save;
    case QMessageBox::No:
        return SaveChoice::Discard;
    // Closing the box without pressing Yes or No counts as Cancel.
    default:
        return SaveChoice::Cancel;
    }
}

void CQtUserInterface::ShowAbout() {
    CAboutDialog dialog(m_parent);
    dialog.exec();
}

bool CQtUserInterface::OpenHelp(const std::string& path) {
    // The guide in a window of the program's own: no browser needs to be installed, and
    // its links and pictures are followed relative to the page.
    if (m_help == nullptr) {
        // The window is created on the first call only; the Qt::Window flag makes it a top-level
        // window of its own while it stays owned by m_parent.
        m_help = new QDialog(m_parent, Qt::Window);
        m_help->setObjectName(QStringLiteral("userGuide"));
        m_help->setWindowTitle(QStringLiteral("Tarvex User Guide"));
        m_help->resize(820, 640);
        auto* browser = new QTextBrowser(m_help);
        browser->setObjectName(QStringLiteral("userGuideBrowser"));
        browser->setOpenExternalLinks(true);
        auto* layout = new QVBoxLayout(m_help);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
    }
    // Finds the browser that was created together with the window above.
    auto* browser = m_help->findChild<QTextBrowser*>();
    browser->setSource(QUrl::fromLocalFile(q(path)));
    // A page that loads as empty, such as a missing file, returns false and leaves the window
    // hidden.
    if (browser->document()->isEmpty()) return false;
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
    return true;
}

bool CQtUserInterface::Print(QPrinter& printer, const PrintJob& job) {
    // The printer is set up for the remembered scale before the dialog opens, so the dialog offers
    // the orientation that scale uses.
    job.orient(printer, m_printScale);
    QPrintDialog dialog(&printer, m_parent);
    // The scale on a page of the dialog's options.
    auto* scale = new QWidget;
    scale->setWindowTitle(QStringLiteral("Diagram Scale"));
    auto* fit = new QRadioButton(QStringLiteral("&Fit the diagram to the page"), scale);
    auto* trueSize = new QRadioButton(QStringLiteral("&True size over several pages"), scale);
    trueSize->setObjectName(QStringLiteral("printTrueSize"));
    (m_printScale == CDiagramPrinter::Scale::TrueSize ? trueSize : fit)->setChecked(true);
    auto* layout = new QVBoxLayout(scale);
    layout->addWidget(fit);
    layout->addWidget(trueSize);
    layout->addStretch();
    dialog.setOptionTabs({scale});
    // Recorded so the code can tell afterwards whether the user changed the orientation in the
    // dialog.
    const QPageLayout::Orientation offered = printer.pageLayout().orientation();
    // Cancelling keeps the previous scale and prints nothing.
    if (dialog.exec() != QDialog::Accepted) return false;
    const CDiagramPrinter::Scale chosen = trueSize->isChecked() ? CDiagramPrinter::Scale::TrueSize
                                                                : CDiagramPrinter::Scale::FitToPage;
    // Another scale may suit the other orientation, unless one was chosen in the dialog.
    if (chosen != m_printScale && printer.pageLayout().orientation() == offered)
        job.orient(printer, chosen);
    // The choice is remembered for the next Print and for the preview.
    m_printScale = chosen;
    job.paint(printer, chosen);
    return true;
}

bool CQtUserInterface::AskPageSetup(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void CQtUserInterface::ShowPrintPreview(QPrinter& printer, const PrintJob& job) {
    job.orient(printer, m_printScale);
    QPrintPreviewDialog dialog(&printer, m_parent);
    // Each repaint of the preview uses the current m_printScale, so a change from the combo box
    // takes effect on the next update.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this, &job](QPrinter* target) { job.paint(*target, m_printScale); });
    // The scale, a choice at the end of the preview's tool bar.
    auto* bar = dialog.findChild<QToolBar*>();
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    // The scale choice is added only when the preview dialog's tool bar and preview widget are
    // both found; without them the preview keeps the remembered scale.
    if (bar != nullptr && preview != nullptr) {
        auto* scale = new QComboBox(bar);
        scale->setObjectName(QStringLiteral("printScale"));
        scale->addItems(
            {QStringLiteral("Fit to page"), QStringLiteral("True size over several pages")});
        scale->setCurrentIndex(m_printScale == CDiagramPrinter::Scale::TrueSize ? 1 : 0);
        bar->addSeparator();
        bar->addWidget(scale);
        // Changing the choice stores the new scale, sets up the printer for it and repaints the
        // preview. The new scale also becomes the default for the next Print.
        QObject::connect(scale, &QComboBox::currentIndexChanged, &dialog,
                         [this, &job, &printer, preview](int index) {
                             m_printScale = index == 1 ? CDiagramPrinter::Scale::TrueSize
                                                       : CDiagramPrinter::Scale::FitToPage;
                             job.orient(printer, m_printScale);
                             preview->updatePreview();
                         });
    }
    // exec blocks until the preview closes, so the lambdas may hold job and printer by reference.
    dialog.exec();
}

std::optional<CDesktopUserInterface::ReportChoices>
CQtUserInterface::AskReportChoices(const ReportChoices& offered) {
    CDialogLabReport dialog(q(offered.name), offered.pageSize, m_parent);
    // Cancelling returns nullopt and leaves the offered name and page size unused.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ReportChoices{dialog.Name().toStdString(), dialog.PageSize()};
}

bool CQtUserInterface::PrintReport(QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
    QPrintDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(QStringLiteral("Print Report"));
    // The report is painted only after the print dialog is accepted; cancelling returns false.
    if (dialog.exec() != QDialog::Accepted) return false;
    paint(printer);
    return true;
}
