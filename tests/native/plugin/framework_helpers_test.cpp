// The effect's small helpers: value arithmetic, colour packing, numbered
// array addressing with borders, control states through sheets, and the
// tile and margin arithmetic of the tiled run.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "array_layout.h"
#include "control_state.h"
#include "tile_geometry.h"
#include "value_helpers.h"

namespace vel {
namespace {

// The cases are read as a proportion of the input range: 3 in 0..10 mapped onto 100..0 lands 30%
// of the way down, at 70. 7 and -7 mapped onto 0..1 give 0.7 and -0.7, and both truncate toward
// zero to 0. The empty input range 5..5 answers 0.
TEST(ValueHelpers, ScaleAndMixTruncateAndAnswerZeroForAnEmptyRange) {
    struct Scale {
        int v, inLow, inHigh, outLow, outHigh, expected;
    };
    // The INT_MAX row can answer 1000 only if INT_MAX * 1000 is never formed in int, where it
    // would overflow.
    const Scale scales[] = {
        {5, 0, 10, 0, 100, 50},   {7, 0, 10, 0, 1, 0},      {-7, 0, 10, 0, 1, 0},
        {3, 0, 10, 100, 0, 70},   {5, 5, 5, 0, 100, 0},     {255, 0, 255, 0, 32768, 32768},
        {INT_MAX, 0, INT_MAX, 0, 1000, 1000},
    };
    for (const Scale& c : scales)
        EXPECT_EQ(scaleValue(c.v, c.inLow, c.inHigh, c.outLow, c.outHigh), c.expected) << c.v;

    struct Mix {
        int a, b, n, d, expected;
    };
    // The weights are n/d for a and (d - n)/d for b, and each product is divided on its own: 10 *
    // 1/3 truncates to 3 and 20 * 2/3 to 13. d = 0 answers 0, and n = d gives a alone, so 255.
    const Mix mixes[] = {
        {100, 0, 1, 4, 25}, {0, 100, 1, 4, 75}, {10, 20, 1, 3, 16},  // 13 + 3
        {5, 5, 0, 0, 0},    {255, 255, 256, 256, 255},
    };
    for (const Mix& c : mixes) EXPECT_EQ(mixValue(c.a, c.b, c.n, c.d), c.expected) << c.a << "," << c.b;
}

// Red takes bits 0-7, green 8-15, blue 16-23 and, in packRGBA, alpha 24-31. 0x111, -1 and 0x233
// keep only 0x11, 0xFF and 0x33. The RGBA result is cast to uint32 because alpha 0xFF sets the top
// bit.
TEST(ValueHelpers, ColoursPackTheLowByteOfEachArgument) {
    EXPECT_EQ(packRGB(0x11, 0x22, 0x33), 0x332211);
    EXPECT_EQ(packRGB(0x111, -1, 0x233), 0x33FF11);
    EXPECT_EQ(std::uint32_t(packRGBA(1, 2, 3, 0x1FF)), 0xFF030201u);
}

// Indices 0 and 255 are the table's two ends, and 256 and -1 fall outside it. gContext is global,
// so these writes stay visible to later tests.
TEST(ValueHelpers, CtlValueAnswersZeroOutsideTheTable) {
    gContext.ctl[0] = 11;
    gContext.ctl[255] = 22;
    EXPECT_EQ(ctlValue(0), 11);
    EXPECT_EQ(ctlValue(255), 22);
    EXPECT_EQ(ctlValue(256), 0);
    EXPECT_EQ(ctlValue(-1), 0);
}

class NumberedArray : public ::testing::Test {
protected:
    // allocArray(5, 10, 10, 3, 2, 1) as the effect asks for it.
    void SetUp() override {
        ArrayShape shape{};
        // A border of 1 adds one cell at each end of x and y but none to z, so 10 x 10 x 3
        // two-byte elements take 12 * 12 * 3 * 2 = 864 bytes.
        ASSERT_TRUE(arrayShape(10, 10, 3, 2, 1, shape));
        ASSERT_EQ(shape.byteSize, 12 * 12 * 3 * 2);
        memory.assign(std::size_t(shape.byteSize / 2), 0);
        // Each 16-bit word holds its own index, so a read answers exactly where it landed in the
        // block.
        for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = std::uint16_t(i);
        slot = {shape.elementBytes, shape.sizeX, shape.sizeY, shape.sizeZ, shape.border,
                shape.byteSize, memory.data(), nullptr, false};
    }
    // Maps a coordinate to its word: y and x are shifted by the border of 1 into rows of 12 cells,
    // and z is innermost with 3 planes per cell. element(0, 0, 0) is (12 + 1) * 3 = 39, and
    // element(-1, -1, 0) is 0.
    static int element(int x, int y, int z) { return ((y + 1) * 12 + 1 + x) * 3 + z; }

    std::vector<std::uint16_t> memory;
    ArraySlot slot{};
};

// x and y outside the array are pulled to the border cell, -1 or 10, so (-7, 0) reads as (-1, 0)
// and (99, -99) as (10, -1). z is not clamped, and any plane outside 0..2 answers 0.
TEST_F(NumberedArray, ReadsClampIntoTheBorder) {
    struct Case {
        int x, y, z, expected;
    };
    const Case cases[] = {
        {0, 0, 0, element(0, 0, 0)},    {-1, -1, 0, element(-1, -1, 0)},
        {-7, 0, 0, element(-1, 0, 0)},  {10, 10, 2, element(10, 10, 2)},
        {99, -99, 1, element(10, -1, 1)}, {0, 0, 3, 0}, {0, 0, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readArrayElement(slot, c.x, c.y, c.z), c.expected) << c.x << "," << c.y << "," << c.z;
}

// Unlike reads, writes keep their coordinates and are refused when the word falls outside the 432
// words: (-2, -1, 0) is word -3 and (11, 10, 2) is word 434. The value is held to 0..65535 for
// two-byte elements, so 70000 stores 65535 and -4 stores 0.
TEST_F(NumberedArray, WritesClampTheValueAndStayInsideTheBlock) {
    EXPECT_TRUE(writeArrayElement(slot, -1, -1, 0, 70000));
    EXPECT_EQ(memory[0], 65535);
    EXPECT_TRUE(writeArrayElement(slot, 10, 10, 2, -4));
    EXPECT_EQ(memory.back(), 0);
    EXPECT_FALSE(writeArrayElement(slot, -2, -1, 0, 1));   // before the block
    EXPECT_FALSE(writeArrayElement(slot, 11, 10, 2, 1));   // past its end
    EXPECT_FALSE(writeArrayElement(slot, INT_MAX, INT_MAX, INT_MAX, 1));
}

// A zero y or z counts as 1, and only x and y gain the border: 10 x 0 x 0 at 4 bytes with border 2
// is 14 * 5 * 4 = 280 bytes. Three-byte elements, a zero x, a negative border and a size too large
// to hold are refused.
TEST(NumberedArrayShape, RejectsWhatCannotBeAddressed) {
    struct Case {
        int x, y, z, bytes, border;
        bool accepted;
        std::int64_t byteSize;
    };
    const Case cases[] = {
        {10, 0, 0, 1, 0, true, 10},   {10, 0, 0, 4, 2, true, 14 * 5 * 4},
        {10, 1, 1, 3, 0, false, 0},   {0, 1, 1, 1, 0, false, 0},
        {10, 1, 1, 1, -1, false, 0},  {INT_MAX, INT_MAX, INT_MAX, 8, 0, false, 0},
    };
    for (const Case& c : cases) {
        ArrayShape shape{};
        EXPECT_EQ(arrayShape(c.x, c.y, c.z, c.bytes, c.border, shape), c.accepted) << c.x << "/" << c.bytes;
        if (c.accepted) {
            EXPECT_EQ(shape.byteSize, c.byteSize);
        }
    }
}

// Four-byte elements keep a signed value and one-byte elements hold 300 at 255. Eight-byte
// elements are neither written nor read, and a read of one answers 0.
TEST(NumberedArrayElements, ByteAndSignedSizesReadBackAsStored) {
    std::vector<std::int32_t> words(4);
    ArraySlot wide{4, 4, 1, 1, 0, 16, words.data(), nullptr, false};
    EXPECT_TRUE(writeArrayElement(wide, 1, 0, 0, -70000));
    EXPECT_EQ(readArrayElement(wide, 1, 0, 0), -70000);
    std::vector<std::uint8_t> bytes(4);
    ArraySlot narrow{1, 4, 1, 1, 0, 4, bytes.data(), nullptr, false};
    EXPECT_TRUE(writeArrayElement(narrow, 3, 0, 0, 300));
    EXPECT_EQ(readArrayElement(narrow, 3, 0, 0), 255);
    std::vector<std::uint64_t> longs(4);
    ArraySlot eight{8, 4, 1, 1, 0, 32, longs.data(), nullptr, false};
    EXPECT_FALSE(writeArrayElement(eight, 0, 0, 0, 1));
    EXPECT_EQ(readArrayElement(eight, 0, 0, 0), 0);
}

// Zeroing the whole block leaves every control unused. use() marks one control in use and sets its
// state, the sheet control it sits on with its page, its kind and its value.
class ControlStates : public ::testing::Test {
protected:
    void SetUp() override { std::memset(block.get(), 0, sizeof(ParameterBlock)); }
    void use(int index, int state, int sheet = -1, int page = -1, int kind = 0, int value = 0) {
        ControlSlot& slot = block->controls[index];
        slot.inUse = 1;
        slot.state = std::uint8_t(state);
        slot.sheetControl = sheet;
        slot.sheetPage = page;
        slot.kind = kind;
        slot.value = value;
    }
    std::unique_ptr<ParameterBlock> block = std::make_unique<ParameterBlock>();
};

// The stored byte 0xFE comes back as 2, so the answer is not the raw byte. Index 256 lies past the
// table and answers 0.
TEST_F(ControlStates, EnableStateReportsThreeAsMinusOne) {
    use(1, 3);
    use(2, 0xFE);
    EXPECT_EQ(ctlEnableState(*block, 1), -1);
    EXPECT_EQ(ctlEnableState(*block, 2), 2);
    EXPECT_EQ(ctlEnableState(*block, 256), 0);
}

TEST_F(ControlStates, EffectiveStateFollowsTheShownPage) {
    use(10, 3, -1, -1, 27, 1);  // tab showing page 1
    use(11, 3, 10, 1);          // on the shown page
    use(12, 3, 10, 0);          // on a hidden page
    use(13, 1, 10, 1);          // visible only
    use(14, 3, 15, 0);          // parent is not a sheet control
    use(15, 3);
    use(20, 2, -1, -1, 28, 0);  // a disabled list bar showing page 0
    use(21, 3, 20, 0);
    use(22, 3, 300, 0);         // parent index out of range
    use(251, 3);
    use(30, 3, 31, 0, 27, 0);   // two sheet controls naming each other
    use(31, 3, 30, 0, 27, 0);
    use(32, 3, 30, 0);
    struct Case {
        int index, expected;
    };
    // A control on a sheet shows only while its parent's value, the shown page, equals its page. A
    // parent that is off the table or not of kind 27 or 28 leaves the child at 0. Control 21 takes
    // the disabled bar's 2 instead of its own 3. 251 answers 0 though in use. 32's parent 30 sits
    // on 31, which sits on 30 again, and the call must still end, with 0.
    const Case cases[] = {{10, 3}, {11, 3}, {12, 0}, {13, 1}, {14, 0}, {15, 3}, {21, 2},
                          {22, 0}, {251, 0}, {99, 0}, {300, 0}, {32, 0}};
    for (const Case& c : cases) EXPECT_EQ(ctlEffectiveState(*block, c.index), c.expected) << c.index;
}

// The filter rectangle is top 10, left 20, bottom 260, right 120. Without kFlagCustomTiling the
// block's tileHeight and inputMargin are ignored. With the flag they are used, but a tileHeight of
// -3 falls back to the full 250 rows. The width comes out as the full 100 columns, since nothing
// else is set in the zeroed block.
TEST(TileGeometry, TileSizesComeFromTheBlockOnlyWithCustomTiling) {
    auto block = std::make_unique<ParameterBlock>();
    std::memset(block.get(), 0, sizeof(ParameterBlock));
    const ps::Rect16 filter{10, 20, 260, 120};  // 250 rows, 100 columns
    block->tileHeight = 100;
    block->inputMargin = 8;
    EXPECT_EQ(tileSize(*block, filter).height, 250);
    EXPECT_EQ(inputMargin(*block), kDefaultInputMargin);
    block->frameworkFlags = kFlagCustomTiling;
    EXPECT_EQ(tileSize(*block, filter).height, 100);
    EXPECT_EQ(tileSize(*block, filter).width, 100);
    EXPECT_EQ(inputMargin(*block), 8);
    block->tileHeight = -3;
    EXPECT_EQ(tileSize(*block, filter).height, 250);
}

TEST(TileGeometry, MarginsStopAtTheSampledFilterRectangleUnlessPadding) {
    const ps::Rect16 filter{10, 20, 260, 120};
    const SampledRect whole = sampledFilterRect(filter, 1);
    EXPECT_EQ(whole.top, 10);
    EXPECT_EQ(whole.right, 120);
    // Reduction rounds inward. With factor 2 the start edges 11 and 21 round up to 6 and 11, and
    // the end edges 261 and 121 round down to 130 and 60.
    const SampledRect halved = sampledFilterRect({11, 21, 261, 121}, 2);
    EXPECT_EQ(halved.top, 6);
    EXPECT_EQ(halved.left, 11);
    EXPECT_EQ(halved.bottom, 130);
    EXPECT_EQ(halved.right, 60);

    struct Case {
        ps::Rect16 request;
        int margin;
        bool padding;
        Margins expected;
    };
    // Without padding, each margin stops at the sampled filter edge: a bottom margin of 20000
    // below row 110 is cut to 260 - 110 = 150. A side already at or past its edge gets 0, as the
    // top and left of the request at (5, 5) do. With padding, every side takes the full margin
    // except where the rectangle would leave int16: bottom 32760 + 7 reaches 32767.
    const Case cases[] = {
        {{10, 20, 110, 120}, 20000, false, {0, 150, 0, 0}},
        {{110, 20, 210, 120}, 8, false, {8, 8, 0, 0}},
        {{210, 20, 260, 120}, 8, false, {8, 0, 0, 0}},
        {{210, 20, 260, 120}, 8, true, {8, 8, 8, 8}},
        {{0, 0, 32760, 10}, 20000, true, {20000, 7, 20000, 20000}},
        {{5, 5, 6, 6}, 3, false, {0, 3, 0, 3}},  // outside the filter rectangle
    };
    for (const Case& c : cases) {
        const Margins m = inputMargins(c.request, whole, c.margin, c.padding);
        EXPECT_EQ(m.top, c.expected.top) << c.request.top;
        EXPECT_EQ(m.bottom, c.expected.bottom) << c.request.top;
        EXPECT_EQ(m.left, c.expected.left) << c.request.top;
        EXPECT_EQ(m.right, c.expected.right) << c.request.top;
        ps::Rect16 rect = c.request;
        widen(rect, m);
        shrink(rect, m);
        // Widening and then shrinking by the same margins must give back the request bit for bit.
        EXPECT_EQ(std::memcmp(&rect, &c.request, sizeof rect), 0);
    }
    EXPECT_EQ(samplingFactor(0), 1);
    // 0 counts as factor 1. 3 << 16 | 0x8000 is 3.5 in 16.16 fixed point and truncates to 3.
    EXPECT_EQ(samplingFactor(3 << 16 | 0x8000), 3);
}

}  // namespace
}  // namespace vel
