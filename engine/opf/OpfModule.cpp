#include "engine/opf/OpfModule.h"

#include "engine/core/Record.h"

namespace tarvex::engine {

namespace {

// From a static empty copy: the tables are too large for a temporary on the stack.
template <class Tables> void clear(Tables& tables) {
    static const Tables kEmpty{};
    tables = kEmpty;
}

} // namespace

void OpfModule::reset() {
    clear(set);
    clear(cost);
    clear(disp);
    clear(viol);
    clear(jw);
    clear(lp);
    clear(price);
    status.reset();
}

void OpfModule::fail(int code) {
    status.fail(code);
}

void OpfModule::log(const char* text) {
    Record r;
    r.text(text);
    pf.files.log.write(r);
}

} // namespace tarvex::engine
