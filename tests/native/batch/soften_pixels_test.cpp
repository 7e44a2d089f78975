// The effect on a picture in memory gives what the module's effect gives on
// the same samples laid out as a host hands them (the reference path over
// a request in ordinary memory), for every kind of picture the command reads.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "effect_process.h"
#include "image_modes.h"
#include "memory_request.h"
#include "pi_filter.h"
#include "soften_pixels.h"

namespace velutine {
namespace {

namespace fx = vel::effect;

// Stands in for the host: progress is answered with 0, sleeps, pictures and mode messages do
// nothing, and no scratch image is offered (nullptr).
class NoServices : public fx::EffectServices {
  public:
    int reportProgress(int, int) override { return 0; }
    void sleepMilliseconds(int) override {}
    void showProgressPicture(const char*) override {}
    void showUnsupportedMode(const char*, const char*) override {}
    void* requestScratchImage() override { return nullptr; }
};

// One picture kind. bands counts alpha too, sixteen selects 16-bit samples, and imageMode is the
// host mode handed to the module's format.
struct Kind {
    const char* name;
    int bands;
    bool sixteen, alpha;
    int imageMode;
};

// For every kind and every settings row, random 37 by 23 pictures with samples spanning the full
// range go through both the module's reference path and softenPixels, and the outputs must match
// sample for sample. The fixed seed makes every run see the same pictures.
TEST(SoftenPixels, SameAsTheModulesEffectOnEveryKindOfPicture) {
    const Kind kinds[] = {
        {"grey", 1, false, false, ps::plugInModeGrayScale}, {"grey+alpha", 2, false, true, ps::plugInModeGrayScale},
        {"rgb", 3, false, false, ps::plugInModeRGBColor},   {"rgba", 4, false, true, ps::plugInModeRGBColor},
        {"grey16", 1, true, false, ps::plugInModeGray16},   {"grey16+alpha", 2, true, true, ps::plugInModeGray16},
        {"rgb48", 3, true, false, ps::plugInModeRGB48},     {"rgba64", 4, true, true, ps::plugInModeRGB48},
    };
    // The rows cover softness from 7 up to the 1000 limit, full and partial strength, three
    // styles, and luminosity both off and on.
    const fx::EffectSettings settingsTable[] = {
        {7, 100, fx::kSoftFocus, 0, 1}, {1000, 50, fx::kNormalBlur, 1, 1}, {20, 60, fx::kVibrantColor, 1, 1}};
    std::mt19937 rng(29);
    for (const Kind& kind : kinds) {
        for (const fx::EffectSettings& settings : settingsTable) {
            SCOPED_TRACE(testing::Message() << kind.name << ", style " << settings.style);
            const PixelLayout layout{37, 23, kind.bands, kind.sixteen, kind.alpha};
            const int top = kind.sixteen ? fx::kSampleMax16 : fx::kSampleMax8;
            // The format's third value counts colour planes only, which is the bands minus one
            // when there is alpha.
            fx::MemoryRequest request(fx::ImageFormat{kind.imageMode, kind.bands, kind.bands - (kind.alpha ? 1 : 0)},
                                      layout.width, layout.height);
            std::vector<std::uint16_t> samples(layout.samples());
            // Samples are interleaved by pixel: sample i is band i % bands of pixel i / bands. For
            // rgb, i = 7 is band 1 of pixel 2, which is x = 2, y = 0.
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<std::uint16_t>(std::uniform_int_distribution<int>(0, top)(rng));
                const int pixel = static_cast<int>(i / kind.bands);
                request.setSource(pixel % layout.width, pixel / layout.width, static_cast<int>(i % kind.bands),
                                  samples[i]);
            }
            // A single tile covering the whole picture, so the reference run handles it in one
            // pass.
            request.setTile(0, 0, layout.width, layout.height);
            NoServices services;
            fx::processEffect(request.makeRun(settings), request.buffers(), services, fx::EffectPath::reference);

            // The command's block: 8-bit samples packed as bytes.
            std::vector<unsigned char> source(layout.bytes());
            // 16-bit samples are copied as two bytes each at offset 2i, in the machine's own byte
            // order.
            for (std::size_t i = 0; i < samples.size(); ++i) {
                if (kind.sixteen) std::memcpy(&source[2 * i], &samples[i], 2);
                else source[i] = static_cast<unsigned char>(samples[i]);
            }
            // The output starts as a copy of the source, so any sample softenPixels leaves
            // unwritten would show up in the comparison as the source value.
            std::vector<unsigned char> output = source;
            // No progress callback is given here (the last argument is nullptr).
            ASSERT_TRUE(softenPixels(layout, source.data(), output.data(), settings, 2, nullptr));
            std::vector<int> ours;
            for (std::size_t i = 0; i < samples.size(); ++i) {
                // Reads the 8-bit value first, then overwrites it with the 2-byte value when the
                // picture is 16-bit.
                std::uint16_t v = output[i];
                if (kind.sixteen) std::memcpy(&v, &output[2 * i], 2);
                ours.push_back(v);
            }
            EXPECT_EQ(ours, request.outputSamples());
        }
    }
}

// A flat 64 by 48 grey picture. The callback returns true to let the run go on, and the shares it
// receives must never fall and must end at no more than 1.0. A callback returning false makes
// softenPixels itself return false.
TEST(SoftenPixels, ProgressRisesAndAStopEndsTheRun) {
    const PixelLayout layout{64, 48, 3, false, false};
    std::vector<unsigned char> source(layout.bytes(), 90), output = source;
    std::vector<double> seen;
    EXPECT_TRUE(softenPixels(layout, source.data(), output.data(), fx::EffectSettings{}, 1, [&](double share) {
        seen.push_back(share);
        return true;
    }));
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LE(seen.back(), 1.0);
    EXPECT_FALSE(softenPixels(layout, source.data(), output.data(), fx::EffectSettings{}, 1,
                              [](double) { return false; }));
}

// Narrowing divides by 257 and rounds to the nearest value, in place. For example, 128 / 257 =
// 0.498 gives 0 and 129 / 257 = 0.502 gives 1; 32896 is exactly 128 × 257; and 65406 (254.498) and
// 65407 (254.502) fall on either side of the step to 255.
TEST(SampleConversions, SixteenBitsNarrowedInPlaceRoundToNearest) {
    // file values, and the 8-bit values they round to
    const std::pair<std::uint16_t, std::uint8_t> cases[] = {
        {0, 0}, {128, 0}, {129, 1}, {257, 1}, {32896, 128}, {65406, 254}, {65407, 255}, {65535, 255}};
    std::vector<std::uint16_t> block;
    for (const auto& c : cases) block.push_back(c.first);
    narrowToEightBits(block.data(), block.size());
    // The narrowed bytes are packed at the front of the same buffer, so byte i holds the result
    // for 16-bit value i.
    const auto* narrowed = reinterpret_cast<const std::uint8_t*>(block.data());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(narrowed[i], cases[i].second) << "file value " << cases[i].first;
}

}  // namespace
}  // namespace velutine
