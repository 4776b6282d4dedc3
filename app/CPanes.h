#pragma once

#include "view/CDiagramPrinter.h"

#include <QRect>

#include <functional>
#include <memory>

class CSkemtorApp;
class CSkemtorDoc;
class CSkemtorView;
class CUserInterface;
class CVoltagePlotView;
class CModalElementDialogs;
class QPagedPaintDevice;
class QWidget;

// The two panes of the main window's splitter. The frame creates each through one
// function here, so the diagram view and the plot view plug in at this one place.
struct CDiagramPane {
    CSkemtorView* view = nullptr;
    QWidget* widget = nullptr;
    std::shared_ptr<CModalElementDialogs> dialogs;
    // Prints the diagram on a printer or PDF writer at the scale given; the pages painted.
    std::function<int(QPagedPaintDevice&, CDiagramPrinter::Scale)> printPages;
};

class CPanes {
public:
    static CDiagramPane CreateDiagramPane(QWidget* parent, CSkemtorApp& app, CSkemtorDoc& doc,
                                          CUserInterface& ui);
    // `report` shows an engine error code met while reading the plotted result file.
    static CVoltagePlotView* CreatePlotPane(QWidget* parent, CSkemtorApp& app,
                                            std::function<void(int code)> report);
};
