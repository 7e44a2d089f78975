// A plug-in that leaves the floating-point control state changed, to show
// the host puts it back; it logs the state it was called with.
#include "test_plugins.h"

#include <float.h>

extern "C" TEST_PLUGIN_EXPORT void ChangeFloatingPoint(ps::int16 selector, void* record, std::intptr_t*,
                                                       ps::int16*) {
    TestPluginLog* log = TestPluginCalls();
    if (log->selectorCount < 64) log->selectors[log->selectorCount++] = selector;
    if (selector != ps::filterSelectorStart) return;
    if (log->valueCount < 16) log->values[log->valueCount++] = static_cast<std::intptr_t>(_controlfp(0, 0));
    _controlfp(_RC_CHOP, _MCW_RC);
    _controlfp(_EM_OVERFLOW, _MCW_EM);  // unmask everything but overflow
    auto& r = *static_cast<ps::FilterRecord*>(record);
    r.inRect = r.outRect = r.maskRect = ps::Rect16{0, 0, 0, 0};
}
