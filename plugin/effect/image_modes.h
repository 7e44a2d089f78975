// Which image modes the effect processes, and their largest sample value.
#pragma once

namespace vel::effect {

inline constexpr int kSampleMax8 = 255;
inline constexpr int kSampleMax16 = 32768;  // the 16-bit convention, not 65535

// The largest sample value of a mode the effect supports, 0 for any other mode.
int sampleMaxForMode(int imageMode);

// Lab images keep the blur in a and b for some styles.
bool isLabMode(int imageMode);

// Modes 10 and above use two-byte samples.
int bytesPerSampleForMode(int imageMode);

}  // namespace vel::effect
