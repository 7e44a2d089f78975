// The final run's tile walk, driven by the test host's recording
// advanceState, with effect handlers of the test's own that look at what
// each request hands them and write through the accessors.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "entry.h"
#include "events.h"
#include "host_buffers.h"
#include "image_modes.h"
#include "message_box_responder.h"
#include "pixel_accessors.h"
#include "plugin_globals.h"
#include "process_request.h"
#include "test_host.h"

namespace vel::test {
namespace {

// Tests the final run's tile walk with an effect made of hooks: onStart and onProcess forward to
// the global slots gOnStart and gOnProcess, and the test host records every advanceState request
// with its rectangles, planes and padding. TiledRun attaches the handlers and makes invertTile the
// default process hook; invertTile records each tile's geometry and inverts the tile through the
// accessors. Each test checks the requests, the empty flush request that ends a run, scratch
// images, the mask, cancels, memory failures, and nested or broken requests. These slots outlive
// each test, so both fixtures clear them in TearDown.
std::function<void(FilterContext&)> gOnStart;
std::function<void(FilterContext&)> gOnProcess;

int onStart(FilterContext& context) {
    if (gOnStart) gOnStart(context);
    return 1;
}

int onProcess(FilterContext& context) {
    if (gOnProcess) gOnProcess(context);
    return 0;
}

// Only the start and process slots are filled; the other five handlers are null.
const EffectHandlers kHandlers = {nullptr, nullptr, onStart, onProcess, nullptr, nullptr, nullptr};

// Lets the test host call the framework's real entry point.
void entry(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result) {
    runEntry(selector, record, data, result);
}

// Arguments follow the Rect16 order top, left, bottom, right, as describe prints them for failure
// messages.
bool sameRect(const ps::Rect16& r, int top, int left, int bottom, int right) {
    return r.top == top && r.left == left && r.bottom == bottom && r.right == right;
}

std::string describe(const ps::Rect16& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
           "," + std::to_string(r.right);
}

// What the effect saw in one EventProcess.
struct Seen {
    int xStart, xEnd, yStart, yEnd;
    int bufferWidth, bufferHeight;
    // Whether each of the four scratch images had an address during this tile.
    bool scratch[4];
};

// Inverts the tile through the accessors, checking first that the output
// holds the input, and records the geometry.
void invertTile(FilterContext& c, std::vector<Seen>& seen) {
    seen.push_back({c.xStart, c.xEnd, c.yStart, c.yEnd, c.bufferWidth, c.bufferHeight,
                    {c.scratch[0].address != nullptr, c.scratch[1].address != nullptr,
                     c.scratch[2].address != nullptr, c.scratch[3].address != nullptr}});
    // Full scale for the inversion: 32768 in sixteen-bit modes, 255 otherwise, matching the max
    // the tests pass to inverted.
    const int max = effect::isSixteenBitMode(c.imageMode) ? 32768 : 255;
    for (int y = c.yStart; y < c.yEnd; ++y)
        for (int x = c.xStart; x < c.xEnd; ++x)
            for (int z = 0; z < c.planes; ++z) {
                const int source = c.readSource(x, y, z);
                // An ASSERT in a void function returns at the first mismatch, leaving the rest of
                // the tile uninverted.
                ASSERT_EQ(c.readOutput(x, y, z), source) << x << "," << y << "," << z;
                c.writeOutput(x, y, z, max - source);
            }
}

class TiledRun : public ::testing::Test {
protected:
    void SetUp() override {
        attachEffect(&kHandlers);
        // The default process hook; tests that need more replace it.
        gOnProcess = [this](FilterContext& c) { invertTile(c, seen); };
    }
    void TearDown() override {
        gOnStart = nullptr;
        gOnProcess = nullptr;
        gHeapAllocate = savedHeap;
        attachEffect(nullptr);
    }
    // Parameters, then `adjust` the block, then a Start without the dialog.
    ps::int16 run(const std::function<void(ParameterBlock&)>& adjust = nullptr) {
        // Parameters must run first so that a block exists for adjust to change.
        EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
        if (adjust) adjust(*host.parameterBlock());
        host.descriptors().play({}, ps::plugInDialogDontDisplay);
        return host.call(ps::filterSelectorStart);
    }
    bool inverted(int x, int y, int z, int max = 255, int scale = 1) const {
        // imageSample is the host's starting image; scale lifts it to the wide range, for example
        // 100 for RGB48.
        return host.sampleAt(x, y, z) == max - TestHost::imageSample(x, y, z) * scale;
    }
    bool untouched(int x, int y, int z, int scale = 1) const {
        return host.sampleAt(x, y, z) == TestHost::imageSample(x, y, z) * scale;
    }

    MessageBoxResponder responder;
    TestHost host{entry};
    std::vector<Seen> seen;
    HeapAllocator savedHeap = gHeapAllocate;
};

TEST_F(TiledRun, DefaultSettingsRequestTheFilterRectangleOnceThenFlush) {
    struct Case {
        ps::int16 mode;
        int max, scale;
    };
    for (const Case c : {Case{ps::plugInModeRGBColor, 255, 1}, Case{ps::plugInModeRGB48, 32768, 100}}) {
        SCOPED_TRACE(c.mode);
        host.describeImage(c.mode, 3);
        // 64 by 48 is also the host's default size, which later tests rely on without resizing.
        host.resizeImage(64, 48);
        seen.clear();
        const std::size_t before = host.requests().size();
        EXPECT_EQ(run(), ps::noErr);
        // Exactly two requests: one tile covering the whole filter rectangle, then the empty
        // flush.
        ASSERT_EQ(host.requests().size() - before, 2u);
        const TestHost::Request& tile = host.requests()[before];
        EXPECT_TRUE(sameRect(tile.inRect, 0, 0, 48, 64)) << describe(tile.inRect);
        EXPECT_TRUE(sameRect(tile.outRect, 0, 0, 48, 64)) << describe(tile.outRect);
        EXPECT_TRUE(sameRect(tile.maskRect, 0, 0, 0, 0));
        EXPECT_EQ(tile.inLoPlane, 0);
        EXPECT_EQ(tile.inHiPlane, 2);
        EXPECT_EQ(tile.outHiPlane, 2);
        EXPECT_EQ(tile.inputPadding, -2);
        EXPECT_EQ(tile.inputRate, 1 << 16);
        const TestHost::Request& flush = host.requests()[before + 1];
        EXPECT_TRUE(sameRect(flush.inRect, 0, 0, 0, 0) && sameRect(flush.outRect, 0, 0, 0, 0));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].xEnd, 64);
        EXPECT_EQ(seen[0].yEnd, 48);
        EXPECT_EQ(seen[0].bufferWidth, 64);
        EXPECT_FALSE(seen[0].scratch[0]);
        EXPECT_TRUE(inverted(0, 0, 0, c.max, c.scale));
        EXPECT_TRUE(inverted(63, 47, 2, c.max, c.scale));
    }
}

// Tile height 100 over 250 rows gives output tiles 0-100, 100-200 and 200-250; a 30-row margin
// widens the input to 0-130, 70-230 and 170-250, clamped to the image.
TEST_F(TiledRun, CustomTileHeightWalksTheRowsWithMarginsInsideTheFilterRectangle) {
    host.resizeImage(40, 250);
    std::vector<int> farAbove;  // readSource(0, 0, 0) in every tile
    gOnProcess = [&](FilterContext& c) {
        farAbove.push_back(c.readSource(0, 0, 0));
        invertTile(c, seen);
    };
    EXPECT_EQ(run([](ParameterBlock& block) {
                  block.frameworkFlags |= kFlagCustomTiling;
                  block.tileHeight = 100;
                  block.tileWidth = 0;
                  block.inputMargin = 30;
              }),
              ps::noErr);
    // Three tiles plus the flush request.
    ASSERT_EQ(host.requests().size(), 4u);
    const int tops[] = {0, 100, 200}, bottoms[] = {100, 200, 250};
    const int inTops[] = {0, 70, 170}, inBottoms[] = {130, 230, 250};
    for (int i = 0; i < 3; ++i) {
        const TestHost::Request& r = host.requests()[i];
        EXPECT_TRUE(sameRect(r.outRect, tops[i], 0, bottoms[i], 40)) << describe(r.outRect);
        EXPECT_TRUE(sameRect(r.inRect, inTops[i], 0, inBottoms[i], 40)) << describe(r.inRect);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[i].yStart, tops[i]);
        EXPECT_EQ(seen[i].yEnd, bottoms[i]);
        // The buffer height is the whole image's, so accessors take image coordinates in every
        // tile.
        EXPECT_EQ(seen[i].bufferHeight, 250);
        // Rows above the delivered input read as its first row.
        EXPECT_EQ(farAbove[i], TestHost::imageSample(0, inTops[i], 0));
    }
    EXPECT_TRUE(inverted(0, 0, 0) && inverted(39, 249, 2) && inverted(5, 150, 1));
}

// With zero padding the input may extend past the image: 64 by 48 with a margin of 5 requests
// -5,-5 to 53,69.
TEST_F(TiledRun, PaddingBitWidensTheInputBeyondTheFilterRectangleWithZeroPadding) {
    EXPECT_EQ(run([](ParameterBlock& block) {
                  block.frameworkFlags |= kFlagCustomTiling | kFlagPadWithZero;
                  block.tileHeight = 0;
                  block.inputMargin = 5;
              }),
              ps::noErr);
    ASSERT_EQ(host.requests().size(), 2u);
    const TestHost::Request& tile = host.requests()[0];
    EXPECT_TRUE(sameRect(tile.inRect, -5, -5, 53, 69)) << describe(tile.inRect);
    EXPECT_TRUE(sameRect(tile.outRect, 0, 0, 48, 64)) << describe(tile.outRect);
    EXPECT_EQ(tile.inputPadding, 0);
    EXPECT_EQ(tile.outputPadding, 0);
    EXPECT_EQ(tile.maskPadding, 0);
    EXPECT_TRUE(inverted(0, 0, 0) && inverted(63, 47, 2));
}

// Option 3 + i chooses scratch image i: option 4 set and option 3 clear give only scratch[1],
// backed by one host buffer that is freed at the end.
TEST_F(TiledRun, ScratchImagesFollowTheHandlerOptions) {
    gOnStart = [](FilterContext& c) {
        c.handlerOptions[3] = 0;
        c.handlerOptions[4] = 1;
    };
    EXPECT_EQ(run(), ps::noErr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].scratch[0]);
    EXPECT_TRUE(seen[0].scratch[1]);
    EXPECT_FALSE(seen[0].scratch[2] || seen[0].scratch[3]);
    EXPECT_EQ(host.buffersAllocated, 1);
    EXPECT_EQ(host.buffersFreed, 1);
}

// With no report hook installed, reading scratch image 3 (index 2) in the start handler, before
// any request, must still show the message and read 0.
TEST_F(TiledRun, AnAbsentScratchImageIsReportedBeforeTheFirstRequestToo) {
    gMissingScratchReport = nullptr;  // as in a module just loaded
    int read = -1;
    gOnStart = [&](FilterContext& c) { read = c.readScratch[2](0, 0, 0); };
    EXPECT_EQ(run(), ps::noErr);
    EXPECT_EQ(read, 0);
    const std::vector<SeenBox> boxes = responder.seen();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No tile buffer 3!");
}

TEST_F(TiledRun, ReadingAnAbsentScratchImageShowsItsNumberAndReadsZero) {
    int read = -1;
    // Option 3 gives scratch[0] but not scratch[1], so the read from scratch[1] reports buffer 2,
    // its one-based number.
    gOnStart = [](FilterContext& c) { c.handlerOptions[3] = 1; };
    gOnProcess = [&](FilterContext& c) {
        c.writeScratch[0](1, 1, 0, 9);
        EXPECT_EQ(c.readScratch[0](1, 1, 0), 9);
        read = c.readScratch[1](1, 1, 0);
    };
    EXPECT_EQ(run(), ps::noErr);
    EXPECT_EQ(read, 0);
    const std::vector<SeenBox> boxes = responder.seen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "No tile buffer 2!");
}

TEST_F(TiledRun, CancelOnTheThirdTileLeavesLaterTilesUntouchedAndSkipsTheFlush) {
    // Tiles of 10 rows: the first two are processed (rows 0-19) and the third request cancels, so
    // rows 20 and below keep their values and no flush follows.
    host.cancelFromRequest = 3;
    EXPECT_EQ(run([](ParameterBlock& block) {
                  block.frameworkFlags |= kFlagCustomTiling;
                  block.tileHeight = 10;
              }),
              ps::userCanceledErr);
    EXPECT_EQ(host.requests().size(), 3u);  // tiles 1-3, no flush
    EXPECT_EQ(seen.size(), 2u);
    for (int y : {0, 19}) EXPECT_TRUE(inverted(3, y, 0)) << y;
    for (int y : {20, 29, 30, 47}) EXPECT_TRUE(untouched(3, y, 0)) << y;
}

TEST_F(TiledRun, TheMaskIsThePlane3OfTransparencyOrTheHostsSelection) {
    struct Case {
        const char* name;
        int planes;
        bool selection;
        int maskStride;
        int sampleAt00;  // what the mask pointer reads at the tile origin
    };
    const Case cases[] = {
        {"transparency, no selection", 4, false, 4, TestHost::imageSample(0, 0, 3)},
        {"selection", 3, true, 1, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.describeImage(ps::plugInModeRGBColor, ps::int16(c.planes));
        host.record().haveMask = c.selection;
        // 77 marks the host's mask so the selection case is recognisable at the tile origin.
        host.mask().assign(host.mask().size(), 77);
        int stride = -1, rowBytes = -1, inRowBytes = -2, first = -1, planeThree = -1;
        gOnProcess = [&](FilterContext& ctx) {
            stride = ctx.maskPixelStride;
            rowBytes = ctx.maskRowBytes;
            inRowBytes = ctx.inRowBytes;
            first = ctx.maskData ? *static_cast<std::uint8_t*>(ctx.maskData) : -1;
            planeThree = ctx.readSource(0, 0, 3);
        };
        const std::size_t before = host.requests().size();
        EXPECT_EQ(run(), ps::noErr);
        EXPECT_EQ(stride, c.maskStride);
        EXPECT_EQ(first, c.sampleAt00);
        // With a selection the mask is the host's one-byte-per-pixel plane over the whole
        // rectangle, and plane 3 of a three-plane image reads 255; without one, the mask is plane
        // 3 of the input itself, stepping 4 bytes and sharing its row bytes.
        if (c.selection) {
            EXPECT_TRUE(sameRect(host.requests()[before].maskRect, 0, 0, 48, 64));
            EXPECT_EQ(planeThree, 255);
        } else {
            EXPECT_EQ(rowBytes, inRowBytes);
            EXPECT_EQ(planeThree, TestHost::imageSample(0, 0, 3));
        }
    }
}

// Makes every heap allocation fail, so a scratch image can come only from the host.
void* noHeap(std::int64_t) { return nullptr; }

// Its own responders: each case presses a different button. The hooks it
// swaps are restored in TearDown, so a failed assertion leaves them sound
// for the rest of the program.
class TiledRunMemory : public ::testing::Test {
protected:
    void SetUp() override {
        attachEffect(&kHandlers);
        gHeapAllocate = noHeap;
    }
    void TearDown() override {
        gHeapAllocate = savedHeap;
        gOnStart = nullptr;
        gOnProcess = nullptr;
        attachEffect(nullptr);
    }
    const HeapAllocator savedHeap = gHeapAllocate;
};

// The host refuses one allocation and the heap refuses all: Abort ends the run with memFullErr and
// nothing processed; Retry reaches the host's next allocation, which succeeds; Ignore runs without
// the scratch image. 9216 bytes is 64 × 48 × 3 one-byte samples of the default image.
TEST_F(TiledRunMemory, ScratchAllocationFailureAsksAbortRetryOrIgnore) {
    struct Case {
        int button;
        ps::int16 result;
        bool processed;
        bool scratch;
    };
    const Case cases[] = {
        {IDABORT, ps::memFullErr, false, false},
        {IDRETRY, ps::noErr, true, true},  // the host has memory again
        {IDIGNORE, ps::noErr, true, false},
    };
    gOnStart = [](FilterContext& ctx) { ctx.handlerOptions[3] = 1; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MessageBoxResponder answering(c.button);
        // A new host for each case, so the failure count and buffer counts do not carry over.
        TestHost host{entry};
        host.failAllocations = 1;
        std::vector<Seen> seen;
        gOnProcess = [&seen](FilterContext& ctx) { invertTile(ctx, seen); };
        EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
        host.descriptors().play({}, ps::plugInDialogDontDisplay);
        EXPECT_EQ(host.call(ps::filterSelectorStart), c.result);
        EXPECT_EQ(seen.size(), c.processed ? 1u : 0u);
        if (!seen.empty()) {
            EXPECT_EQ(seen[0].scratch[0], c.scratch);
        }
        const std::vector<SeenBox> boxes = answering.seen();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].text, "Could not allocate a tile buffer (9216 bytes).");
        EXPECT_EQ(host.buffersAllocated, host.buffersFreed);
    }
}

TEST_F(TiledRun, ANestedRequestIsTurnedAwayAndCounted) {
    const int before = gRequest.rejectedNested;
    // A request made from inside the process handler is refused and counted, and the run still
    // succeeds.
    gOnProcess = [](FilterContext&) { processRequest(); };
    EXPECT_EQ(run(), ps::noErr);
    EXPECT_EQ(gRequest.rejectedNested, before + 1);
}

TEST_F(TiledRun, MissingOutputOrInputDataIsReportedCountedApartAndTheRequestSkipped) {
    static std::uint8_t standIn[64];
    const struct {
        const char* what;
        int RequestState::*count;
        void* outData;
    } cases[] = {
        {"outData", &RequestState::nullOutputCalls, nullptr},
        {"inData", &RequestState::nullInputCalls, standIn},
    };
    // Each case nulls one pointer around a direct processRequest call in the start handler, then
    // restores it before the run's own request.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        responder.clear();
        gOnStart = [&](FilterContext& context) {
            void* output = host.record().outData;
            void* input = context.MyAdjustedInData;
            // In the inData case outData keeps a non-null array, so only the input is missing.
            host.record().outData = c.outData;
            context.MyAdjustedInData = nullptr;
            processRequest();
            host.record().outData = output;
            context.MyAdjustedInData = input;
        };
        const RequestState before = gRequest;
        seen.clear();
        EXPECT_EQ(run(), ps::noErr);
        const std::vector<SeenBox> boxes = responder.seen();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::string("Unexpected NULL ") + c.what + ", count = " +
                                     std::to_string(before.*c.count + 1));
        EXPECT_EQ(gRequest.nullOutputCalls + gRequest.nullInputCalls,
                  before.nullOutputCalls + before.nullInputCalls + 1)
            << "one count per kind";
        // The skipped request never reaches the process handler.
        EXPECT_EQ(seen.size(), 1u);  // only the run's own request
    }
}

// A host without advanceState cannot hand the run any pixels: the run says
// so once and fails, so the host does not take the untouched image for a
// filtered one.
TEST_F(TiledRun, WithoutAdvanceStateTheRunFailsAndPixelsStayAsTheyAre) {
    // Without advanceState, the run shows one message, returns 1 and processes no tile.
    host.record().advanceState = nullptr;
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(responder.seen().size(), 1u);  // the missing-service message
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(untouched(10, 10, 1));
}

}  // namespace
}  // namespace vel::test
