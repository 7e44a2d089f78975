/*
 * Computes the dialog's zoom-list positions and Randomize's draws. Example: a 1200-pixel shorter
 * side in a 400-pixel pane gives 1200/400 - 1 = 2, a reduction of 3. A zero-sized pane gives
 * position 0.
 */
#include "dialog_rules.h"

#include <algorithm>

namespace vel::effect {

int initialZoomPosition(int imageWidth, int imageHeight, int paneWidth, int paneHeight) {
    const bool byWidth = imageWidth <= imageHeight;
    const int image = byWidth ? imageWidth : imageHeight;
    const int pane = byWidth ? paneWidth : paneHeight;
    const int k = pane > 0 ? image / pane : 0;
    return std::clamp(k - 1, 0, kZoomListLast);
}

int zoomListStep(int position, bool zoomIn) {
    return zoomIn ? std::max(position - 1, 0) : std::min(position + 1, kZoomListLast);
}

RandomSettings randomSettings(CrtRandom& random) {
    RandomSettings s{};
    // The draws come in a fixed order, so one seed always yields the same settings.
    s.radius = random.next() % 990 + 5;
    s.style = random.next() % 9;
    s.luminosity = random.next() % 2;
    return s;
}

}  // namespace vel::effect
