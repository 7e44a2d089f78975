// The arithmetic behind the effect's dialog: the zoom list position that
// fits the image at the first opening, the list's steps and Randomize's
// draws with the C run-time's generator.
#pragma once

#include <cstdint>

namespace vel::effect {

// The zoom list: position p is the reduction factor p + 1, "100%" to "7%".
inline constexpr int kZoomListLast = 12;

// The list position at the first opening: the image's shorter side against
// the pane's extent in the same direction (both in pixels).
int initialZoomPosition(int imageWidth, int imageHeight, int paneWidth, int paneHeight);

// One step in (towards 100 %) or out along the list, staying inside it.
int zoomListStep(int position, bool zoomIn);

// The run-time library's linear congruential generator (srand/rand), kept
// here so that a seed gives the same draws in both builds and natively.
class CrtRandom {
  public:
    explicit CrtRandom(std::uint32_t seed) : state_(seed) {}
    // 0..32767.
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

  private:
    std::uint32_t state_;
};

// What Randomize sets; the opacity is never touched.
struct RandomSettings {
    int radius;      // 5..994
    int style;       // 0..8
    int luminosity;  // 0 or 1
};
RandomSettings randomSettings(CrtRandom& random);

}  // namespace vel::effect
