#include "app/CPanes.h"

#include "model/SkemtorApp.h"
#include "view/CDiagramPrinter.h"
#include "view/CModalElementDialogs.h"
#include "view/CSkemtorView.h"
#include "view/CVoltagePlotView.h"

#include <QPagedPaintDevice>

CDiagramPane CPanes::CreateDiagramPane(QWidget* parent, CSkemtorApp& app, CSkemtorDoc& doc,
                                       CUserInterface& ui) {
    CDiagramPane pane;
    pane.dialogs = std::make_shared<CModalElementDialogs>(parent, app, doc);
    pane.view = new CSkemtorView(doc, app, ui, *pane.dialogs, parent);
    pane.view->setObjectName(QStringLiteral("diagramPane"));
    pane.dialogs->SetParent(pane.view);
    pane.widget = pane.view;
    // The whole diagram fitted to a page (never enlarged past true size, one unit a
    // hundredth of an inch), or at true size over several, above a title block.
    CSkemtorView* view = pane.view;
    pane.printPages = [view](QPagedPaintDevice& device, CDiagramPrinter::Scale scale) {
        return CDiagramPrinter::Print(*view, device, scale, CDiagramPrinter::TitleOf(*view));
    };
    return pane;
}

CVoltagePlotView* CPanes::CreatePlotPane(QWidget* parent, CSkemtorApp& app,
                                         std::function<void(int code)> report) {
    auto* plot = new CVoltagePlotView(app, ".", std::move(report), parent);
    plot->setObjectName(QStringLiteral("plotPane"));
    return plot;
}
