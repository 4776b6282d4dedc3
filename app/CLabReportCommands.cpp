/*
 * Runs the lab report's export and print commands, keeping the student's name and the paper in the
 * QSettings profile under kNameKey and kPaperKey. Remembered reads those keys to seed the Lab
 * Report dialog, falling back to the system locale's paper, and Remember writes an accepted answer
 * back. Export asks for the choices, then a file name, then builds the report from the view and
 * writes it. Print asks for the choices only while no name key is stored, sets the printer's page
 * layout, then paints the report through the print dialog.
 */
#include "app/CLabReportCommands.h"

#include "view/CLabReportExporter.h"
#include "view/CLabReportPrinter.h"

#include <QFileInfo>
#include <QLocale>
#include <QPrinter>
#include <QSettings>

using Choices = CDesktopUserInterface::ReportChoices;

CLabReportCommands::CLabReportCommands(CDesktopUserInterface& ui, QSettings& profile,
                                       CSkemtorView& view)
    : m_ui(ui), m_profile(profile), m_view(view) {}

Choices CLabReportCommands::Remembered() const {
    Choices choices;
    choices.name = m_profile.value(QLatin1String(kNameKey)).toString().toStdString();
    const QString paper = m_profile.value(QLatin1String(kPaperKey)).toString();
    // The stored paper is matched against the names PageSizeName gives; any other or absent value
    // falls back to the system locale's paper.
    if (paper == QLatin1String(CLabReport::PageSizeName(CLabReport::PageSize::Letter)))
        choices.pageSize = CLabReport::PageSize::Letter;
    else if (paper == QLatin1String(CLabReport::PageSizeName(CLabReport::PageSize::A4)))
        choices.pageSize = CLabReport::PageSize::A4;
    else
        choices.pageSize = CLabReportPrinter::LocalePageSize(QLocale::system());
    return choices;
}

void CLabReportCommands::Remember(const Choices& choices) {
    m_profile.setValue(QLatin1String(kNameKey), QString::fromStdString(choices.name));
    m_profile.setValue(QLatin1String(kPaperKey),
                       QLatin1String(CLabReport::PageSizeName(choices.pageSize)));
}

void CLabReportCommands::Export(const QString& documentTitle) {
    const std::optional<Choices> choices = m_ui.AskReportChoices(Remembered());
    if (!choices) return;
    // The choices are stored as soon as the dialog is accepted, even if the save dialog is then
    // cancelled.
    Remember(*choices);
    CUserInterface::SaveFileRequest request;
    // For a document titled grid.tvx the proposal is "grid report.pdf".
    request.defaultName = QFileInfo(documentTitle).completeBaseName().toStdString() + " report.pdf";
    request.defaultExtension = ".pdf";
    request.filterLabel = CLabReportExporter::kFileFilter;
    request.filterPattern = "*.pdf";
    const std::optional<std::string> chosen = m_ui.AskSaveFileName(request);
    if (!chosen) return;
    const CLabReport report = CLabReportPrinter::ReportOf(
        m_view, QString::fromStdString(choices->name), choices->pageSize);
    QString error;
    // On failure the exporter's error text is appended to the message after the file name.
    if (!CLabReportExporter::Export(m_view, report, QString::fromStdString(*chosen), error))
        m_ui.ShowMessage("Export Report",
                         "The report could not be written to " + *chosen + ".  " +
                             error.toStdString(),
                         CUserInterface::Icon::Exclamation);
}

void CLabReportCommands::Print(QPrinter& printer) {
    Choices choices = Remembered();
    // Whether the key exists decides this, not whether the name is empty: once the key is stored,
    // even with an empty name, the dialog is skipped.
    if (!m_profile.contains(QLatin1String(kNameKey))) {
        const std::optional<Choices> asked = m_ui.AskReportChoices(choices);
        if (!asked) return;
        Remember(*asked);
        choices = *asked;
    }
    // The layout is set before the print dialog opens, so the dialog starts from the remembered
    // paper.
    printer.setPageLayout(CLabReportPrinter::PageLayoutOf(choices.pageSize));
    // The lambda holds choices by reference, so PrintReport must call it before Print returns; the
    // report is built afresh on each call.
    m_ui.PrintReport(printer, [this, &choices](QPrinter& target) {
        const CLabReport report = CLabReportPrinter::ReportOf(
            m_view, QString::fromStdString(choices.name), choices.pageSize);
        CLabReportPrinter::Print(m_view, report, target);
    });
}
