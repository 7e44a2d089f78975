// Settings and geometry checks of one run.
#include "effect_run.h"

#include <algorithm>

namespace vel::effect {

// ctl needs at least kPreviewControl + 1 entries. Style, luminosity and preview are copied without
// any range check.
EffectSettings settingsFromControls(const std::int32_t* ctl) {
    EffectSettings s;
    s.radius = std::clamp<std::int32_t>(ctl[kRadiusControl], 1, 1000);
    s.opacity = std::clamp<std::int32_t>(ctl[kOpacityControl], 0, 100);
    s.style = ctl[kStyleControl];
    s.luminosity = ctl[kLuminosityControl];
    s.preview = ctl[kPreviewControl];
    return s;
}

// Requires the buffer's plane stride to hold every delivered plane and both tile spans to lie
// inside the buffer. An empty tile fails, for example xStart == xEnd.
bool tileIsUsable(const EffectRun& run) {
    const TileGeometry& t = run.tile;
    const ImageFormat& f = run.format;
    return f.planes >= 1 && f.colorChannels >= 1 && t.bufferPlanes >= f.planes &&
           t.bufferWidth > 0 && t.bufferHeight > 0 && 0 <= t.xStart && t.xStart < t.xEnd &&
           t.xEnd <= t.bufferWidth && 0 <= t.yStart && t.yStart < t.yEnd &&
           t.yEnd <= t.bufferHeight;
}

}  // namespace vel::effect
