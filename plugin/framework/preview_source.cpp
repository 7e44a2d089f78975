/*
 * Builds the preview's advanceState request. The zoom is resolved and clamped, proxyView yields
 * the visible rectangle and the corrected scroll, and the filter record is set for that rectangle
 * at the zoom's input rate before the host is asked. The last zoom and a changed flag persist in
 * file-scope state between calls, so that a cropped view can first ask once for the whole reduced
 * image. After the answer, adjustInputPointers readies the pointers and the output rectangle is
 * set to the input one for processRequest.
 */
#include "preview_source.h"

#include <windows.h>

#include "dialog_services.h"
#include "error_boxes.h"
#include "filter_context.h"
#include "plugin_globals.h"
#include "preview_geometry.h"
#include "whole_image_run.h"

namespace vel {

namespace {

constexpr std::int32_t kNoZoomYet = 9999;
constexpr ps::int16 kNoPadding = -2;

std::int32_t gLastZoom = kNoZoomYet;
bool gZoomChanged = false;

// While the user drags, a host that is asked for input only answers faster.
bool inputOnly() {
    // Three flags are masked and exactly two must be set: dragging and input-only, with processing
    // during drags off.
    return (gParams->frameworkFlags & (kFlagPreviewDragging | kFlagProcessWhileDragging |
                                       kFlagInputOnlyWhileDragging)) ==
           (kFlagPreviewDragging | kFlagInputOnlyWhileDragging);
}

// The whole reduced image once per zoom change, so that a host that caches
// its proxy has it all before the user starts panning.
void bigGulp(ps::FilterRecord& record, const ps::Rect16& sampled) {
    // The rectangles are saved and restored, so the visible-part request that follows keeps what
    // proxyView set. An empty output rectangle asks for no output.
    const ps::Rect16 in = record.inRect, out = record.outRect, mask = record.maskRect;
    record.inRect = sampled;
    record.outRect = inputOnly() ? ps::Rect16{} : sampled;
    if (record.haveMask) record.maskRect = sampled;
    padInputRect();
    traceRequest("Calling AdvanceState for Big Gulp...", record);
    // The answer is traced but does not stop the visible-part request that follows.
    const ps::OSErr answer = record.advanceState();
    traceAnswer(answer, record);
    record.inRect = in;
    record.outRect = out;
    if (record.haveMask) record.maskRect = mask;
}

void reportFailure(ps::OSErr answer) {
    const char* title = gContext.texts[kTextTitle];
    const std::uint32_t options = MB_OK | MB_ICONERROR | MB_TASKMODAL;
    if (answer == ps::memFullErr)
        messageBox(options, title, "Not enough memory to generate a preview\nimage at this zoom level.");
    else
        messageBox(options, title, "Unknown error (%d) while trying to generate\na preview image.", answer);
}

}  // namespace

std::int32_t lastProxyZoom() { return gLastZoom; }

ps::int16 SetupFilterRecordForProxy(std::int32_t* zoom, std::int32_t* scroll) {
    ps::FilterRecord* stuff = gStuff();
    // The record and its callback, the parameter block's flags and the live globals' pane and
    // result are all needed below.
    if (!stuff || !stuff->advanceState || !gParams || !gLive) return ps::paramErr;
    ps::FilterRecord& record = *stuff;
    gContext.previewMode = 1;

    // Besides giving the fitting factor, this insets gLive->previewRect by one pixel per side, and
    // proxyView then uses the inset pane.
    const std::int32_t fit = fitFactor(record.filterRect, gLive->previewRect);
    if (*zoom == kZoomFit) *zoom = fit;
    *zoom = clampZoomFactor(*zoom);
    // Every run starts with no factor in the context, while the last factor
    // outlives it: the comparison serves the whole-image request alone.
    gContext.zoom = *zoom;
    // gLastZoom starts at 9999, which no clamped factor equals, so the first setup always counts
    // as a change.
    if (*zoom != gLastZoom) {
        gZoomChanged = true;
        gLastZoom = *zoom;
    }

    const ProxyView view =
        proxyView(record.filterRect, gLive->previewRect, *zoom, gContext.zoomScale, scroll[0], scroll[1]);
    record.inRect = view.inRect;
    record.outRect = inputOnly() ? ps::Rect16{} : view.inRect;
    record.inLoPlane = record.outLoPlane = 0;
    record.inHiPlane = record.outHiPlane = ps::int16(record.planes - 1);
    record.maskRect = record.haveMask ? view.inRect : ps::Rect16{};
    // The factor shifted by 16 bits, which describeTile reads back through samplingFactor: factor
    // 4 becomes 262144.
    record.inputRate = record.maskRate = *zoom << 16;
    const ps::int16 padding = (gParams->frameworkFlags & kFlagPadWithZero) ? 0 : kNoPadding;
    record.inputPadding = record.outputPadding = record.maskPadding = padding;

    // Only after a zoom change, and only when the pane shows part of the reduced image: an
    // uncropped view already requests all of it below.
    if ((gParams->frameworkFlags & kFlagBigGulp) && gZoomChanged && view.cropped) {
        gZoomChanged = false;
        bigGulp(record, view.sampled);
    }

    padInputRect();
    traceRequest("Calling AdvanceState from SetupFilterRecordForProxy...", record);
    const ps::OSErr answer = record.advanceState();
    // The answer becomes the run's result first, so a failure makes processRequest, which returns
    // on a non-zero result, skip this redraw.
    setResult(ps::int16(answer));
    if (answer != ps::noErr) reportFailure(answer);
    traceAnswer(answer, record);
    adjustInputPointers();
    // describeTile takes the tile size from outRect, which an input-only request left empty.
    record.outRect = record.inRect;
    return ps::int16(answer);
}

}  // namespace vel
