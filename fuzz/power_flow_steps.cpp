// Feeds arbitrary bytes to the reader of the power flow's step record (pfsteps.out) and,
// when it takes them, to the failure help. The reader must take the bytes or give
// nothing; a record it takes must hold every per-bus vector at the bus count, name only
// buses of its head, and let the failure help check it without fault.
#include "exchange/PowerFlowFailureHelp.h"
#include "exchange/PowerFlowSteps.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<CPowerFlowSteps> steps =
        CPowerFlowSteps::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!steps) return 0;
    const auto n = static_cast<std::size_t>(steps->BusCount());
    require(steps->SlackBus() == 0 || steps->IndexOf(steps->SlackBus()) >= 0);
    for (const PowerFlowStepsBranch& b : steps->Branches())
        require(steps->IndexOf(b.from) >= 0 && steps->IndexOf(b.to) >= 0);
    for (const PowerFlowStep& s : steps->Steps()) {
        for (const auto* v : {&s.mismatchPu, &s.deltaPPu, &s.deltaQPu, &s.voltagePu, &s.angleDeg})
            require(v->size() == n);
        require(s.busType.size() == n);
        require(s.largestBus == 0 || steps->IndexOf(s.largestBus) >= 0);
        require(s.switchedToLoad.size() == s.switchedToLoadQPu.size());
        for (double m : s.mismatchPu) require(!(m < 0.0) && m == m);
    }
    require(steps->FinalVoltagePu().empty() || steps->FinalVoltagePu().size() == n);
    for (const PowerFlowFailureCause& c : CPowerFlowFailureHelp::Causes(*steps))
        require(!c.message.empty());
    CPowerFlowFailureHelp::Report(*steps);
    return 0;
}
