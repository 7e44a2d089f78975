// Start-of-run initialisation of FilterContext.
#include "context_setup.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numbers>

namespace vel {

// Widened to 64 bits before multiplying, so large buffers do not overflow int32.
std::int64_t scratchImageSamples(const FilterContext& context) {
    return std::int64_t(context.bufferWidth) * context.bufferHeight * context.bufferPlanes;
}

std::int64_t scratchImageBytes(const FilterContext& context) {
    // Three samples of slack are added before scaling by the mode's bytes per sample: a 10×10×3
    // buffer of one-byte samples takes 303 bytes.
    return (scratchImageSamples(context) + 3) * effect::bytesPerSampleForMode(context.imageMode);
}

std::int32_t colorChannelsForMode(int imageMode) {
    switch (imageMode) {
    case ps::plugInModeCMYKColor:
    case ps::plugInModeCMYK64:
        return 4;
    case ps::plugInModeBitmap:
    case ps::plugInModeGrayScale:
    case ps::plugInModeIndexedColor:
    case ps::plugInModeDuotone:
    case ps::plugInModeGray16:
    case ps::plugInModeDuotone16:
        return 1;
    // Every other mode, including RGB, Lab and the HSL/HSB modes, counts three colour planes.
    default:
        return 3;
    }
}

const char* imageModeName(int imageMode) {
    static const char* const names[] = {
        "Bitmap",          "Grayscale",        "Indexed Color",     "RGB Color",
        "CMYK Color",      "HSL Color",        "HSB Color",         "Multichannel",
        "Duotone",         "Lab Color",        "16-bit Grayscale",  "48-bit RGB Color",
        "48-bit Lab Color", "64-bit CMYK Color", "Deep Multichannel", "16-bit Duotone",
    };
    // Any mode outside the table's 16 entries gets a fixed name instead of an out-of-range read.
    if (imageMode < 0 || imageMode >= int(std::size(names))) return "Unknown Image Mode";
    return names[imageMode];
}

// Byte 0 goes to the low byte. Example: {10, 20, 30, 40} packs as 0x281E140A; an RGB mode keeps
// 0x1E140A and grayscale keeps 0x0A.
std::uint32_t packModeColor(const ps::FilterColor color, int imageMode) {
    const std::uint32_t packed = std::uint32_t(color[0]) | std::uint32_t(color[1]) << 8 |
                                 std::uint32_t(color[2]) << 16 | std::uint32_t(color[3]) << 24;
    switch (imageMode) {
    case ps::plugInModeBitmap:
    case ps::plugInModeGrayScale:
    case ps::plugInModeIndexedColor:
    case ps::plugInModeGray16:
        return packed & 0xFF;
    case ps::plugInModeCMYKColor:
    case ps::plugInModeCMYK64:
        return packed;
    default:
        return packed & 0xFFFFFF;
    }
}

std::uint32_t packRGBColor(const ps::RGBColor& color) {
    // Only the high byte of each 16-bit component survives: red 0xFF80 becomes 0xFF.
    return std::uint32_t(color.red >> 8) | std::uint32_t(color.green >> 8) << 8 |
           std::uint32_t(color.blue >> 8) << 16;
}

namespace {

void buildAngleTables(FilterContext& context) {
    // Sines are scaled by 512 and tangents by 1024, and each is truncated toward zero by the int32
    // conversion.
    const double step = 2.0 * std::numbers::pi / kAngleSteps;
    for (int i = 0; i < kAngleSteps; ++i)
        context.sineTable[i] = std::int32_t(std::sin(i * step) * 512.0);
    // Only the first half of the steps is filled, since the tangent repeats every half turn.
    for (int i = 0; i < kAngleSteps / 2; ++i) {
        // tan(pi/2) has no value; entry 256 takes instead an angle just inside
        // -pi/2 (about -89.8 degrees), so it holds a large negative number.
        const double angle = i == 256 ? -1.5677283652191252 : i * step;
        context.tangentTable[i] = std::int32_t(std::tan(angle) * 1024.0);
    }
}

}  // namespace

void resetContextForRun(FilterContext& context) {
    context.marker = kContextMarker;
    context.headerZero = 0;
    context.headerOne = 1;
    context.contextSize = std::int32_t(sizeof(FilterContext));

    buildAngleTables(context);
    context.roundingBias = 0.49999999999999;
    context.radiansToSteps = 162.97466172610083;
    context.one = 1.0f;
    const std::int32_t constants[4] = {5951, 6975, 4927, 7999};
    std::memcpy(context.effectConstants, constants, sizeof constants);

    // These areas start at zero; snapshotHost fills texts 0–8, the trailer and the persistent data
    // from the parameter block.
    std::memset(context.texts, 0, sizeof context.texts);
    std::memset(context.trailer, 0, sizeof context.trailer);
    std::memset(context.persistentData, 0, sizeof context.persistentData);

    resetWorkValues(context);
    std::memset(context.scratch, 0, sizeof context.scratch);
    context.previewMode = 0;
    context.scriptedCount = 0;
    context.angleSteps = kAngleSteps;
}

void resetWorkValues(FilterContext& context) {
    // The first eight working values start at 255 and all the others at 0.
    for (int i = 0; i < kWorkValueCount; ++i) context.workValues[i] = i < 8 ? 255 : 0;
}

// std::srand resets the process-wide rand() sequence, so every later rand() call follows the same
// numbers again.
void restartRandomSequence() { std::srand(1); }

void copyControlValues(FilterContext& context, const ParameterBlock& block) {
    // The cells are cleared each time the controls are mirrored, not only at the start of a run.
    std::memset(context.cells, 0, sizeof context.cells);
    for (int i = 0; i < kControlCount; ++i) context.ctl[i] = block.controls[i].value;
}

namespace {

// Fixed is 16.16: 72 << 16 becomes 72.0.
double fixedToDouble(ps::Fixed value) { return value / 65536.0; }

// The copy is always terminated, even when `from` fills all size - 1 bytes; size must be at least
// 1.
void copyText(char* to, const char* from, std::size_t size) {
    std::strncpy(to, from, size - 1);
    to[size - 1] = 0;
}

}  // namespace

void snapshotHost(FilterContext& context, const ps::FilterRecord& record,
                  const ParameterBlock& block, const char* pluginPath) {
    const int mode = record.imageMode;
    context.serialNumber = record.serialNumber;
    context.imageWidth = record.imageSize.h;
    context.imageHeight = record.imageSize.v;
    context.filterLeft = record.filterRect.left;
    context.filterTop = record.filterRect.top;
    context.filterRight = record.filterRect.right;
    context.filterBottom = record.filterRect.bottom;
    // Width and height are right minus left and bottom minus top, so an empty rectangle gives 0.
    context.filterWidth = record.filterRect.right - record.filterRect.left;
    context.filterHeight = record.filterRect.bottom - record.filterRect.top;
    context.planes = record.planes;
    context.colorChannels = colorChannelsForMode(mode);
    context.maxSpace = record.maxSpace;
    context.bufferSpace = record.bufferSpace;
    context.isFloating = record.isFloating;
    context.haveMask = record.haveMask;
    context.autoMask = record.autoMask;
    context.backColor = packModeColor(record.backColor, mode);
    context.foreColor = packModeColor(record.foreColor, mode);
    context.background = packRGBColor(record.background);
    context.foreground = packRGBColor(record.foreground);
    context.hostSig = record.hostSig;
    context.platformData = record.platformData;
    context.imageHRes = fixedToDouble(record.imageHRes);
    context.imageVRes = fixedToDouble(record.imageVRes);
    context.imageMode = mode;
    context.wholeWidth = record.wholeSize.h;
    context.wholeHeight = record.wholeSize.v;
    context.filterCase = record.filterCase;
    context.samplingSupport = record.samplingSupport;
    context.zoom = 0;
    context.zoomScale = 1;
    context.zoomScale2 = 1;
    // inputRate is 16.16 fixed point; the shift keeps only its integer part.
    context.samplingFactor = record.inputRate >> 16;

    // The run's buffer covers the filter rectangle until the tiled run samples it.
    context.bufferWidth = context.effectWidth = context.filterWidth;
    context.bufferHeight = context.effectHeight = context.filterHeight;
    context.bufferPlanes = context.effectPlanes = context.planes;
    // Example: a 300×400 buffer gives 0.5·500 = 250.
    context.halfDiagonal = std::int32_t(
        0.5 * std::sqrt(double(context.bufferWidth) * context.bufferWidth +
                        double(context.bufferHeight) * context.bufferHeight));

    std::memcpy(context.handlerOptions, block.handlerOptions, sizeof context.handlerOptions);
    context.customTiling = (block.frameworkFlags & kFlagCustomTiling) ? 1 : 0;
    context.inputMargin = block.inputMargin;
    context.tileHeight = block.tileHeight;
    context.tileWidth = block.tileWidth;
    std::memcpy(context.persistentData, block.persistentData, sizeof context.persistentData);
    // The loop bound is inclusive, so nine texts (0 through 8) are copied.
    for (int i = 0; i <= 8; ++i) copyText(context.texts[i], block.texts[i], kTextSize);
    std::memcpy(context.trailer, block.trailer, sizeof context.trailer);

    copyText(context.texts[kTextImageMode], imageModeName(mode), kTextSize);
    const char* path = pluginPath ? pluginPath : "";
    // Only a backslash counts as a separator. "C:\x\a.8bf" keeps "C:\x", without the trailing
    // backslash. A path with no backslash leaves text 12 untouched.
    const char* lastSlash = std::strrchr(path, '\\');
    if (lastSlash) {
        const std::size_t length = std::size_t(lastSlash - path);
        // A folder longer than the text keeps its first kTextSize - 1 characters.
        const std::size_t kept = length < kTextSize - 1 ? length : kTextSize - 1;
        std::memcpy(context.texts[kTextPluginFolder], path, kept);
        context.texts[kTextPluginFolder][kept] = 0;
    }
}

void savePersistentData(const FilterContext& context, ParameterBlock& block) {
    std::memcpy(block.persistentData, context.persistentData, sizeof block.persistentData);
}

// This mirrors what snapshotHost took from the block, in the opposite direction.
void saveDialogValues(const FilterContext& context, ParameterBlock& block) {
    std::memcpy(block.handlerOptions, context.handlerOptions, sizeof block.handlerOptions);
    block.inputMargin = context.inputMargin;
    block.tileHeight = context.tileHeight;
    block.tileWidth = context.tileWidth;
    savePersistentData(context, block);
    for (int i = 0; i <= 8; ++i) copyText(block.texts[i], context.texts[i], kTextSize);
    std::memcpy(block.trailer, context.trailer, sizeof block.trailer);
}

}  // namespace vel
