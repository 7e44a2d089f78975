// The final run's tile walk through advanceState. By default one tile
// covers the filter rectangle and its input is widened by up to 20000
// pixels, so the effect sees the whole image; custom tiling sets tile sizes
// and the margin from the parameter block.
#include "whole_image_run.h"

#include <algorithm>
#include <cstdint>

#include "error_boxes.h"
#include "image_modes.h"
#include "plugin_globals.h"
#include "process_request.h"
#include "tile_geometry.h"

namespace vel {

namespace {

// Written to the input, output and mask padding fields when the zero-padding flag is clear; with
// the flag set they get 0.
constexpr ps::int16 kNoPadding = -2;

// Widened so the %#llx trace format prints it in both 32- and 64-bit builds.
unsigned long long address(const void* pointer) {
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Only the width is tested: StartWithAdvanceState leaves maskRect all zero when the host has no
// mask, which reads as no mask.
bool hasArea(const ps::Rect16& rect) { return rect.right > rect.left; }

void advance(const char* heading) {
    ps::FilterRecord& record = *gStuff();
    traceRequest(heading, record);
    // The host's answer becomes the live result, which the walk tests to stop.
    setResult(record.advanceState());
    traceAnswer(gLive->result, record);
}

}  // namespace

void traceRequest(const char* heading, const ps::FilterRecord& r) {
    traceMessage("%s\n inRect = %d, %d, %d, %d\n outRect = %d, %d, %d, %d\n"
                 " maskRect = %d, %d, %d, %d",
                 heading, r.inRect.left, r.inRect.top, r.inRect.right, r.inRect.bottom,
                 r.outRect.left, r.outRect.top, r.outRect.right, r.outRect.bottom, r.maskRect.left,
                 r.maskRect.top, r.maskRect.right, r.maskRect.bottom);
}

void traceAnswer(int answer, const ps::FilterRecord& r) {
    traceMessage("AdvanceState returned %d\n inData = %#llx outData = %#llx maskData = %#llx", answer,
                 address(r.inData), address(r.outData), address(r.maskData));
}

// Must run before advance; the margins it stores in gRequest are what adjustInputPointers takes
// back off afterwards.
void padInputRect() {
    ps::FilterRecord& record = *gStuff();
    gRequest.maskInUse = hasArea(record.maskRect);
    // With a mask the margins are measured from maskRect and then applied to both the mask and the
    // input rectangle.
    ps::Rect16& widened = gRequest.maskInUse ? record.maskRect : record.inRect;
    // StartWithAdvanceState sets inputRate to 1.0, so the sampling factor there is 1 and the
    // sampled rectangle equals the filter rectangle.
    const SampledRect sampled = sampledFilterRect(record.filterRect, samplingFactor(record.inputRate));
    gRequest.margins = inputMargins(widened, sampled, inputMargin(*gParams),
                                    (gParams->frameworkFlags & kFlagPadWithZero) != 0);
    widen(widened, gRequest.margins);
    if (gRequest.maskInUse) widen(record.inRect, gRequest.margins);
}

void adjustInputPointers() {
    ps::FilterRecord& record = *gStuff();
    const Margins& m = gRequest.margins;
    const std::int32_t wide = effect::bytesPerSampleForMode(record.imageMode);
    // Bytes per pixel across the requested planes: planes 0 to 2 at one byte each give 3.
    record.inColumnBytes = (record.inHiPlane - record.inLoPlane + 1) * wide;
    gRequest.MyAdjustedMaskData = nullptr;
    if (gRequest.maskInUse) {
        shrink(record.maskRect, m);
        shrink(record.inRect, m);
        // The mask has one byte per pixel, so the left margin is added as bytes directly.
        if (record.maskData)
            gRequest.MyAdjustedMaskData = static_cast<std::uint8_t*>(record.maskData) +
                                          std::ptrdiff_t(m.top) * record.maskRowBytes + m.left;
        traceMessage("MyAdjustedMaskData = %#llx\n maskData = %#llx",
                     address(gRequest.MyAdjustedMaskData), address(record.maskData));
    } else {
        shrink(record.inRect, m);
    }
    // Skips the margin rows and columns so the pointer lands on the tile's first pixel: top 10,
    // left 4, 4000 row bytes and 3 column bytes give offset 40012.
    gContext.MyAdjustedInData =
        record.inData ? static_cast<std::uint8_t*>(record.inData) +
                            std::ptrdiff_t(m.top) * record.inRowBytes +
                            std::ptrdiff_t(m.left) * record.inColumnBytes
                      : nullptr;
    if (!gRequest.maskInUse)
        traceMessage("MyAdjustedInData = %#llx\n inData = %#llx", address(gContext.MyAdjustedInData),
                     address(record.inData));
}

// Tiles go left to right within each band, bands top to bottom; each tile is padded, requested,
// adjusted back and processed, and the first error or cancel ends the walk.
void StartWithAdvanceState() {
    ps::FilterRecord& record = *gStuff();
    const ps::Rect16 filter = record.filterRect;
    const TileSize tile = tileSize(*gParams, filter);
    const ps::int16 padding = (gParams->frameworkFlags & kFlagPadWithZero) ? 0 : kNoPadding;

    // Every request covers all planes at full rate; only the rectangles change per tile.
    record.inRect = record.outRect = ps::Rect16{};
    record.inRect.left = record.outRect.left = filter.left;
    record.inRect.right = record.outRect.right = filter.right;
    record.maskRect = ps::Rect16{};
    record.inLoPlane = record.outLoPlane = 0;
    record.inHiPlane = record.outHiPlane = ps::int16(record.planes - 1);
    record.inputRate = record.maskRate = 1 << 16;
    record.inputPadding = record.outputPadding = record.maskPadding = padding;

    // The outer test on the result is needed because a break leaves only the inner loop. With rows
    // 0 to 1000 and tile height 300 the bands start at 0, 300, 600 and 900, the last clipped to
    // 1000.
    for (std::int32_t top = filter.top; top < filter.bottom && gLive->result == ps::noErr;
         top += tile.height) {
        for (std::int32_t left = filter.left; left < filter.right; left += tile.width) {
            if (record.abortProc && record.abortProc()) {
                setResult(ps::userCanceledErr);
                break;
            }
            // Rect16 is built as top, left, bottom, right; the last tile of a row or band is cut
            // at the filter edge.
            const ps::Rect16 rect{ps::int16(top), ps::int16(left),
                                  ps::int16(std::min<std::int32_t>(top + tile.height, filter.bottom)),
                                  ps::int16(std::min<std::int32_t>(left + tile.width, filter.right))};
            record.outRect = record.inRect = rect;
            // Without a host mask maskRect stays empty, so padInputRect widens inRect instead.
            if (record.haveMask) record.maskRect = rect;
            padInputRect();
            advance("Calling AdvanceState from StartWithAdvanceState...");
            // Runs even after a failed advance, so the rectangles are shrunk back to the tile
            // before the loop breaks.
            adjustInputPointers();
            if (gLive->result != ps::noErr) break;
            processRequest();
            if (gLive->result != ps::noErr) break;
        }
    }

    record.inRect = record.outRect = record.maskRect = ps::Rect16{};
    // The optional flush is one more advanceState call with all rectangles empty.
    if ((gParams->frameworkFlags & kFlagFlushAfterLastTile) && gLive->result == ps::noErr)
        advance("Flushing AdvanceState...");
}

void DoInitialRect() {
    traceMessage("DoInitialRect:\n Didn't expect to come here!");
    ps::FilterRecord& record = *gStuff();
    record.inRect = record.filterRect;
    // The fallback starts with a single row at the top of the filter rectangle.
    record.inRect.bottom = ps::int16(record.inRect.top + 1);
    record.outRect = record.inRect;
    record.inLoPlane = record.outLoPlane = 0;
    record.inHiPlane = record.outHiPlane = ps::int16(record.planes - 1);
}

void DoFilterRectNoAdvanceState() {
    traceMessage("DoFilterRectNoAdvanceState:\n Didn't expect to come here!");
}

bool DoNextRect() {
    traceMessage("DoNextRect:\n Didn't expect to come here!");
    ps::FilterRecord& record = *gStuff();
    // Moves the one-row rectangle down a row; with filter bottom 3 the rows are 0, 1 and 2, then
    // top 3 returns false.
    record.inRect.top = ps::int16(record.inRect.top + 1);
    record.inRect.bottom = ps::int16(record.inRect.bottom + 1);
    record.outRect = record.inRect;
    return record.inRect.top < record.filterRect.bottom;
}

}  // namespace vel
