// libFuzzer target for the case import: the input bytes are read as an IEEE common data
// format or MATPOWER case and built into a drawn document. Any input must end in a
// document or a refusal, never a crash; an imported document must keep the drawing's
// rule that every branch starts and ends on its own bus bars.
#include "exchange/import/CaseImport.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CSkemtorDoc doc;
    CSkemtorApp app;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CCaseDocumentBuilder::Result result = CCaseImport::ImportText(text, "fuzz", doc, app);
    if (!result.ok) {
        if (doc.GetBusCount() != 0 || result.message.empty()) __builtin_trap();
        return 0;
    }
    for (int k = 0; k < doc.GetLineCount(); ++k) {
        const CLine& line = *doc.GetLine(k);
        const CPointL first = line.GetPoint(0);
        const CPointL last = line.GetPoint(line.GetPointCount() - 1);
        const CBus* bus1 = doc.FindBus(line.m_bus1);
        const CBus* bus2 = doc.FindBus(line.m_bus2);
        if (!bus1 || !bus2 || !bus1->HitTest(first.x, first.y) || !bus2->HitTest(last.x, last.y))
            __builtin_trap();
    }
    return 0;
}
