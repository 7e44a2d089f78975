/*
 * Tests how PixelExchange moves pixel rectangles between a PlanarImage and the buffer a plug-in
 * reads or writes. deliverInput must clip the rectangle, sample it by rate and pick planes,
 * reading in place only when the image's own layout already matches. deliverOutput hands out a
 * buffer whose contents writeBackPending later lays onto the target, mixed with the earlier pixels
 * by the mask when one is given. deliverMask and blendSample are checked on their own numbers.
 * Each test uses a fresh PixelExchange.
 */
#include "pixel_exchange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using pshost::Delivery;
using pshost::PixelExchange;
using pshost::PlanarImage;
using pshost::PlaneRequest;

// Each sample gets a value from its position and channel, so a sample taken from the wrong pixel
// or plane shows up; 16-bit samples stay within 0 to 32768.
PlanarImage numbered(int width, int height, int channels, int sampleBytes) {
    PlanarImage image(width, height, channels, sampleBytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                image.setSample(x, y, c, static_cast<std::uint32_t>((y * 16 + x) * 4 + c) % (sampleBytes == 1 ? 256 : 32769));
    return image;
}

// Finds a sample by adding row, column and plane strides; memcpy reads 16-bit samples without
// assuming the address is aligned.
std::uint32_t bufferSample(const Delivery& d, int sampleBytes, int row, int col, int plane) {
    const auto* p = static_cast<const std::uint8_t*>(d.data) + row * d.rowBytes + col * d.columnBytes + plane * d.planeBytes;
    if (sampleBytes == 1) return *p;
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Requests of every shape: the delivered samples are the image's, sampled and clipped.
TEST(PixelExchange, DeliversSampledAndClippedRectangles) {
    const struct {
        const char* what;
        int channels, sampleBytes;
        // Rectangles are top, left, bottom, right; rate carries 16 fractional bits, so 2 << 16 is
        // a step of 2.
        PlaneRequest request;
        int rows, cols;  // of the delivered (clipped) rectangle
    } cases[] = {
        {"rgb whole", 3, 1, {{0, 0, 12, 10}, 0, 2, 0, 0, 1 << 16}, 12, 10},
        {"rate 0 counts as 1", 3, 1, {{2, 3, 5, 9}, 0, 2, 0, 0, 0}, 3, 6},
        {"gray16 with transparency, plane 1 only", 2, 2, {{0, 0, 4, 4}, 1, 1, 0, 0, 1 << 16}, 4, 4},
        {"beyond the image is clipped", 3, 1, {{-3, 8, 20, 30}, 0, 2, 0, 0, 1 << 16}, 12, 2},
        {"step 2 samples every other pixel", 3, 1, {{0, 0, 6, 5}, 0, 2, 0, 0, 2 << 16}, 6, 5},
        {"step 3 clipped to the sampled size", 4, 2, {{1, 1, 10, 10}, 0, 3, 0, 0, 3 << 16}, 3, 3},
        {"a dummy plane before", 3, 1, {{0, 0, 2, 2}, 0, 2, 1, 0, 1 << 16}, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlanarImage image = numbered(10, 12, c.channels, c.sampleBytes);
        PixelExchange exchange;
        Delivery d;
        ASSERT_EQ(exchange.deliverInput(image.view(), c.request, d), 0);
        const int step = std::max(1, c.request.rate >> 16);
        const int n = c.request.hiPlane - c.request.loPlane + 1;
        // Columns hold the prePlanes dummy planes and then the requested planes: 3 bytes for RGB,
        // 4 with one dummy plane, and 2 for plane 1 alone at 16 bits.
        EXPECT_EQ(d.columnBytes, (n + c.request.prePlanes) * c.sampleBytes);
        EXPECT_GE(d.rowBytes, d.columnBytes * c.cols);  // the image's own stride when read in place
        const int top = std::max<int>(0, c.request.rect.top), left = std::max<int>(0, c.request.rect.left);
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.cols; ++j)
                for (int k = 0; k < n; ++k) {
                    ASSERT_EQ(bufferSample(d, c.sampleBytes, i, j, c.request.prePlanes + k),
                              image.sample((left + j) * step, (top + i) * step, c.request.loPlane + k))
                        << i << "," << j << "," << k;
                }
    }
}

// Where the image already lies as the plug-in asks, the input is read in
// place; elsewhere (the editor's BGRA bitmap, other steps) it is copied.
TEST(PixelExchange, InputReadInPlaceOnlyWhereTheLayoutMatches) {
    PlanarImage rgb = numbered(10, 12, 3, 1);
    PixelExchange exchange;
    Delivery d;
    // pixel takes x then y, so (3, 2) is the rectangle's left and top; rowBytes 30 is the image's
    // own 10 pixels of 3 bytes.
    ASSERT_EQ(exchange.deliverInput(rgb.view(), {{2, 3, 5, 9}, 0, 2, 0, 0, 1 << 16}, d), 0);
    EXPECT_EQ(d.data, rgb.view().pixel(3, 2));
    EXPECT_EQ(d.rowBytes, 30);
    ASSERT_EQ(exchange.deliverInput(rgb.view(), {{2, 3, 5, 9}, 0, 1, 0, 0, 1 << 16}, d), 0);
    EXPECT_NE(d.data, rgb.view().pixel(3, 2)) << "two of three planes: copied, two bytes a pixel";
    EXPECT_EQ(d.columnBytes, 2);
    PlanarImage withAlpha = numbered(10, 12, 4, 1);
    ASSERT_EQ(exchange.deliverInput(withAlpha.view(), {{0, 0, 2, 2}, 0, 2, 0, 0, 1 << 16}, d), 0);
    EXPECT_NE(d.data, withAlpha.view().pixel(0, 0)) << "three of four planes: copied";
    ASSERT_EQ(exchange.deliverInput(rgb.view(), {{0, 0, 2, 2}, 0, 2, 0, 0, 2 << 16}, d), 0);
    EXPECT_NE(d.data, rgb.view().pixel(0, 0)) << "sampled: copied";
}

TEST(PixelExchange, RefusesPlanesTheImageLacks) {
    PlanarImage image = numbered(4, 4, 3, 1);
    PixelExchange exchange;
    Delivery d;
    // Plane 3 on a three-channel image, a low plane above the high one, and a negative prePlanes
    // are each refused.
    EXPECT_EQ(exchange.deliverInput(image.view(), {{0, 0, 4, 4}, 0, 3, 0, 0, 0}, d), ps::paramErr);
    EXPECT_EQ(exchange.deliverInput(image.view(), {{0, 0, 4, 4}, 2, 1, 0, 0, 0}, d), ps::paramErr);
    EXPECT_EQ(exchange.deliverInput(image.view(), {{0, 0, 4, 4}, 0, 2, -1, 0, 0}, d), ps::paramErr);
}

// An output request inside the previous one hands out a pointer into the same
// buffer; what the plug-in writes there reaches the same target pixels.
TEST(PixelExchange, OutputWrittenThroughAnInnerRequestLandsInPlace) {
    PlanarImage before = numbered(10, 12, 3, 1);
    PlanarImage target = before;
    PixelExchange exchange;
    Delivery outer, inner;
    ASSERT_EQ(exchange.deliverOutput(target.view(), before.view(), nullptr, {{0, 0, 12, 10}, 0, 2, 0, 0, 0}, outer), 0);
    ASSERT_EQ(exchange.deliverOutput(target.view(), before.view(), nullptr, {{4, 5, 6, 8}, 0, 2, 0, 0, 0}, inner), 0);
    // The inner rectangle starts at row 4 and column 5, so its pointer lies (4 * 10 + 5) * 3 = 135
    // bytes into the outer buffer.
    EXPECT_EQ(static_cast<std::uint8_t*>(inner.data), static_cast<std::uint8_t*>(outer.data) + (4 * 10 + 5) * 3);
    static_cast<std::uint8_t*>(inner.data)[0] = 201;                  // (5,4) red
    static_cast<std::uint8_t*>(inner.data)[inner.rowBytes + 5] = 202;  // (6,5) blue
    exchange.writeBackPending(target.view(), before.view(), nullptr);
    PlanarImage expected = before;
    expected.setSample(5, 4, 0, 201);
    expected.setSample(6, 5, 2, 202);
    EXPECT_EQ(target, expected);
    // After the write-back nothing is left pending.
    EXPECT_TRUE(pshost::isEmpty(exchange.pendingRect()));
}

TEST(PixelExchange, AutoMaskLaysThePreviousPixelsBack) {
    PlanarImage before(3, 1, 3, 1);
    PlanarImage target(3, 1, 3, 1);
    // before is all zero and the output is 200, so the third pixel becomes 200 * 128 / 255, about
    // 100.4.
    std::vector<std::uint8_t> maskValues{255, 0, 128};
    pshost::MaskView mask{3, 1, maskValues.data()};
    PixelExchange exchange;
    Delivery d;
    ASSERT_EQ(exchange.deliverOutput(target.view(), before.view(), &mask, {{0, 0, 1, 3}, 0, 2, 0, 0, 0}, d), 0);
    std::fill_n(static_cast<std::uint8_t*>(d.data), 9, 200);  // the filter's output
    exchange.writeBackPending(target.view(), before.view(), &mask);
    EXPECT_EQ(target.sample(0, 0, 0), 200u) << "mask 255 keeps the filtered pixel";
    EXPECT_EQ(target.sample(1, 0, 1), 0u) << "mask 0 brings the old pixel back";
    EXPECT_NEAR(target.sample(2, 0, 2), 100.0, 1.0) << "mask 128 mixes about half";
}

TEST(PixelExchange, MaskBufferIsSampled) {
    std::vector<std::uint8_t> values(8 * 6);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(i);
    pshost::MaskView mask{8, 6, values.data()};
    PixelExchange exchange;
    void* data = nullptr;
    ps::int32 rowBytes = 0;
    // The 8 x 6 mask sampled by 2 is 4 x 3, so the rectangle from 1 to 10 keeps sampled row 1 to 2
    // and column 1 to 3. The first byte is source (2, 2) and the third byte of the next row is
    // source (6, 4).
    ASSERT_EQ(exchange.deliverMask(mask, {1, 1, 10, 10}, 2 << 16, data, rowBytes), 0);
    EXPECT_EQ(rowBytes, 3);  // sampled columns 1..3 of 4
    const auto* m = static_cast<const std::uint8_t*>(data);
    EXPECT_EQ(m[0], values[2 * 8 + 2]);
    EXPECT_EQ(m[rowBytes + 2], values[4 * 8 + 6]);
}

TEST(PixelExchange, BlendSample) {
    // Arguments are the old sample, the new one and the mask: 0 keeps the first, 255 gives the
    // second, and 16-bit values pass through whole.
    EXPECT_EQ(pshost::blendSample(10, 200, 0), 10u);
    EXPECT_EQ(pshost::blendSample(10, 200, 255), 200u);
    EXPECT_EQ(pshost::blendSample(200, 10, 255), 10u);
    EXPECT_EQ(pshost::blendSample(0, 32768, 255), 32768u);
}

}  // namespace
