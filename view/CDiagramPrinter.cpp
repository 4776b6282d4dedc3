#include "view/CDiagramPrinter.h"

#include "model/SkemtorApp.h"
#include "view/CDiagramExporter.h"
#include "view/CSkemtorView.h"

#include <QDate>
#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>

QString CDiagramPrinter::ModeName(int mode) {
    switch (static_cast<CSkemtorApp::Mode>(mode)) {
    case CSkemtorApp::Mode::NetworkEdit:
        return QStringLiteral("Network Edit");
    case CSkemtorApp::Mode::PowerFlow:
        return QStringLiteral("Power Flow");
    case CSkemtorApp::Mode::StateEstimation:
        return QStringLiteral("State Estimation");
    case CSkemtorApp::Mode::ShortCircuit:
        return QStringLiteral("Short Circuit");
    case CSkemtorApp::Mode::TransientStability:
        return QStringLiteral("Transient Stability");
    case CSkemtorApp::Mode::OptimalPowerFlow:
        return QStringLiteral("Optimal Power Flow");
    }
    return {};
}

QString CDiagramPrinter::AnalysisShown(int resultState) {
    switch (resultState) {
    case CSkemtorApp::kObservabilityResults:
        return QStringLiteral("observability");
    case CSkemtorApp::kWlsResults:
        return QStringLiteral("WLS state estimation");
    case CSkemtorApp::kLavResults:
        return QStringLiteral("LAV state estimation");
    case CSkemtorApp::kPowerFlowResults:
        return QStringLiteral("power flow");
    case CSkemtorApp::kShortCircuitResults:
        return QStringLiteral("short circuit");
    case CSkemtorApp::kTransientResults:
        return QStringLiteral("transient stability");
    case CSkemtorApp::kOptimalPowerFlowResults:
        return QStringLiteral("optimal power flow");
    default:
        return QStringLiteral("none");
    }
}

CDiagramPrinter::TitleBlock CDiagramPrinter::TitleOf(const CSkemtorView& view) {
    const CSkemtorApp& app = view.App();
    TitleBlock title;
    title.caseName = QString::fromStdString(app.m_caseName).trimmed();
    title.mode = ModeName(static_cast<int>(app.m_mode));
    title.analysis = AnalysisShown(app.m_resultState);
    title.date = QDate::currentDate().toString(Qt::ISODate);
    return title;
}

QPageLayout::Orientation CDiagramPrinter::BestOrientation(CSkemtorView& view) {
    const CRectL bounds = CDiagramExporter::PictureBounds(view);
    return bounds.m_xMax - bounds.m_xMin > bounds.m_yMax - bounds.m_yMin ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait;
}

double CDiagramPrinter::PaintPage(CSkemtorView& view, QPainter& painter, const QRect& page,
                                  double dotsPerInch, const TitleBlock& title) {
    const int titleHeight = static_cast<int>(kTitleInches * dotsPerInch);
    const QRect area(page.left(), page.top(), page.width(), page.height() - titleHeight);
    const CRectL bounds = CDiagramExporter::PictureBounds(view);
    const int width = std::max(bounds.m_xMax - bounds.m_xMin, 1);
    const int height = std::max(bounds.m_yMax - bounds.m_yMin, 1);
    // Device pixels per diagram unit (a hundredth of an inch) at true size, then fitted.
    const double trueSize = dotsPerInch / 100.0;
    const double fit = std::min({trueSize, area.width() / static_cast<double>(width),
                                 area.height() / static_cast<double>(height)});
    painter.save();
    // Centred across the page, from the top of the area.
    const double left = area.left() + (area.width() - width * fit) / 2;
    painter.translate(left - bounds.m_xMin * fit, area.top() + bounds.m_yMax * fit);
    view.DrawDiagram(painter, fit, false);
    painter.restore();

    // The title block: a framed strip across the foot of the page, in two rows.
    painter.save();
    const QRect block(page.left(), page.bottom() - titleHeight + 1 + titleHeight / 8, page.width(),
                      titleHeight - titleHeight / 8);
    painter.setPen(QPen(Qt::black, std::max(1.0, dotsPerInch / 100.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(block);
    const int half = block.height() / 2;
    painter.drawLine(block.left(), block.top() + half, block.right(), block.top() + half);
    const int third = block.width() / 3;
    painter.drawLine(block.left() + 2 * third, block.top(), block.left() + 2 * third,
                     block.bottom());
    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    const int pad = static_cast<int>(dotsPerInch / 16);
    auto cell = [&](int x, int y, int w, const QString& text) {
        painter.drawText(QRect(x + pad, y, w - 2 * pad, half), Qt::AlignVCenter | Qt::AlignLeft,
                         text);
    };
    cell(block.left(), block.top(), 2 * third,
         QStringLiteral("Case: ") +
             (title.caseName.isEmpty() ? QStringLiteral("(unnamed)") : title.caseName));
    cell(block.left() + 2 * third, block.top(), block.width() - 2 * third,
         QStringLiteral("Date: ") + title.date);
    cell(block.left(), block.top() + half, 2 * third,
         QStringLiteral("Mode: ") + title.mode + QStringLiteral("   Results shown: ") +
             title.analysis);
    cell(block.left() + 2 * third, block.top() + half, block.width() - 2 * third,
         QStringLiteral("Name:"));
    painter.restore();
    return fit / trueSize;
}
