// Which image modes the effect processes, and their largest sample value.
// Header-only where the framework needs the same answer: it includes this
// file rather than keep its own list of modes.
#pragma once

namespace vel::effect {

// Gray16, RGB48, Lab48, CMYK64, deep multichannel and Duotone16: the modes
// whose samples are 16 bits wide. Later modes carry 32-bit floats.
inline constexpr bool isSixteenBitMode(int imageMode) { return imageMode >= 10 && imageMode <= 15; }

inline constexpr int kSampleMax8 = 255;
inline constexpr int kSampleMax16 = 32768;  // the 16-bit convention, not 65535

// The largest sample value of a mode the effect supports, 0 for any other mode.
int sampleMaxForMode(int imageMode);

// Lab images keep the blur in a and b for some styles.
bool isLabMode(int imageMode);

// Two bytes for the 16-bit modes, one for the others.
inline constexpr int bytesPerSampleForMode(int imageMode) { return isSixteenBitMode(imageMode) ? 2 : 1; }

}  // namespace vel::effect
