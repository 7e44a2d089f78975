// The accessor entries FilterContext hands to the effect: the templates of
// pixel_accessors.h bound to the one live context, one set per sample width.
#include "pixel_accessors.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "context_setup.h"

namespace vel {

// The default window covers every non-negative coordinate, so its intersection with the buffer is
// the whole buffer until a run narrows it.
SourceWindow gSourceWindow = {0, 0, INT_MAX, INT_MAX};
// Null until the platform side installs its report; absent scratch images then read and write as 0
// silently.
MissingScratchReport gMissingScratchReport = nullptr;

// Modes that are not 16-bit get 255. The narrower 32767 needs both the 32-bit build and a 'PSP9'
// host; any other 16-bit case gets kSampleMax16.
std::int32_t outputSampleMax(int imageMode, std::uint32_t hostSig, bool thirtyTwoBitBuild) {
    if (!isSixteenBitMode(imageMode)) return kSampleMax8;
    return thirtyTwoBitBuild && hostSig == ps::fourCC('P', 'S', 'P', '9') ? kSampleMax16Narrow : kSampleMax16;
}

// Angles are in 1024ths of a turn: angle 256 with radius 50 gives sin = 1, so 50; angle 128 with
// radius 10 gives 7.07, which truncates to 7.
std::int32_t trigSin(std::int32_t angle, std::int32_t radius) {
    return std::int32_t(std::sin(angle * (2.0 * std::numbers::pi / kAngleSteps)) * radius);
}

// At angle 256 the cosine is a tiny nonzero double, and the truncation turns it into exactly 0; at
// angle 384 with radius 10 it gives -7.07, which becomes -7.
std::int32_t trigCos(std::int32_t angle, std::int32_t radius) {
    return std::int32_t(std::cos(angle * (2.0 * std::numbers::pi / kAngleSteps)) * radius);
}

namespace {

// Binds the templates to the one gContext, so that each entry is a plain function matching
// PixelRead or PixelWrite; one instantiation exists per sample width.
template <typename Sample>
struct Entries {
    static std::int32_t readSource(std::int32_t x, std::int32_t y, std::int32_t z) {
        return pixels::readSource<Sample>(gContext, x, y, z);
    }
    static std::int32_t readOutput(std::int32_t x, std::int32_t y, std::int32_t z) {
        return pixels::readOutput<Sample>(gContext, x, y, z);
    }
    // The ceiling is a template argument, so each ceiling gets its own function pointer and the
    // context needs no extra field for it.
    template <std::int32_t Max>
    static std::int32_t writeOutput(std::int32_t x, std::int32_t y, std::int32_t z,
                                    std::int32_t v) {
        return pixels::writeOutput<Sample, Max>(gContext, x, y, z, v);
    }
    // Index counts from 1, matching the index - 1 that pixels::readScratch applies.
    template <int Index>
    static std::int32_t readScratch(std::int32_t x, std::int32_t y, std::int32_t z) {
        return pixels::readScratch<Sample>(gContext, Index, x, y, z);
    }
    template <int Index>
    static std::int32_t writeScratch(std::int32_t x, std::int32_t y, std::int32_t z,
                                     std::int32_t v) {
        return pixels::writeScratch<Sample>(gContext, Index, x, y, z, v);
    }
    // Reads the output image around the buffer's middle: for a 200 by 100 buffer, angle 0 and
    // radius 30 land on x = 130, y = 50. The integer halving puts the middle of a 201-wide buffer
    // at 100.
    static std::int32_t readPolar(std::int32_t angle, std::int32_t radius, std::int32_t z) {
        return pixels::readOutput<Sample>(gContext, trigCos(angle, radius) + gContext.bufferWidth / 2,
                                          trigSin(angle, radius) + gContext.bufferHeight / 2, z);
    }

    // Sets every accessor except writeOutput, whose ceiling depends on the mode and the host, so
    // installAccessors picks it.
    static void install(FilterContext& context) {
        context.readSource = readSource;
        context.readOutput = readOutput;
        context.readScratch[0] = readScratch<1>;
        context.readScratch[1] = readScratch<2>;
        context.readScratch[2] = readScratch<3>;
        context.readScratch[3] = readScratch<4>;
        context.writeScratch[0] = writeScratch<1>;
        context.writeScratch[1] = writeScratch<2>;
        context.writeScratch[2] = writeScratch<3>;
        context.writeScratch[3] = writeScratch<4>;
        context.readPolar = readPolar;
    }
};

}  // namespace

void installAccessors(FilterContext& context, int imageMode, std::uint32_t hostSig,
                      bool thirtyTwoBitBuild) {
    // Any mode that is not 16-bit gets the 8-bit set, with output clamped at 255.
    if (!isSixteenBitMode(imageMode)) {
        Entries<std::uint8_t>::install(context);
        context.writeOutput = Entries<std::uint8_t>::writeOutput<kSampleMax8>;
        return;
    }
    Entries<std::uint16_t>::install(context);
    // The ceiling is chosen through outputSampleMax, so this choice and that function cannot
    // disagree.
    context.writeOutput =
        outputSampleMax(imageMode, hostSig, thirtyTwoBitBuild) == kSampleMax16Narrow
            ? Entries<std::uint16_t>::writeOutput<kSampleMax16Narrow>
            : Entries<std::uint16_t>::writeOutput<kSampleMax16>;
}

}  // namespace vel
