// Start-of-run set-up: colour packing by mode, channel counts, mode names,
// the angle tables and what the snapshot carries over from the block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "context_setup.h"

namespace vel {
namespace {

// Four distinct bytes, so each packed result shows which byte lands in which position.
const ps::FilterColor kColor = {0x11, 0x22, 0x33, 0x44};

// One-channel modes keep the first byte, three-byte modes keep the first three with the first byte
// lowest, and CMYK modes keep all four. Duotone packs three bytes but counts one channel, and
// multichannel counts three.
TEST(ContextSetup, ModeColoursKeepTheBytesTheModeUses) {
    struct Case {
        int mode;
        std::uint32_t packed;
        std::int32_t channels;
    };
    const Case cases[] = {
        {ps::plugInModeBitmap, 0x11, 1},          {ps::plugInModeGrayScale, 0x11, 1},
        {ps::plugInModeIndexedColor, 0x11, 1},    {ps::plugInModeRGBColor, 0x332211, 3},
        {ps::plugInModeCMYKColor, 0x44332211, 4}, {ps::plugInModeLabColor, 0x332211, 3},
        {ps::plugInModeDuotone, 0x332211, 1},     {ps::plugInModeGray16, 0x11, 1},
        {ps::plugInModeRGB48, 0x332211, 3},       {ps::plugInModeCMYK64, 0x44332211, 4},
        {ps::plugInModeDuotone16, 0x332211, 1},   {ps::plugInModeMultichannel, 0x332211, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packModeColor(kColor, c.mode), c.packed) << "mode " << c.mode;
        EXPECT_EQ(colorChannelsForMode(c.mode), c.channels) << "mode " << c.mode;
    }
}

TEST(ContextSetup, HostColoursTakeTheHighByteOfEachComponent) {
    // Each 16-bit component gives its high byte, with the first lowest: 0x12FF, 0x3400 and 0xFE01
    // give 0x12, 0x34 and 0xFE, packed as 0xFE3412.
    EXPECT_EQ(packRGBColor({0x12FF, 0x3400, 0xFE01}), 0xFE3412u);
}

TEST(ContextSetup, ModeNamesCoverEveryModeAndAFallback) {
    EXPECT_STREQ(imageModeName(0), "Bitmap");
    EXPECT_STREQ(imageModeName(3), "RGB Color");
    EXPECT_STREQ(imageModeName(9), "Lab Color");
    EXPECT_STREQ(imageModeName(13), "64-bit CMYK Color");
    EXPECT_STREQ(imageModeName(15), "16-bit Duotone");
    // Mode numbers 0 to 15 have names, and 16 or any negative number gets the fallback.
    EXPECT_STREQ(imageModeName(16), "Unknown Image Mode");
    EXPECT_STREQ(imageModeName(-1), "Unknown Image Mode");
}

class ContextFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Filling with 0xCD makes any field the reset leaves untouched show up as nonzero.
        std::memset(context.get(), 0xCD, sizeof(FilterContext));
        fillParameterDefaults(*block, {0xC0C0C0, 0});
    }
    std::unique_ptr<FilterContext> context = std::make_unique<FilterContext>();
    std::unique_ptr<ParameterBlock> block = std::make_unique<ParameterBlock>();
};

TEST_F(ContextFixture, ResetSetsHeaderTablesAndConstantsAndClearsTexts) {
    resetContextForRun(*context);
    EXPECT_EQ(context->marker, 0x7FF7FFFFFFFFFFFF);
    EXPECT_EQ(context->headerZero, 0);
    EXPECT_EQ(context->headerOne, 1);
    EXPECT_EQ(context->contextSize, std::int32_t(sizeof(FilterContext)));
    // The sine table has 1024 steps per turn, scaled by 512. A quarter turn (index 256) gives 512,
    // three quarters give -512, and each entry truncates sin times 512.
    EXPECT_EQ(context->sineTable[0], 0);
    EXPECT_EQ(context->sineTable[256], 512);
    EXPECT_EQ(context->sineTable[768], -512);
    EXPECT_EQ(context->sineTable[100], std::int32_t(std::sin(100 * 2 * M_PI / 1024) * 512));
    EXPECT_EQ(context->tangentTable[128], 1023);  // tan(pi/4) lands just below 1
    EXPECT_EQ(context->tangentTable[256], std::int32_t(std::tan(-1.5677283652191252) * 1024));
    EXPECT_EQ(context->effectConstants[0], 5951);
    EXPECT_EQ(context->effectConstants[3], 7999);
    // 512/pi converts radians to table steps, since 2*pi radians make 1024 steps.
    EXPECT_DOUBLE_EQ(context->radiansToSteps, 512 / M_PI);
    EXPECT_EQ(context->workValues[7], 255);
    EXPECT_EQ(context->workValues[8], 0);
    // Each text is checked only at its first character, so a cleared text means an empty string.
    for (int i = 0; i < kContextTextCount; ++i) EXPECT_EQ(context->texts[i][0], 0);
    EXPECT_EQ(context->persistentData[kPersistentDataSize - 1], 0);
}

TEST_F(ContextFixture, SnapshotOfACmykRecordKeepsAllFourColourBytes) {
    ps::FilterRecord record{};
    record.imageMode = ps::plugInModeCMYKColor;
    record.planes = 4;
    // imageSize is height then width, and filterRect is top, left, bottom, right. Width is 220-20
    // = 200, height is 110-10 = 100, and half the diagonal, 0.5*sqrt(200²+100²) ≈ 111.8, truncates
    // to 111.
    record.imageSize = {480, 640};
    record.filterRect = {10, 20, 110, 220};
    std::memcpy(record.backColor, kColor, 4);
    // Resolution and rate are 16.16 fixed point: 300 + 0x8000/65536 = 300.5, and 2<<16 gives a
    // sampling factor of 2.
    record.imageHRes = (300 << 16) | 0x8000;
    record.inputRate = 2 << 16;
    std::strcpy(block->texts[3], "carried");
    block->persistentData[5] = 7;

    resetContextForRun(*context);
    snapshotHost(*context, record, *block, "C:\\Plug-ins\\Velutine\\cv-velutine2.8bf");

    EXPECT_EQ(context->colorChannels, 4);
    EXPECT_EQ(context->backColor, 0x44332211u);
    EXPECT_STREQ(context->texts[kTextImageMode], "CMYK Color");
    // The folder text is the module path with its file name and final backslash removed.
    EXPECT_STREQ(context->texts[kTextPluginFolder], "C:\\Plug-ins\\Velutine");
    // Block text 3 and persistent byte 5 carry over, and tileHeight 100 comes from the fixture's
    // defaults.
    EXPECT_STREQ(context->texts[3], "carried");
    EXPECT_EQ(context->persistentData[5], 7);
    EXPECT_EQ(context->imageWidth, 640);
    EXPECT_EQ(context->filterWidth, 200);
    EXPECT_EQ(context->filterHeight, 100);
    EXPECT_EQ(context->halfDiagonal, std::int32_t(0.5 * std::sqrt(200.0 * 200 + 100 * 100)));
    EXPECT_DOUBLE_EQ(context->imageHRes, 300.5);
    EXPECT_EQ(context->samplingFactor, 2);
    EXPECT_EQ(context->zoom, 0);
    EXPECT_EQ(context->tileHeight, 100);
}

TEST_F(ContextFixture, ClosingTheDialogKeepsWhatTheEffectSetUpForTheNextRun) {
    resetContextForRun(*context);
    std::strcpy(context->texts[2], "Velutine 2");
    std::strcpy(context->texts[kTextImageMode], "RGB Color");
    context->handlerOptions[3] = 1;
    context->tileHeight = 64;
    context->persistentData[900] = 9;
    context->trailer[0] = 4;
    // saveDialogValues copies the effect's texts, handler options, tile height, persistent data
    // and trailer into the block, where the next snapshot reads them back.
    saveDialogValues(*context, *block);

    resetContextForRun(*context);
    // snapshotHost accepts an all-zero record and an empty module path.
    snapshotHost(*context, ps::FilterRecord{}, *block, "");
    EXPECT_STREQ(context->texts[2], "Velutine 2");
    EXPECT_EQ(context->handlerOptions[3], 1);
    EXPECT_EQ(context->tileHeight, 64);
    EXPECT_EQ(context->persistentData[900], 9);
    EXPECT_EQ(context->trailer[0], 4);
    EXPECT_STREQ(block->texts[kTextImageMode], "");  // the run-time texts stay the run's
}

TEST_F(ContextFixture, ControlValuesAreMirroredAndCellsCleared) {
    block->controls[7].value = 42;
    block->controls[255].value = -3;
    // The fixture filled the context with 0xCD, so cell 1023 reading 0 shows that the cells are
    // cleared while control values are copied by index, up to 255.
    copyControlValues(*context, *block);
    EXPECT_EQ(context->ctl[7], 42);
    EXPECT_EQ(context->ctl[255], -3);
    EXPECT_EQ(context->cells[1023], 0);
}

TEST(ParameterDefaults, FirstRunValues) {
    auto block = std::make_unique<ParameterBlock>();
    // Both gradient colours take the first colour, and each control slot's text colour takes the
    // second. Slot 200 shows the values of an unused slot.
    fillParameterDefaults(*block, {0xABCDEF, 0x123456});
    EXPECT_EQ(block->blockVersion, 1);
    EXPECT_EQ(block->frameworkFlags, 0x840724u);
    EXPECT_EQ(block->queryForParameters, 1);
    EXPECT_EQ(block->tileHeight, 100);
    EXPECT_EQ(block->tileWidth, 0);
    EXPECT_EQ(block->dialog.gradientColor1, 0xABCDEFu);
    EXPECT_EQ(block->dialog.gradientColor2, 0xABCDEFu);
    const ControlSlot& slot = block->controls[200];
    EXPECT_EQ(slot.inUse, 0);
    EXPECT_EQ(slot.scripted, -1);
    EXPECT_EQ(slot.maximum, 255);
    EXPECT_EQ(slot.defaultValue, -1);
    EXPECT_EQ(slot.textColor, 0x123456u);
    // Tracing is on only while kFlagTrace is set and kFlagPreviewDragging is clear.
    EXPECT_FALSE(traceEnabled(*block));
    block->frameworkFlags |= kFlagTrace;
    EXPECT_TRUE(traceEnabled(*block));
    block->frameworkFlags |= kFlagPreviewDragging;
    EXPECT_FALSE(traceEnabled(*block));
}

// The block is what hosts store; its leading fields sit where earlier runs
// left them.
TEST(ParameterDefaults, LeadingFieldsKeepTheirPlaces) {
    // Each of these three fields takes four bytes, in order from the start.
    EXPECT_EQ(offsetof(ParameterBlock, blockVersion), 0u);
    EXPECT_EQ(offsetof(ParameterBlock, frameworkFlags), 4u);
    EXPECT_EQ(offsetof(ParameterBlock, queryForParameters), 8u);
}

}  // namespace
}  // namespace vel
