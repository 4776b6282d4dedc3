// The diagram on screen at small zooms: the texts go first, then the small pictures; the
// bars and branches stay, and the labels keep their places.
#include "editor/DiagramPainter.h"
#include "exchange/import/CaseImport.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/support/FileText.h"
#include "tests/support/RecordingSurface.h"
#include "view/CDetailSurface.h"

#include <gtest/gtest.h>

namespace {

using tarvex::test::RecordingSurface;

TEST(DetailSurfaceTest, TextsThenPicturesAreLeftOutAsTheZoomShrinks) {
    // IEEE 14: transformers and a capacitor, solved labels at every bus.
    CSkemtorDoc doc;
    CSkemtorApp app;
    ASSERT_TRUE(CCaseImport::ImportFile(tarvex::test::casePath("ieee14cdf.txt"), doc, app).ok);
    for (auto& bus : doc.BusArray()) {
        bus->m_pfVoltage = bus->m_voltage;
        bus->m_pfValid = 1;
    }
    app.m_mode = CSkemtorApp::Mode::PowerFlow;
    app.m_resultState = CSkemtorApp::kPowerFlowResults;

    RecordingSurface full;
    CDiagramPainter::Draw(full, doc, app);
    ASSERT_FALSE(full.Calls("text").empty());
    ASSERT_FALSE(full.Calls("glyph").empty());

    struct Case {
        double pixelsPerUnit;
        bool texts, glyphs;
    };
    const Case cases[] = {
        {0.96, true, true}, {0.5, true, true}, {0.3, false, true}, {0.1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsPerUnit);
        RecordingSurface shown;
        CDetailSurface detail(shown, c.pixelsPerUnit);
        CDiagramPainter::Draw(detail, doc, app);
        EXPECT_EQ(shown.Calls("text"), c.texts ? full.Calls("text") : std::vector<std::string>{});
        EXPECT_EQ(shown.Calls("glyph"),
                  c.glyphs ? full.Calls("glyph") : std::vector<std::string>{});
        EXPECT_EQ(shown.Calls("rect"), full.Calls("rect"));
        EXPECT_EQ(shown.Calls("polyline"), full.Calls("polyline"));
    }
}

} // namespace
