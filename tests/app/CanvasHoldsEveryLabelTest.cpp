// The diagram pane holds everything the mode draws: after an optimal power flow on the
// bundled example, drawn against the canvas's top-left corner, every element and every
// label (the cost labels above the generators, the bus names left of the bars) lies on
// the canvas, and Fit to Window shows all of it clear of the scroll bars.
#include "editor/DiagramPainter.h"
#include "model/draw/DrawSurface.h"
#include "model/draw/ResultDisplay.h"
#include "tests/app/ProgramFixture.h"
#include "view/CDiagramCanvas.h"
#include "view/CGlyphs.h"
#include "view/CPainterSurface.h"
#include "view/CSkemtorView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using tarvex::test::ProgramFixture;
using Id = CommandId;

// Writes down the box of everything drawn, in the diagram's units: texts by the width
// the program measures them with and the height of their font's line, glyphs by their
// size, rectangles and line ends as they are.
class BoxRecorder : public CDrawSurface {
public:
    struct Box {
        CRectL rect;
        std::string what;
    };
    std::vector<Box> boxes;

    BoxRecorder()
        : m_image(1, 1, QImage::Format_RGB32), m_painter(&m_image), m_fonts(m_painter, true) {}

    void SetPen(const CPen&) override {}
    void SetBrush(const CBrush&) override {}
    void SetFont(FontKind font) override { m_font = font; }
    void SetTextColor(CColor) override {}
    void Rectangle(const CRectL& rect) override { boxes.push_back({rect, "rectangle"}); }
    void MoveTo(int x, int y) override { m_current = {x, y}; }
    void LineTo(int x, int y) override {
        boxes.push_back({{std::min(m_current.x, x), std::max(m_current.y, y),
                          std::max(m_current.x, x), std::min(m_current.y, y)},
                         "line"});
        m_current = {x, y};
    }
    void Polyline(const CPointL* points, int count) override {
        for (int i = 0; i < count; ++i)
            boxes.push_back({{points[i].x, points[i].y, points[i].x, points[i].y}, "polyline"});
    }
    void Text(int x, int y, TextAlign align, const std::string& text) override {
        const int width = TextWidth(m_font, text);
        const int height = m_font == FontKind::Label ? CDrawSurface::kLabelHeight
                                                     : CDrawSurface::kDefaultTextHeight;
        const int left = align == TextAlign::Left     ? x
                         : align == TextAlign::Center ? x - width / 2
                                                      : x - width;
        boxes.push_back({{left, y, left + width, y - height}, "text [" + text + "]"});
    }
    void Glyph(GlyphKind glyph, int orientation, int x, int y) override {
        const QSize size = CGlyphs::Size(glyph, orientation);
        boxes.push_back({{x, y, x + size.width(), y - size.height()}, "glyph"});
    }
    int TextWidth(FontKind font, const std::string& text) const override {
        return m_fonts.TextWidth(font, text);
    }

private:
    QImage m_image;
    QPainter m_painter;
    CPainterSurface m_fonts;
    FontKind m_font = FontKind::Default;
    CPointL m_current{0, 0};
};

// Moves every element of an array by (dx, dy).
template <class Array> void shift(const Array& array, int dx, int dy) {
    for (const auto& element : array) {
        const CRectL r = element->GetRect();
        element->SetRect({r.m_xMin + dx, r.m_yMax + dy, r.m_xMax + dx, r.m_yMin + dy});
    }
}

class CanvasHoldsEveryLabelTest : public ProgramFixture {
protected:
    void SetUp() override {
        const auto example =
            std::filesystem::path(TARVEX_SOURCE_DIR) / "examples/optimal-power-flow.tvx";
        ASSERT_TRUE(program->OpenDocumentFile(QString::fromStdString(example.string())));
        view = frame().DiagramPane().view;
        ASSERT_NE(view, nullptr);
    }

    // Against the top-left corner: the leftmost bar at x = 0 and the highest element's
    // top at y = 0, so the bus names and the cost labels above the top generators are
    // drawn beyond the corner.
    void moveToTheCorner() {
        int left = 1 << 30, top = -(1 << 30);
        for (const auto& bus : doc().BusArray()) left = std::min(left, bus->m_xMin);
        for (const auto& g : doc().GeneratorArray()) top = std::max(top, g->m_yMax);
        for (const auto& bus : doc().BusArray()) top = std::max(top, bus->m_yMax);
        const int dx = -left, dy = -top;
        shift(doc().BusArray(), dx, dy);
        shift(doc().GeneratorArray(), dx, dy);
        shift(doc().CapacitanceArray(), dx, dy);
        shift(doc().BreakerArray(), dx, dy);
        for (const auto& line : doc().LineArray())
            for (int i = 0; i < line->m_pointCount; ++i) {
                line->m_points[static_cast<std::size_t>(i)].x += dx;
                line->m_points[static_cast<std::size_t>(i)].y += dy;
            }
    }

    // Every box drawn that the canvas, or the part of it in the pane, leaves out.
    std::vector<std::string> outside(QRect canvasPixels) {
        BoxRecorder recorder;
        CDiagramPainter::Draw(recorder, doc(), state());
        EXPECT_GT(recorder.boxes.size(), 50u);
        std::vector<std::string> missing;
        for (const BoxRecorder::Box& box : recorder.boxes) {
            const QPoint topLeft = view->ToPixel({box.rect.m_xMin, box.rect.m_yMax});
            const QPoint bottomRight = view->ToPixel({box.rect.m_xMax, box.rect.m_yMin});
            if (!canvasPixels.contains(topLeft) || !canvasPixels.contains(bottomRight))
                missing.push_back(box.what + " at " + std::to_string(box.rect.m_xMin) + "," +
                                  std::to_string(box.rect.m_yMax));
        }
        return missing;
    }

    CSkemtorView* view = nullptr;
};

TEST_F(CanvasHoldsEveryLabelTest, EveryLabelOfTheDispatchLiesOnTheCanvasAndInTheFittedPane) {
    moveToTheCorner();
    trigger(Id::ModeOptimalPowerFlow);
    // The labels of the generation: the costs above the generators.
    state().m_displayChoice = CResultDisplay::kBusGeneration;
    trigger(Id::RunOptimalPowerFlow);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    ASSERT_EQ(state().m_resultState, CSkemtorApp::kOptimalPowerFlowResults);
    // What the program's user interface does after a run.
    program->RedrawAllViews();

    // The cost labels are drawn above the corner: the canvas moved its corner out.
    EXPECT_GT(view->CanvasOrigin().y, 0);
    EXPECT_LT(view->CanvasOrigin().x, 0);
    const std::vector<std::string> offCanvas = outside(view->Canvas().rect());
    EXPECT_TRUE(offCanvas.empty())
        << offCanvas.size() << " drawn off the canvas, first " << offCanvas.front();

    // The picture on the canvas is the diagram at that place: the generator bus bars
    // show in their colour where the editor has them.
    const QImage picture = view->Canvas().grab().toImage();
    for (const auto& g : doc().GeneratorArray()) {
        const CBus& bus = *doc().FindBus(g->m_bus);
        const QPoint middle =
            view->ToPixel({(bus.m_xMin + bus.m_xMax) / 2, (bus.m_yMin + bus.m_yMax) / 2});
        EXPECT_NE(picture.pixelColor(middle), QColor(Qt::white)) << "bus " << g->m_bus;
    }
    // A click there still lands on the bus.
    const CBus& first = *doc().GetBus(0);
    const CPointL onBar{(first.m_xMin + first.m_xMax) / 2, (first.m_yMin + first.m_yMax) / 2};
    EXPECT_EQ(view->ToLogical(view->ToPixel(onBar)), onBar);

    // Fitted, the whole of it is in the pane, none under a scroll bar.
    frame().resize(700, 500);
    frame().show();
    QApplication::processEvents();
    view->FitToWindow();
    const QRect visible(view->Canvas().mapFrom(view->viewport(), QPoint(0, 0)),
                        view->viewport()->size());
    const std::vector<std::string> hidden = outside(visible);
    EXPECT_TRUE(hidden.empty()) << hidden.size() << " out of the fitted pane, first "
                                << hidden.front();
}

} // namespace
