// The accessors as the effect meets them: the entries installed into the
// live context over a small image with a tile in its middle, 8 and 16 bits.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "context_setup.h"
#include "pixel_accessors.h"

namespace vel {
namespace {

constexpr int kWidth = 7, kHeight = 5;
// The tile: columns 2-4, rows 1-3.
constexpr int kLeft = 2, kTop = 1, kRight = 5, kBottom = 4;

// Samples are 10x + 3y + z, at most 60 + 12 + 3 = 75 here, so every one fits in 8 bits and names
// its own position.
int sourceValue(int x, int y, int z) { return 10 * x + 3 * y + z; }

// Every scratch index reported as missing is appended here, and each Request clears the list.
std::vector<int> gMissing;
void recordMissing(int index) { gMissing.push_back(index); }

// The live context over an image of `planes` planes, the source delivered
// whole and the output over the tile, filled from the source as a request
// leaves them before EventProcess.
template <typename Sample>
class Request {
public:
    // Source samples are interleaved plane by plane across the whole 7 x 5 image. The output
    // covers only the tile, with its own shorter row stride.
    Request(int mode, int planes, std::uint32_t hostSig = 0, bool thirtyTwoBit = false)
        : source_(std::size_t(kWidth) * kHeight * planes),
          output_(std::size_t(kRight - kLeft) * (kBottom - kTop) * planes) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int z = 0; z < planes; ++z)
                    source_[(y * kWidth + x) * planes + z] = Sample(sourceValue(x, y, z));
        FilterContext& c = gContext;
        c.planes = c.bufferPlanes = planes;
        c.colorChannels = colorChannelsForMode(mode);
        c.bufferWidth = kWidth;
        c.bufferHeight = kHeight;
        c.xStart = kLeft, c.xEnd = kRight, c.yStart = kTop, c.yEnd = kBottom;
        c.inPixelStride = c.outPixelStride = planes;
        c.inRowBytes = kWidth * planes * int(sizeof(Sample));
        c.outRowBytes = (kRight - kLeft) * planes * int(sizeof(Sample));
        // The input pointer starts at the tile's top-left sample. Reads outside the tile step back
        // or forward from there using the full image's inRowBytes.
        c.MyAdjustedInData = &source_[(kTop * kWidth + kLeft) * planes];
        c.outData = output_.data();
        c.maskData = nullptr;
        std::memset(c.scratch, 0, sizeof c.scratch);
        // The output starts as a copy of the source over the tile, so readOutput and readPolar can
        // be checked against sourceValue.
        for (int y = kTop; y < kBottom; ++y)
            for (int x = kLeft; x < kRight; ++x)
                for (int z = 0; z < planes; ++z) at(x, y, z) = Sample(sourceValue(x, y, z));
        // An unbounded window leaves only the buffer's own edges to clamp to.
        gSourceWindow = {0, 0, INT_MAX, INT_MAX};
        gMissing.clear();
        gMissingScratchReport = recordMissing;
        installAccessors(c, mode, hostSig, thirtyTwoBit);
    }
    // Clearing the hook stops reports from going into gMissing once the Request is gone.
    ~Request() { gMissingScratchReport = nullptr; }

    // Takes image coordinates; only positions inside the tile map into output_.
    Sample& at(int x, int y, int z) {
        return output_[((y - kTop) * (kRight - kLeft) + (x - kLeft)) * gContext.planes + z];
    }
    std::vector<Sample>& output() { return output_; }

private:
    std::vector<Sample> source_;
    std::vector<Sample> output_;
};

struct Read {
    int x, y, z;
    int expected;
};

// x and y are clamped to the 7 x 5 buffer: (-10, -10) goes to (0, 0) and (100, 100) to (6, 4). A
// missing fourth plane reads as fully opaque, 255 at 8 bits. Other planes outside the image read
// 0.
TEST(PixelAccessors, ReadSourceClampsToTheBufferAndAnswersMissingPlanes) {
    const Read cases[] = {
        {3, 2, 1, sourceValue(3, 2, 1)},   // inside the tile
        {0, 4, 2, sourceValue(0, 4, 2)},   // outside the tile, inside the buffer
        {-10, -10, 0, sourceValue(0, 0, 0)},
        {100, 100, 2, sourceValue(6, 4, 2)},
        {-1, 3, -1, 0},                    // plane below 0
        {3, 2, 3, 255},                    // no fourth plane: opaque
        {3, 2, 4, 0},
    };
    Request<std::uint8_t> request(ps::plugInModeRGBColor, 3);
    for (const Read& c : cases)
        EXPECT_EQ(gContext.readSource(c.x, c.y, c.z), c.expected) << c.x << "," << c.y << "," << c.z;
}

// At 16 bits the opaque value of the absent fourth plane is 32768. With four planes, the real
// sample comes back.
TEST(PixelAccessors, ReadSourceAtSixteenBitsAndWithAFourthPlane) {
    {
        Request<std::uint16_t> request(ps::plugInModeRGB48, 3);
        EXPECT_EQ(gContext.readSource(-10, -10, 0), sourceValue(0, 0, 0));
        EXPECT_EQ(gContext.readSource(6, 4, 2), sourceValue(6, 4, 2));
        EXPECT_EQ(gContext.readSource(1, 1, 3), 32768);
    }
    Request<std::uint8_t> request(ps::plugInModeRGBColor, 4);
    EXPECT_EQ(gContext.readSource(1, 1, 3), sourceValue(1, 1, 3));
}

TEST(PixelAccessors, ReadSourceStaysInsideWhatTheHostDelivered) {
    Request<std::uint8_t> request(ps::plugInModeRGBColor, 3);
    // A tile with a one-pixel margin: columns 1-5, rows 0-4 were delivered.
    gSourceWindow = {kLeft - 1, kTop - 1, kRight + 1, kBottom + 1};
    // The window {1, 0, 6, 5} has an exclusive right edge, so x = 100 clamps to column 5 and (-10,
    // -10) to (1, 0).
    EXPECT_EQ(gContext.readSource(-10, -10, 0), sourceValue(1, 0, 0));
    EXPECT_EQ(gContext.readSource(100, 2, 0), sourceValue(5, 2, 0));
}

// Output reads clamp to the tile instead of the buffer: (0, 0) reads (2, 1) and (100, 100) reads
// (4, 3). Unlike readSource, plane 3 reads 0.
TEST(PixelAccessors, ReadOutputClampsToTheTile) {
    const Read cases[] = {
        {3, 2, 0, sourceValue(3, 2, 0)},
        {0, 0, 1, sourceValue(kLeft, kTop, 1)},
        {100, 100, 2, sourceValue(kRight - 1, kBottom - 1, 2)},
        {3, 2, 3, 0},
        {3, 2, -1, 0},
    };
    Request<std::uint8_t> request(ps::plugInModeRGBColor, 3);
    for (const Read& c : cases)
        EXPECT_EQ(gContext.readOutput(c.x, c.y, c.z), c.expected) << c.x << "," << c.y << "," << c.z;
}

// answer is what writeOutput returns; stored says whether the tile sample changes.
struct Write {
    int x, y, z, v;
    int answer;
    bool stored;
};

// The returned value is clamped to 0..255 even when nothing is stored, as the -9 in plane -1
// coming back 0 shows. Only samples inside the tile with a plane of 0..2 are written.
TEST(PixelAccessors, WriteOutputClampsStoresInsideTheTileAndAnswersTheClampedValue) {
    const Write cases[] = {
        {3, 2, 0, 300, 255, true},
        {3, 2, 1, -5, 0, true},
        {4, 3, 2, 77, 77, true},
        {0, 0, 0, 77, 77, false},    // left of and above the tile
        {5, 2, 0, 300, 255, false},  // xEnd is exclusive
        {3, 4, 0, 9, 9, false},      // yEnd is exclusive
        {3, 2, 3, 9, 9, false},      // no such plane
        {3, 2, -1, -9, 0, false},
    };
    for (const Write& c : cases) {
        // A fresh Request per case gives every case the same starting output.
        Request<std::uint8_t> request(ps::plugInModeRGBColor, 3);
        const std::vector<std::uint8_t> before = request.output();
        EXPECT_EQ(gContext.writeOutput(c.x, c.y, c.z, c.v), c.answer) << c.x << "," << c.y;
        if (c.stored) {
            EXPECT_EQ(request.at(c.x, c.y, c.z), c.answer) << c.x << "," << c.y;
            // Putting the one expected change back lets the next check prove that no other sample
            // moved.
            request.at(c.x, c.y, c.z) = before[&request.at(c.x, c.y, c.z) - request.output().data()];
        }
        EXPECT_EQ(request.output(), before) << "something else changed at " << c.x << "," << c.y;
    }
}

// In 16-bit mode the cap is 32768, except for a PSP9 host in a 32-bit build, which gets 32767.
// 8-bit modes keep 255 for that host too. 40000 is stored as the cap and -1 as 0.
TEST(PixelAccessors, SixteenBitWritesClampTo32768OrToThe32767OfPsp9In32BitBuilds) {
    struct Case {
        std::uint32_t hostSig;
        bool thirtyTwoBit;
        int max;
    };
    const std::uint32_t psp9 = ps::fourCC('P', 'S', 'P', '9');
    const Case cases[] = {
        {ps::fourCC('8', 'B', 'I', 'M'), true, 32768},
        {psp9, true, 32767},
        {psp9, false, 32768},
    };
    for (const Case& c : cases) {
        Request<std::uint16_t> request(ps::plugInModeRGB48, 3, c.hostSig, c.thirtyTwoBit);
        EXPECT_EQ(gContext.writeOutput(3, 2, 0, 40000), c.max);
        EXPECT_EQ(request.at(3, 2, 0), c.max);
        EXPECT_EQ(gContext.writeOutput(3, 2, 1, -1), 0);
        EXPECT_EQ(gContext.readOutput(3, 2, 1), 0);
    }
    EXPECT_EQ(outputSampleMax(ps::plugInModeRGBColor, psp9, true), 255);
}

TEST(PixelAccessors, ScratchImagesClampAndAMissingOneIsReported) {
    Request<std::uint16_t> request(ps::plugInModeRGB48, 3);
    // Scratch image 0 has the layout of the 16-bit source plus three spare samples. Sample (6, 4,
    // 2) is 3 * (7 * 4 + 6) + 2 = 104, the last in the image. Writes past x or past the planes are
    // dropped yet still answer their value, and the last spare sample stays 0.
    std::vector<std::uint16_t> scratch(kWidth * kHeight * 3 + 3);
    gContext.scratch[0].address = scratch.data();

    EXPECT_EQ(gContext.writeScratch[0](6, 4, 2, 50000), 32768);
    EXPECT_EQ(scratch[3 * (kWidth * 4 + 6) + 2], 32768);
    EXPECT_EQ(gContext.readScratch[0](100, 100, 2), 32768);
    EXPECT_EQ(gContext.writeScratch[0](7, 0, 0, 5), 5);   // outside: dropped
    EXPECT_EQ(gContext.writeScratch[0](0, 0, 3, 5), 5);
    EXPECT_EQ(gContext.readScratch[0](0, 0, 3), 0);
    EXPECT_EQ(scratch[scratch.size() - 4], 32768);
    EXPECT_EQ(scratch.back(), 0);
    EXPECT_TRUE(gMissing.empty());

    // Scratch slots 1 and 3 have no address after the memset. Their accessors answer 0 and report
    // the slot number plus one, 2 and 4.
    EXPECT_EQ(gContext.readScratch[1](1, 1, 0), 0);
    EXPECT_EQ(gContext.writeScratch[3](1, 1, 0, 9), 0);
    EXPECT_EQ(gMissing, (std::vector<int>{2, 4}));
}

TEST(PixelAccessors, ReadPolarReadsTheOutputAroundTheBufferCentre) {
    // The centre is (7 / 2, 5 / 2) = (3, 2). Each read lands inside the tile, on output that still
    // equals the source.
    Request<std::uint8_t> request(ps::plugInModeRGBColor, 3);
    // Centre (3, 2); angle 0 points right, 256 down.
    EXPECT_EQ(gContext.readPolar(0, 1, 0), sourceValue(4, 2, 0));
    EXPECT_EQ(gContext.readPolar(256, 1, 0), sourceValue(3, 3, 0));
    EXPECT_EQ(gContext.readPolar(512, 1, 1), sourceValue(2, 2, 1));
}

// 1024 steps make a turn, so 128 is an eighth: 100 * 0.7071 = 70.7 truncates to 70, and at 640 it
// truncates toward zero to -70. 1024 + 128 wraps to 128, giving 7 for radius 10.
TEST(PixelAccessors, TrigStepsAre1024PerTurnTruncatedTowardZero) {
    struct Case {
        int angle, radius, sine, cosine;
    };
    const Case cases[] = {
        {0, 100, 0, 100},   {256, 100, 100, 0},  {512, 100, 0, -100},
        {768, 100, -100, 0}, {128, 100, 70, 70},  {640, 100, -70, -70},
        {1024 + 128, 10, 7, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trigSin(c.angle, c.radius), c.sine) << c.angle;
        EXPECT_EQ(trigCos(c.angle, c.radius), c.cosine) << c.angle;
    }
}

}  // namespace
}  // namespace vel
