#pragma once

#include "view/VoltagePlotDrawing.h"

#include <QWidget>

#include <filesystem>
#include <functional>

class CDrawSurface;
class CSkemtorApp;
class QAction;
class QMenu;
class QPainter;
class QSettings;

// The lower pane of the main window: the voltage profile after a power flow, the swing
// curves after a transient stability run, empty otherwise. It keeps nothing of its own
// but the memory of which problem it has already reported: every paint rereads the
// result file it needs from the working directory.
class CVoltagePlotView : public QWidget {
    Q_OBJECT

public:
    // `workingDirectory` holds the result files ("." follows the process's working
    // directory, where the engine writes them). `report` shows a catalogue error (the application
    // passes its error reporter). It is called after the paint that met the problem, never inside
    // it, so a message box cannot start painting again while the pane is painted.
    CVoltagePlotView(const CSkemtorApp& app, std::filesystem::path workingDirectory,
                     std::function<void(int code)> report, QWidget* parent = nullptr);

    // Paints the pane's picture on any painter, for a pane of `size` pixels.
    void Render(QPainter& painter, QSize size);

    // A picture shown in place of the results' plot until it is taken away (given empty):
    // the convergence history while a power flow run is stepped through.
    using Picture = std::function<void(CDrawSurface& surface, int width, int height)>;
    void ShowPicture(Picture picture);
    bool ShowsPicture() const { return static_cast<bool>(m_picture); }

    const CSkemtorApp& App() const { return m_app; }
    const std::filesystem::path& WorkingDirectory() const { return m_directory; }

    // The context menu: "Export Plot..." (PNG or SVG) and "Export Data..." (CSV), each
    // asking for a file name and enabled only while the pane shows a plot; then the
    // check item "Scale Profile Around Limits", which draws the voltage profile on a
    // band around Vmin..Vmax (the default) instead of from 0 p.u.
    QMenu* CreateContextMenu(QWidget* parent);
    QAction* ExportPlotAction() const { return m_exportPlot; }
    QAction* ExportDataAction() const { return m_exportData; }
    QAction* ScaleAroundLimitsAction() const { return m_scaleAroundLimits; }

    // The per-user profile that remembers the scale choice between runs: read now,
    // written whenever the choice changes.
    void UseProfile(QSettings& profile);
    static constexpr const char* kScaleKey = "Voltage Profile/Scale Around Limits";

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void AskAndExportPlot();
    void AskAndExportData();
    void ScaleChosen(bool aroundLimits);
    // The file name for a new export, beside the previous one.
    QString SuggestedName(const QString& extension) const;

    const CSkemtorApp& m_app;
    std::filesystem::path m_directory;
    CVoltagePlotDrawing m_drawing;
    Picture m_picture;
    QAction* m_exportPlot;
    QAction* m_exportData;
    QAction* m_scaleAroundLimits;
    QSettings* m_profile = nullptr;
    QString m_lastExportFolder;
};
