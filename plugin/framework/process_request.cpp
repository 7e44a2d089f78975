// The per-request pipeline: geometry into FilterContext, the input copied
// to the output with a cancel check per row, scratch images around the
// effect's EventProcess.
#include "process_request.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "context_setup.h"
#include "dialog_services.h"
#include "events.h"
#include "host_buffers.h"
#include "pixel_accessors.h"
#include "plugin_globals.h"
#include "run_services.h"
#include "selectors.h"

namespace vel {

// Shared by every request of the run. nesting guards processRequest against re-entry, and
// abandonRequest resets it.
RequestState gRequest{};

namespace {

std::int32_t bytesPerSample(const FilterContext& context) {
    return effect::bytesPerSampleForMode(context.imageMode);
}

void reportMissingScratch(int index) {
    if (index == 1)
        errorBox("No tile buffer!");
    else
        errorBox("No tile buffer %d!", index);
}

void describeTile(FilterContext& c, const ps::FilterRecord& record) {
    // The factor is read back from the input rate, so bufferWidth and bufferHeight below describe
    // the filter rectangle reduced by it.
    const std::int32_t s = samplingFactor(record.inputRate);
    const SampledRect sampled = sampledFilterRect(record.filterRect, s);
    const std::int32_t wide = bytesPerSample(c);
    c.samplingFactor = s;
    c.outData = record.outData;
    // The tile's size comes from outRect. The preview setup copies inRect into it before this
    // runs.
    c.tileRows = record.outRect.bottom - record.outRect.top;
    c.tileColumns = record.outRect.right - record.outRect.left;
    c.inRowBytes = record.inRowBytes;
    c.outRowBytes = record.outRowBytes;
    // The number of planes the host delivered, which can differ from the effect's planes.
    // copyInputToOutput picks its path on that difference.
    c.inPixelStride = record.inHiPlane - record.inLoPlane + 1;
    c.outPixelStride = c.planes;
    if (record.haveMask) {
        c.maskData = gRequest.MyAdjustedMaskData;
        c.maskRowBytes = record.maskRowBytes;
        c.maskPixelStride = 1;
    } else if (c.inPixelStride >= 4 && c.MyAdjustedInData) {
        // Transparency without a selection: plane 3 of the input is the mask.
        c.maskData = static_cast<std::uint8_t*>(c.MyAdjustedInData) + 3 * wide;
        c.maskRowBytes = record.inRowBytes;
        c.maskPixelStride = c.inPixelStride;
    } else {
        c.maskData = nullptr;
        c.maskRowBytes = 0;
        c.maskPixelStride = 0;
    }
    // Tile position relative to the reduced filter rectangle: a tile at the rectangle's left edge
    // has xStart 0.
    c.xStart = record.inRect.left - sampled.left;
    c.yStart = record.inRect.top - sampled.top;
    c.xEnd = c.xStart + c.tileColumns;
    c.yEnd = c.yStart + c.tileRows;
    c.bufferWidth = sampled.right - sampled.left;
    c.bufferHeight = sampled.bottom - sampled.top;
    c.bufferPlanes = c.planes;
    // Half the diagonal, truncated: a 300 x 400 buffer gives 0.5 x 500 = 250.
    c.halfDiagonal = std::int32_t(0.5 * std::sqrt(double(c.bufferWidth) * c.bufferWidth +
                                                  double(c.bufferHeight) * c.bufferHeight));
    c.angleSteps = kAngleSteps;
    resetWorkValues(c);
}

// The tile widened by the margins the host was asked for: what it delivered.
SourceWindow deliveredArea(const FilterContext& c, const Margins& m) {
    // The margins from padInputRect widen the tile on every side. With zero margins the window is
    // the tile itself.
    return {c.xStart - m.left, c.yStart - m.top, c.xEnd + m.right, c.yEnd + m.bottom};
}

// False when the copy was abandoned for a cancel.
bool copyInputToOutput(const FilterContext& c) {
    const std::int32_t wide = bytesPerSample(c);
    // When the strides differ, only the planes both sides share are copied per pixel. Extra input
    // planes are skipped, and output planes beyond them are not written.
    const std::int32_t samples = std::min(c.planes, c.inPixelStride);
    const auto* inRow = static_cast<const std::uint8_t*>(c.MyAdjustedInData);
    auto* outRow = static_cast<std::uint8_t*>(c.outData);
    for (std::int32_t y = 0; y < c.tileRows; ++y) {
        // One cancel check per row. A false return makes processRequest skip the scratch images
        // and the effect.
        if (checkAbort() != 0) return false;
        if (c.inPixelStride == c.planes) {
            // Pixels packed alike on both sides: one copy per row. A copy per
            // pixel calls the runtime's memcpy for every few bytes, which
            // costs a 24-megapixel image about 0.1 s.
            std::memcpy(outRow, inRow, std::size_t(c.tileColumns) * std::size_t(c.planes * wide));
        } else {
            const std::uint8_t* in = inRow;
            std::uint8_t* out = outRow;
            for (std::int32_t x = 0; x < c.tileColumns; ++x) {
                std::memcpy(out, in, std::size_t(samples * wide));
                in += c.inPixelStride * wide;
                out += c.planes * wide;
            }
        }
        inRow += c.inRowBytes;
        outRow += c.outRowBytes;
    }
    return true;
}

RunBlock gScratch[kScratchImageCount];

int askAboutMissingScratch(int index, long long bytes) {
    if (index == 0) return errorRetryBox("Could not allocate a tile buffer (%lld bytes).", bytes);
    return errorRetryBox("Could not allocate tile buffer %d (%lld bytes).", index + 1, bytes);
}

// False when the user chose Abort.
bool provideScratchImage(FilterContext& c, int i) {
    const std::int64_t bytes = scratchImageBytes(c);
    RunBlock& block = gScratch[i];
    for (;;) {
        // The host's buffer is tried first, the module's heap second.
        if (!allocateHostBlock(bytes, block)) block.address = gHeapAllocate(bytes);
        if (block.address) break;
        const int answer = askAboutMissingScratch(i, (long long)(scratchImageSamples(c) * bytesPerSample(c)));
        // Retry tries both sources again. Abort sets the run's result to memFullErr. Any other
        // answer leaves the address null and carries on.
        if (answer == kAnswerRetry) continue;
        if (answer == kAnswerAbort) {
            setResult(ps::memFullErr);
            return false;
        }
        break;  // Ignore: the effect runs without this image
    }
    // After Ignore the entry gets a null address, so the effect finds this image absent.
    c.scratch[i] = {block.address, block.bufferId};
    return true;
}

bool provideScratchImages(FilterContext& c) {
    for (int i = 0; i < kScratchImageCount; ++i) {
        // Scratch image i is provided only when handler option kFirstScratchOption + i is
        // non-zero.
        if (c.handlerOptions[kFirstScratchOption + i] == 0) continue;
        if (!provideScratchImage(c, i)) return false;
    }
    return true;
}

void releaseScratchImages(FilterContext& c) {
    for (int i = 0; i < kScratchImageCount; ++i) {
        // Every slot is released, whether it was provided this time or not, and the context's
        // entries are nulled with it.
        releaseRunBlock(gScratch[i]);
        c.scratch[i] = {nullptr, nullptr};
    }
}

}  // namespace

// Index 1 gets the message without a number; other indexes are named in it.
void armScratchReports() { gMissingScratchReport = reportMissingScratch; }

void* provideFirstScratchImage(FilterContext& context) {
    // An image already provided in this request is returned as is. Otherwise it goes through the
    // same retry dialog and is released with the others at the end of processRequest.
    if (context.scratch[0].address) return context.scratch[0].address;
    if (!provideScratchImage(context, 0)) return nullptr;
    return context.scratch[0].address;
}

void abandonRequest() {
    releaseScratchImages(gContext);
    // Resetting nesting keeps a request that was cut short from making every later one count as
    // nested.
    gRequest.nesting = 0;
}

void processRequest() {
    // Once any earlier step has set a non-zero result, such as an Abort on scratch memory or a
    // cancel, every further request of the run returns here.
    if (!gLive || gLive->result != ps::noErr) return;
    if (gRequest.nesting > 0) {
        ++gRequest.rejectedNested;
        return;
    }
    const ps::FilterRecord& record = *gStuff();
    if (!record.outData) {
        infoBox("Unexpected NULL outData, count = %d", ++gRequest.nullOutputCalls);
        return;
    }
    FilterContext& c = gContext;
    if (!c.MyAdjustedInData) {
        // Without input there is nothing to copy or read: skip, as for output.
        infoBox("Unexpected NULL inData, count = %d", ++gRequest.nullInputCalls);
        return;
    }
    ++gRequest.nesting;
    // In the preview, the control values are loaded again before every request.
    if (c.previewMode) loadControlValues();
    describeTile(c, record);
    gSourceWindow = deliveredArea(c, gRequest.margins);
    // The effect runs only when the copy completed and every enabled scratch image was provided or
    // ignored. The images are released in either case.
    if (copyInputToOutput(c) && provideScratchImages(c)) dispatchEvent(EventProcess, c);
    releaseScratchImages(c);
    // In the preview, EventFinish follows every request, even one whose copy was cancelled.
    if (c.previewMode) dispatchEvent(EventFinish, c);
    --gRequest.nesting;
}

}  // namespace vel
