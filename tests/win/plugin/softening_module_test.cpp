// The shipped module's softening run inside the test host, without a dialog:
// what a first run has to provide for itself (the control values, scratch
// image 1), what it leaves for the next run, and cancelling part-way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "message_box_responder.h"
#include "script_keys.h"
#include "softened_reference.h"
#include "test_host.h"

namespace vel::test {
namespace {

namespace fx = vel::effect;

// The host's image as it is now, interleaved, samples widened to int.
std::vector<int> imageOf(const TestHost& host, int width, int height, int planes) {
    std::vector<int> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int z = 0; z < planes; ++z) samples.push_back(host.sampleAt(x, y, z));
    return samples;
}

// The reference's result for `input` as one whole-image tile.
template <typename Sample>
std::vector<int> referenceOf(const std::vector<int>& input, int mode, int width, int height, int planes,
                             int colours, const fx::EffectSettings& settings) {
    const std::vector<Sample> source(input.begin(), input.end());
    std::vector<Sample> output = source;
    softenByReference(source.data(), output.data(), sizeof(Sample), mode, width, height, planes, colours, settings);
    return {output.begin(), output.end()};
}

class SofteningModule : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(host.loaded()) << VEL_FILTER_MODULE; }

    // Parameters, then a Start without the dialog playing `items`.
    ps::int16 run(const DescriptorItems& items) {
        EXPECT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
        host.descriptors().play(items, ps::plugInDialogDontDisplay);
        return host.call(ps::filterSelectorStart);
    }

    MessageBoxResponder responder;
    TestHost host{VEL_FILTER_MODULE};
};

TEST_F(SofteningModule, NewBlockHoldsTheDialogsDefaults) {
    ASSERT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
    const ParameterBlock* block = host.parameterBlock();
    ASSERT_NE(block, nullptr);
    // radius 20, opacity 100, Soft Focus, luminosity off, preview on
    const struct {
        int control, value;
    } defaults[] = {{0, 20}, {1, 100}, {2, 6}, {3, 0}, {6, 1}};
    for (const auto& d : defaults) {
        EXPECT_EQ(block->controls[d.control].value, d.value) << "control " << d.control;
        EXPECT_EQ(block->controls[d.control].defaultValue, d.value) << "control " << d.control;
    }
    EXPECT_EQ(block->handlerOptions[3], 0) << "no dialog has asked for scratch image 1 yet";
}

// A scripted first run has no scratch image 1 (only the dialog's set-up asks
// for it). The whole image in one tile, blurred all channels at once, needs
// none: the effect asks for none, so the block does not ask later runs to be
// given one, and a repeat of the filter on the same block gives the same pixels.
TEST(SofteningModuleFirstRun, NeedsNoScratchImageAndTheRepeatAgrees) {
    MessageBoxResponder responder;
    struct Case {
        ps::int16 mode;
        ps::int16 planes;
        int colours;
    };
    for (const Case c : {Case{ps::plugInModeRGBColor, 3, 3}, Case{ps::plugInModeGray16, 2, 1},
                         Case{ps::plugInModeRGB48, 4, 3}}) {
        SCOPED_TRACE(c.mode);
        TestHost fresh{VEL_FILTER_MODULE};
        ASSERT_TRUE(fresh.loaded()) << VEL_FILTER_MODULE;
        fresh.describeImage(c.mode, c.planes);
        fresh.resizeImage(57, 43);
        const std::vector<int> input = imageOf(fresh, 57, 43, c.planes);
        fx::EffectSettings settings;
        settings.radius = 9;
        const bool wide = c.mode >= ps::plugInModeGray16;
        const std::vector<int> expected =
            wide ? referenceOf<std::uint16_t>(input, c.mode, 57, 43, c.planes, c.colours, settings)
                 : referenceOf<std::uint8_t>(input, c.mode, 57, 43, c.planes, c.colours, settings);

        EXPECT_EQ(fresh.call(ps::filterSelectorParameters), ps::noErr);
        fresh.descriptors().play({{scriptKey(0), 9}}, ps::plugInDialogDontDisplay);
        ASSERT_EQ(fresh.call(ps::filterSelectorStart), ps::noErr);
        EXPECT_EQ(imageOf(fresh, 57, 43, c.planes), expected);
        EXPECT_NE(imageOf(fresh, 57, 43, c.planes), input);
        EXPECT_EQ(fresh.parameterBlock()->handlerOptions[3], 0);
        EXPECT_EQ(fresh.buffersAllocated, fresh.buffersFreed);

        // The host repeats the filter: input is the unfiltered image again.
        fresh.descriptors().play({}, ps::plugInDialogDontDisplay);
        ASSERT_EQ(fresh.call(ps::filterSelectorStart), ps::noErr);
        EXPECT_EQ(imageOf(fresh, 57, 43, c.planes), expected);
        EXPECT_EQ(fresh.buffersAllocated, fresh.buffersFreed);
    }
    EXPECT_TRUE(responder.seen().empty());
}

TEST_F(SofteningModule, CancelEndsTheRunAsCancelledAndReleasesItsMemory) {
    host.resizeImage(80, 60);
    int checks = 0;
    host.onAbortCheck = [&] {
        if (++checks == 3) host.abortAnswer = true;
    };
    EXPECT_EQ(run({{scriptKey(0), 30}}), ps::userCanceledErr);
    EXPECT_GE(checks, 3);
    EXPECT_EQ(host.buffersAllocated, host.buffersFreed);
    EXPECT_TRUE(responder.seen().empty()) << "a cancel is not an error to report";
}

// A mode the effect has no arithmetic for is refused with its message, once,
// and the image is left as it was.
TEST_F(SofteningModule, UnsupportedModeIsExplainedAndLeavesTheImage) {
    host.describeImage(ps::plugInModeMultichannel, 3);
    host.resizeImage(20, 10);
    const std::vector<int> before = imageOf(host, 20, 10, 3);
    run({{scriptKey(0), 5}});
    EXPECT_EQ(imageOf(host, 20, 10, 3), before);
    const std::vector<SeenBox> boxes = responder.seen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, fx::kUnsupportedModeCaption);
    EXPECT_EQ(boxes[0].text, fx::kUnsupportedModeText);
}

}  // namespace
}  // namespace vel::test
