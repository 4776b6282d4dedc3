/*
 * Paints the lower pane, either from a picture handed in or from the voltage plot drawing, and
 * offers the exports and the scale choice through a context menu. Problems met by the drawing go
 * through a callback that the constructor defers to the event loop. The scale choice goes from the
 * profile into the check action and the drawing in UseProfile, and from the action back to the
 * drawing and the profile in ScaleChosen. Both exports suggest a name in the last folder used,
 * remember the new folder and show any error in a warning box.
 */
#include "view/CVoltagePlotView.h"

#include "model/SkemtorApp.h"
#include "view/CDiagramExporter.h"
#include "view/CPainterSurface.h"
#include "view/CPlotExporter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QSettings>
#include <QTimer>

CVoltagePlotView::CVoltagePlotView(const CSkemtorApp& app, std::filesystem::path workingDirectory,
                                   std::function<void(int code)> report, QWidget* parent)
    : QWidget(parent), m_app(app), m_directory(workingDirectory),
      m_drawing(std::move(workingDirectory),
                [this, report = std::move(report)](int code) {
                    // An empty report leaves problems unshown. Otherwise the zero-delay single
                    // shot runs it from the event loop after the paint has returned, and Qt drops
                    // it if this widget is destroyed first.
                    if (!report) return;
                    QTimer::singleShot(0, this, [report, code] { report(code); });
                }),
      m_exportPlot(new QAction(tr("Export Plot..."), this)),
      m_exportData(new QAction(tr("Export Data..."), this)),
      m_scaleAroundLimits(new QAction(tr("Scale Profile Around Limits"), this)) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // A white window colour with auto-fill gives the pane a white background under whatever Render
    // paints.
    setAutoFillBackground(true);
    connect(m_exportPlot, &QAction::triggered, this, &CVoltagePlotView::AskAndExportPlot);
    connect(m_exportData, &QAction::triggered, this, &CVoltagePlotView::AskAndExportData);
    m_scaleAroundLimits->setCheckable(true);
    connect(m_scaleAroundLimits, &QAction::toggled, this, &CVoltagePlotView::ScaleChosen);
}

void CVoltagePlotView::UseProfile(QSettings& profile) {
    m_profile = &profile;
    // With no stored value, scaling around limits is on. setChecked emits toggled only when the
    // state changes, so the drawing is set again explicitly here.
    m_scaleAroundLimits->setChecked(profile.value(QString::fromLatin1(kScaleKey), true).toBool());
    m_drawing.SetScaleAroundLimits(m_scaleAroundLimits->isChecked());
}

void CVoltagePlotView::ScaleChosen(bool aroundLimits) {
    m_drawing.SetScaleAroundLimits(aroundLimits);
    if (m_profile != nullptr) {
        m_profile->setValue(QString::fromLatin1(kScaleKey), aroundLimits);
        // sync writes the choice out at once, instead of waiting for the settings object to save
        // it later.
        m_profile->sync();
    }
    update();
}

void CVoltagePlotView::Render(QPainter& painter, QSize size) {
    CPainterSurface surface(painter, false);
    // A picture held through ShowPicture replaces the results plot completely.
    if (m_picture)
        m_picture(surface, size.width(), size.height());
    else
        m_drawing.Draw(surface, m_app, size.width(), size.height());
}

void CVoltagePlotView::ShowPicture(Picture picture) {
    m_picture = std::move(picture);
    update();
}

void CVoltagePlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, size());
}

QMenu* CVoltagePlotView::CreateContextMenu(QWidget* parent) {
    // Only power flow and transient results count as a plot; in any other result state both
    // exports are off unless a picture is shown.
    const bool plotted = m_app.m_resultState == CSkemtorApp::kPowerFlowResults ||
                         m_app.m_resultState == CSkemtorApp::kTransientResults;
    // A picture shown in place of the plot exports as a picture only.
    m_exportPlot->setEnabled(plotted || ShowsPicture());
    m_exportData->setEnabled(plotted && !ShowsPicture());
    auto* menu = new QMenu(parent);
    menu->addAction(m_exportPlot);
    menu->addAction(m_exportData);
    menu->addSeparator();
    menu->addAction(m_scaleAroundLimits);
    return menu;
}

void CVoltagePlotView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu(this);
    // A new menu is built for each request; WA_DeleteOnClose frees it when it closes, and popup
    // returns at once instead of blocking.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QString CVoltagePlotView::SuggestedName(const QString& extension) const {
    // Transient results suggest swing-curves, every other state voltage-profile; before any export
    // the folder is the process's current directory.
    const QString base = m_app.m_resultState == CSkemtorApp::kTransientResults
                             ? QStringLiteral("swing-curves")
                             : QStringLiteral("voltage-profile");
    const QString folder = m_lastExportFolder.isEmpty() ? QDir::currentPath() : m_lastExportFolder;
    return QDir(folder).filePath(base + extension);
}

void CVoltagePlotView::AskAndExportPlot() {
    QString filter;
    const QString name = CDiagramExporter::WithSuffixOf(
        QFileDialog::getSaveFileName(this, tr("Export Plot"), SuggestedName(".png"),
                                     QString::fromLatin1(CPlotExporter::kPictureFilter), &filter),
        filter);
    if (name.isEmpty()) return;
    // The folder is remembered before exporting, so it is kept even when the export fails.
    m_lastExportFolder = QFileInfo(name).absolutePath();
    QString error;
    if (!CPlotExporter::ExportPlot(*this, name, error))
        QMessageBox::warning(this, tr("Export Plot"), error);
}

void CVoltagePlotView::AskAndExportData() {
    QString filter;
    const QString name = CDiagramExporter::WithSuffixOf(
        QFileDialog::getSaveFileName(this, tr("Export Data"), SuggestedName(".csv"),
                                     QString::fromLatin1(CPlotExporter::kDataFilter), &filter),
        filter);
    if (name.isEmpty()) return;
    m_lastExportFolder = QFileInfo(name).absolutePath();
    QString error;
    if (!CPlotExporter::ExportData(*this, name, error))
        QMessageBox::warning(this, tr("Export Data"), error);
}
