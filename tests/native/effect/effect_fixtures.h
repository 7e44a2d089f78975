// Small images for the effect's tests.
#pragma once

#include <functional>
#include <random>

#include "effect_process.h"
#include "memory_request.h"
#include "recording_services.h"

namespace vel::effect::testing {

inline ImageFormat formatOf(int imageMode, bool alpha) {
    int cc = (imageMode == 4 || imageMode == 13) ? 4 : (imageMode == 1 || imageMode == 10) ? 1 : 3;
    return ImageFormat{imageMode, cc + (alpha ? 1 : 0), cc};
}

// Fills every source sample from f(x, y, z) and resets the output to it.
inline void fillSource(MemoryRequest& r, const std::function<int(int, int, int)>& f) {
    const TileGeometry& t = r.tile();
    for (int y = 0; y < t.bufferHeight; ++y)
        for (int x = 0; x < t.bufferWidth; ++x)
            for (int z = 0; z < r.format().planes; ++z) r.setSource(x, y, z, f(x, y, z));
    r.setTile(t.xStart, t.yStart, t.xEnd, t.yEnd);
}

inline void fillRandom(MemoryRequest& r, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> sample(0, r.sampleMax());
    fillSource(r, [&](int, int, int) { return sample(rng); });
}

inline EffectSettings settings(int radius, int style, int opacity = 100, int luminosity = 0) {
    EffectSettings s;
    s.radius = radius;
    s.style = style;
    s.opacity = opacity;
    s.luminosity = luminosity;
    return s;
}

// Runs the handler on the request and answers its result.
inline int process(MemoryRequest& r, const EffectRun& run, RecordingServices& svc,
                   EffectPath path = EffectPath::fast) {
    return processEffect(run, r.buffers(), svc, path);
}

}  // namespace vel::effect::testing
