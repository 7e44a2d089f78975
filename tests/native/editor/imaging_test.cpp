/*
 * Checks the editor's imaging routines on 32-bit pixels packed alpha, red, green, blue from the
 * top byte down: flips and quarter turns, Lanczos resizing against a reference, blending, and
 * drawing a view at a scale and scroll offset. Test images come either from literal row lists or
 * from a seeded test card, so every run sees the same pixels. Exact results are compared as whole
 * bitmaps; resampling is compared channel by channel, with one level of slack.
 */
#include "blend.h"
#include "flip_rotate.h"
#include "lanczos_resize.h"
#include "view_render.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

using pshost::Bitmap32;

// Needs at least one row, each as long as the first: the width is read from rows[0].
Bitmap32 fromRows(const std::vector<std::vector<std::uint32_t>>& rows) {
    Bitmap32 b;
    b.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) *b.PixelPtr(x, y) = rows[y][x];
    return b;
}

// A photo-like test card: smooth gradients, a hard edge and noise, opaque.
Bitmap32 card(int w, int h, unsigned seed = 7) {
    // A fixed seed gives the same noise, and so the same card, on every run.
    std::mt19937 random(seed);
    Bitmap32 b;
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // std::max(1, w - 1) keeps a one-pixel-wide or one-pixel-high card from dividing by
            // zero.
            const std::uint32_t blue = (x * 255) / std::max(1, w - 1);
            const std::uint32_t green = (y * 255) / std::max(1, h - 1);
            const std::uint32_t red = (x > w / 2 ? 230 : 20) + random() % 20;
            *b.PixelPtr(x, y) = 0xFF000000u | red << 16 | green << 8 | blue;
        }
    return b;
}

// 1 2 3
// 4 5 6
const std::vector<std::vector<std::uint32_t>> kSmall = {{1, 2, 3}, {4, 5, 6}};

// into wraps routines that write a separate output, and inPlace runs a routine on a copy, so both
// kinds can be checked against the 3 by 2 grid. A clockwise turn makes it 2 wide and 3 high, its
// top row reading 4, 1.
TEST(FlipRotate, MoveEveryPixelWhereTheTurnPutsIt) {
    using Turn = std::function<Bitmap32(const Bitmap32&)>;
    auto into = [](void (*f)(const Bitmap32&, Bitmap32&)) {
        return Turn([f](const Bitmap32& b) { Bitmap32 out; f(b, out); return out; });
    };
    auto inPlace = [](void (*f)(Bitmap32&)) { return Turn([f](const Bitmap32& b) { Bitmap32 c = b; f(c); return c; }); };
    const struct {
        const char* name;
        Turn turn;
        std::vector<std::vector<std::uint32_t>> expected;
    } cases[] = {
        {"flip left-right", inPlace(imaging::flipLeftRight), {{3, 2, 1}, {6, 5, 4}}},
        {"flip top-bottom", inPlace(imaging::flipTopBottom), {{4, 5, 6}, {1, 2, 3}}},
        {"clockwise", into(imaging::rotate90Clockwise), {{4, 1}, {5, 2}, {6, 3}}},
        {"anticlockwise", into(imaging::rotate90Anticlockwise), {{3, 6}, {2, 5}, {1, 4}}},
        {"180", into(imaging::rotate180), {{6, 5, 4}, {3, 2, 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.turn(fromRows(kSmall)), fromRows(c.expected)) << c.name;
}

// Two clockwise quarter turns must equal a half turn, and two anticlockwise ones after that must
// restore the original exactly, on a 75 by 41 card.
TEST(FlipRotate, LargerThanOneTileComesBackAfterFourQuarterTurns) {
    const Bitmap32 original = card(75, 41);
    Bitmap32 a, b;
    imaging::rotate90Clockwise(original, a);
    imaging::rotate90Clockwise(a, b);
    Bitmap32 half;
    imaging::rotate180(original, half);
    EXPECT_EQ(b, half);
    imaging::rotate90Anticlockwise(b, a);
    imaging::rotate90Anticlockwise(a, b);
    EXPECT_EQ(b, original);
}

// Returns the largest difference over all four 8-bit channels, alpha included; b must be at least
// as large as a.
int largestDifference(const Bitmap32& a, const Bitmap32& b) {
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 32; c += 8)
                worst = std::max(worst, std::abs(static_cast<int>((*a.PixelPtr(x, y) >> c) & 0xFF) -
                                                 static_cast<int>((*b.PixelPtr(x, y) >> c) & 0xFF)));
    return worst;
}

// The destinations are sized before the call, because resizeLanczos takes its target size from the
// destination. Every pixel of the fast path must stay within one level of the reference in every
// channel.
TEST(LanczosResize, FastPathStaysWithinOneLevelOfTheReference) {
    const struct {
        int sw, sh, dw, dh;
    } sizes[] = {
        {64, 48, 32, 24},  // half
        {64, 48, 128, 96},  // double
        {50, 40, 17, 93},  // down one way, up the other
        {7, 5, 1, 1},       // to a single pixel
        {1, 1, 5, 3},       // from a single pixel
        {3, 200, 2, 37},    // fewer source pixels than taps across
    };
    for (const auto& s : sizes) {
        const Bitmap32 source = card(s.sw, s.sh);
        Bitmap32 fast, reference;
        fast.SetSize(s.dw, s.dh);
        reference.SetSize(s.dw, s.dh);
        imaging::resizeLanczos(source, fast);
        imaging::resizeLanczosReference(source, reference);
        EXPECT_LE(largestDifference(fast, reference), 1) << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh;
    }
}

// Resizing to the same size must copy exactly, and a flat colour with half alpha must come out
// unchanged when shrunk and when enlarged.
TEST(LanczosResize, SameSizeCopiesAndFlatColourStaysFlat) {
    const Bitmap32 source = card(31, 22);
    Bitmap32 same;
    same.SetSize(31, 22);
    imaging::resizeLanczos(source, same);
    EXPECT_EQ(same, source);

    Bitmap32 flat;
    flat.SetSize(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) *flat.PixelPtr(x, y) = 0x80C04020u;
    for (auto [w, h] : {std::pair{13, 7}, std::pair{97, 61}}) {
        Bitmap32 out;
        out.SetSize(w, h);
        imaging::resizeLanczos(flat, out);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(*out.PixelPtr(x, y), 0x80C04020u) << w << "x" << h;
    }
}

// The kernel is sinc(x) · sinc(x / 3) inside |x| < 3 and 0 beyond. Traced at 1.5: sin(1.5π) /
// (1.5π) = -0.2122 times sin(π/2) / (π/2) = 0.6366 gives -0.1351.
TEST(LanczosResize, KernelIsTheThreeLobeWindowedSinc) {
    EXPECT_DOUBLE_EQ(imaging::lanczos3(0), 1.0);
    for (double x : {1.0, 2.0, 3.0, 4.5}) EXPECT_NEAR(imaging::lanczos3(x), 0.0, 1e-12) << x;
    EXPECT_NEAR(imaging::lanczos3(0.5), imaging::lanczos3(-0.5), 1e-15);
    EXPECT_NEAR(imaging::lanczos3(1.5), -0.13509491152311703, 1e-12);
}

// Colours mix by the upper alpha scaled by the weight, even over a transparent lower pixel: at
// coverage 128/255, red comes to 255 × 128/255 = 128 (0x80) and blue to 255 × 127/255 = 127
// (0x7F).
TEST(Blend, WeightAndUpperAlphaSetTheMix) {
    const struct {
        std::uint32_t upper, lower;
        int weight;
        std::uint32_t expected;
    } cases[] = {
        {0xFFFFFFFF, 0xFF102030, 0, 0xFF102030},    // weight 0 keeps the lower pixel
        {0x00FFFFFF, 0xFF102030, 255, 0xFF102030},  // transparent upper
        {0xFF405060, 0xFF102030, 255, 0xFF405060},  // full weight, opaque
        {0xFFFF0000, 0xFF0000FF, 128, 0xFF80007F},  // half way, rounding both directions alike
        {0x80FF0000, 0x000000FF, 255, 0x8080007F},  // half coverage over transparent
    };
    for (const auto& c : cases)
        EXPECT_EQ(imaging::blendPixel(c.upper, c.lower, c.weight), c.expected)
            << std::hex << c.upper << " over " << c.lower << " weight " << std::dec << c.weight;
}

}  // namespace

namespace {

// 2 x 2: black, white / red, blue (opaque)
pshost::Bitmap32 quad() {
    return fromRows({{0xFF000000, 0xFFFFFFFF}, {0xFFFF0000, 0xFF0000FF}});
}

// The buffer is filled beforehand with a value that no expected result contains, so any view pixel
// renderView leaves unwritten fails the comparison.
std::vector<std::uint32_t> render(const pshost::Bitmap32& b, double scale, int left, int top,
                                  imaging::DisplayResampler kind, int w, int h) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h, 0x12345678);
    imaging::renderView(b, scale, left, top, kind, out.data(), w, h);
    return out;
}

TEST(ViewRender, PlacesScalesAndSamplesTheImage) {
    using imaging::DisplayResampler;
    const std::uint32_t K = 0xFF000000, W = 0xFFFFFFFF, R = 0xFFFF0000, B = 0xFF0000FF;
    const struct {
        const char* name;
        pshost::Bitmap32 image;
        double scale;
        int left, top;
        DisplayResampler kind;
        int w, h;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"nearest at 2 doubles each pixel, black around it", quad(), 2, 1, 0, DisplayResampler::Nearest, 6, 4,
         {K, K, K, W, W, K,  K, K, K, W, W, K,  K, R, R, B, B, K,  K, R, R, B, B, K}},
        {"scrolled: the image starts left of the view", quad(), 1, -1, 0, DisplayResampler::Nearest, 2, 2,
         {W, K, B, K}},
        {"coarse at one half averages the four", quad(), 0.5, 0, 0, DisplayResampler::FastCoarse, 1, 1,
         {0xFF804080}},
        {"linear keeps a flat image flat", fromRows({{0xFF336699, 0xFF336699}}), 3, 0, 0, DisplayResampler::Linear, 6, 1,
         std::vector<std::uint32_t>(6, 0xFF336699)},
        {"linear at 4 runs between the two", fromRows({{0xFF000000, 0xFF0000FF}}), 4, 0, 0, DisplayResampler::Linear, 8, 1,
         {K, K, 0xFF00001F, 0xFF00005F, 0xFF00009F, 0xFF0000DF, B, B}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render(c.image, c.scale, c.left, c.top, c.kind, c.w, c.h), c.expected) << c.name;
}

}  // namespace
