// The pane draws on the dialog itself, inside the hidden template item 101;
// its zoom factor and scroll offset outlive the dialog so that the next
// opening shows the same view.
#include "preview_pane.h"

#include <algorithm>
#include <cstdio>

#include "control_kinds.h"
#include "dialog_events.h"
#include "dialog_state.h"
#include "error_boxes.h"
#include "filter_context.h"
#include "host_buffers.h"
#include "plugin_globals.h"
#include "preview_geometry.h"
#include "preview_source.h"
#include "process_request.h"
#include "resource_ids.h"
#include "dialog_services.h"

namespace vel {

namespace {

// Milliseconds that TimerFirstPreview waits before the delayed run after a zoom click or a lost
// capture.
constexpr UINT kZoomRunDelay = 500;
// Resource id of the pane's cursor, loaded from this module; paneCursor falls back to the arrow.
constexpr int kPaneCursor = 103;
// The maskDescription value given with the transparency plane in drawPixels.
constexpr std::int32_t kSimpleMask = 1;

// scroll holds x and y in image pixels. moved records whether the current drag changed the offset.
// scrollable is true when the source covers only part of the image. lastFactor and lastScale
// remember the last invalidation, for the erase decision.
struct PaneState {
    std::int32_t zoomFactor = kZoomFit;
    std::int32_t scroll[2] = {0, 0};
    bool moved = false;
    bool scrollable = false;
    POINT dragPoint{};
    std::int32_t lastFactor = -1, lastScale = -1;
    RunBlock displayBuffer;
    std::int64_t displayBytes = 0;
    int refreshes = 0;
    // A new view asked for while a request ran: the host's buffers were
    // still being read and written, so asking for new ones had to wait.
    bool sourceDeferred = false;
};

// A single instance at namespace scope. releasePreview clears only the deferral and the display
// buffer, so the zoom and the scroll carry over to the next dialog.
PaneState gPane;

// The pane in the dialog's client coordinates.
RECT paneRect() {
    // An empty rectangle without a dialog. MapWindowPoints turns both screen corners into dialog
    // client coordinates.
    RECT r{};
    if (!gDialog.window) return r;
    GetWindowRect(GetDlgItem(gDialog.window, VEL_ITEM_PREVIEW), &r);
    MapWindowPoints(nullptr, gDialog.window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Rect16 holds top, left, bottom and right in that order; each coordinate is narrowed to 16 bits.
void readPaneRect() {
    if (!gLive) return;
    const RECT r = paneRect();
    gLive->previewRect = {ps::int16(r.top), ps::int16(r.left), ps::int16(r.bottom), ps::int16(r.right)};
}

// Without the host's advanceState and displayPixels there is no preview.
bool previewPossible() { return gStuff() && gStuff()->advanceState && gStuff()->displayPixels; }

bool runFailed() { return runHasError() || !previewPossible(); }

// Bit 1 of the preview control's state means shown.
bool previewShown() {
    const ControlSlot* preview = anySlot(kPreviewControl);
    return preview && (preview->state & 1) != 0;
}

bool sameRect(const ps::Rect16& a, const ps::Rect16& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// SetupFilterRecordForProxy receives the zoom and scroll by address, so it can change them; this
// is where the fitting factor gets resolved. When the host's inRect equals the whole filter rect
// sampled at this zoom, the whole image is in view and scrollable becomes false, so drags do not
// move the offset.
void setUpSource() {
    if (!previewPossible() || !gParams) return;
    // The running request's key check delivers messages sent from other
    // threads (a zoom chosen, the pane resized): a new request now would let
    // the host free the data that request is still working on.
    if (gRequest.nesting > 0) {
        gPane.sourceDeferred = true;
        return;
    }
    readPaneRect();
    SetupFilterRecordForProxy(&gPane.zoomFactor, gPane.scroll);
    const ps::FilterRecord& record = *gStuff();
    const SampledRect s = sampledFilterRect(record.filterRect, gPane.zoomFactor);
    const ps::Rect16 whole{ps::int16(s.top), ps::int16(s.left), ps::int16(s.bottom), ps::int16(s.right)};
    gPane.scrollable = !sameRect(record.inRect, whole);
}

// A larger factor means more image pixels per screen pixel and so a smaller picture, so the
// background is erased only when the factor grew or the scale changed. The rectangle grows by 1 to
// cover the black frame that paint draws outside the picture.
void invalidatePreview() {
    if (!gDialog.window) return;
    const std::int32_t scale = gContext.zoomScale;
    const bool erase = gPane.zoomFactor > gPane.lastFactor || scale != gPane.lastScale;
    RECT r = paneRect();
    InflateRect(&r, 1, 1);
    InvalidateRect(gDialog.window, &r, erase ? TRUE : FALSE);
    gPane.lastFactor = gPane.zoomFactor;
    gPane.lastScale = scale;
}

// The loop repeats when a further view was deferred during a deferred run. It stops once the
// dialog is gone, a request is still nested, or a run failed.
void runPreview() {
    if (runFailed()) return;
    ++gPane.refreshes;
    processRequest();
    // The view asked for during the run is the one to show: its request
    // comes now, and the host's fresh data is processed before it is drawn.
    while (gPane.sourceDeferred && gDialog.window && gRequest.nesting == 0 && !runFailed()) {
        gPane.sourceDeferred = false;
        rebuildPreview();
        ++gPane.refreshes;
        processRequest();
    }
}

// Zoom in is disabled at factor 1 and zoom out at kLargestZoom. Focus leaves a button that is
// being disabled, and is also placed when nothing has focus. The readout shows the percentage from
// zoomPercent for the current scale and input rate.
void updateZoomControls() {
    if (!gDialog.window || !gStuff()) return;
    HWND in = GetDlgItem(gDialog.window, VEL_ITEM_ZOOM_IN);
    HWND out = GetDlgItem(gDialog.window, VEL_ITEM_ZOOM_OUT);
    const bool canZoomIn = gPane.zoomFactor > 1, canZoomOut = gPane.zoomFactor < kLargestZoom;
    const HWND focus = GetFocus();
    EnableWindow(in, canZoomIn);
    EnableWindow(out, canZoomOut);
    if (!canZoomIn && (focus == in || focus == nullptr)) SetFocus(out);
    if (!canZoomOut && (focus == out || focus == nullptr)) SetFocus(in);
    char readout[16];
    std::snprintf(readout, sizeof readout, "%d%%",
                  zoomPercent(gContext.zoomScale, samplingFactor(gStuff()->inputRate)));
    SetDlgItemTextA(gDialog.window, VEL_ITEM_ZOOM_READOUT, readout);
}

// Fires only when the preview control asked for drag events: value 0 at the press and 1 at a
// release after movement.
void firePreviewDrag(int value) {
    const ControlSlot* preview = anySlot(kPreviewControl);
    if (preview && (preview->properties & PropertyPreviewDrag))
        fireControlEvent(kPreviewControl, NotifyPreviewDrag, value, WM_MOUSEMOVE, 0, false, 0, false);
}

bool processWhileDragging() { return gParams && (gParams->frameworkFlags & kFlagProcessWhileDragging); }

// Sets gDialog.panning and mirrors it in gParams->frameworkFlags, where the handlers can see it.
void setDragging(bool on) {
    gDialog.panning = on;
    if (!gParams) return;
    if (on)
        gParams->frameworkFlags |= kFlagPreviewDragging;
    else
        gParams->frameworkFlags &= ~std::uint32_t(kFlagPreviewDragging);
}

// Each screen pixel moves the image by zoomFactor image pixels.
void followPointer(POINT client) {
    // Example: at factor 4, a pointer that moves 3 pixels right lowers scroll[0] by 12. dragPoint
    // moves even when nothing scrolls. setUpSource defers itself while a request runs.
    if (gPane.scrollable) {
        const int dx = client.x - gPane.dragPoint.x, dy = client.y - gPane.dragPoint.y;
        if (dx || dy) gPane.moved = true;
        gPane.scroll[0] -= dx * gPane.zoomFactor;
        gPane.scroll[1] -= dy * gPane.zoomFactor;
    }
    gPane.dragPoint = client;
    setUpSource();
}

// Looking the module up by the address of this function finds the module holding this code. The
// refcount flag means no matching FreeLibrary is needed.
HCURSOR paneCursor() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&paneCursor), &self);
    HCURSOR cursor = LoadCursorA(self, MAKEINTRESOURCEA(kPaneCursor));
    return cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
}

bool overPane(POINT client) {
    const RECT r = paneRect();
    return PtInRect(&r, client) != 0;
}

// Any mode not listed gets the 48-bit message.
const char* bufferMessage(std::int32_t mode) {
    switch (mode) {
    case ps::plugInModeGray16: return "Can't allocate proxy preview buffer for Gray16 image!";
    case ps::plugInModeCMYK64: return "Can't allocate proxy preview buffer for CMYK64 image!";
    case ps::plugInModeDuotone16: return "Can't allocate proxy preview buffer for Duotone16 image!";
    default: return "Can't allocate proxy preview buffer for 48-bit image!";
    }
}

// The 8-bit copy of a 16-bit preview, kept while its size fits.
std::uint8_t* displayBuffer(std::int64_t bytes) {
    // A buffer of the same byte count is reused. Otherwise the old one is released, a host block
    // is tried and gHeapAllocate is the fallback. On failure displayBytes stays 0 and the result
    // is null.
    if (gPane.displayBuffer.address && gPane.displayBytes == bytes)
        return static_cast<std::uint8_t*>(gPane.displayBuffer.address);
    releaseRunBlock(gPane.displayBuffer);
    gPane.displayBytes = 0;
    if (!allocateHostBlock(bytes, gPane.displayBuffer)) gPane.displayBuffer.address = gHeapAllocate(bytes);
    if (gPane.displayBuffer.address) gPane.displayBytes = bytes;
    return static_cast<std::uint8_t*>(gPane.displayBuffer.address);
}

// The host composites the transparency plane itself in these cases.
bool showsTransparency(const ps::FilterRecord& record) {
    // No planes beyond the colour channels means no transparency. Otherwise the result is true for
    // every mode except HSL and HSB, and for those two only when the selection is floating.
    if (record.planes <= gContext.colorChannels) return false;
    const bool layerPlanes =
        record.imageMode != ps::plugInModeHSLColor && record.imageMode != ps::plugInModeHSBColor;
    return record.isFloating || (record.haveMask && record.imageMode == ps::plugInModeMultichannel) ||
           layerPlanes;
}

// While a drag runs without processing, the untouched input is shown with inRowBytes; otherwise
// the output is shown. bounds is clipped to the destination's size. Planes are interleaved one
// byte apart, so colBytes equals the plane count.
void drawPixels(HDC dc, const ps::VRect& destination) {
    ps::FilterRecord& record = *gStuff();
    const bool showSource = gDialog.panning && !processWhileDragging();
    const void* data = showSource ? gContext.MyAdjustedInData : record.outData;
    const std::int32_t rowBytes = showSource ? record.inRowBytes : record.outRowBytes;
    if (!data || !record.displayPixels) return;

    const ps::Rect16& shown = record.outRect;
    ps::VRect bounds{shown.top, shown.left, shown.bottom, shown.right};
    bounds.right = std::min(bounds.right, bounds.left + (destination.right - destination.left));
    bounds.bottom = std::min(bounds.bottom, bounds.top + (destination.bottom - destination.top));
    const std::int32_t planes = record.planes;
    const std::int32_t columns = bounds.right - bounds.left, rows = bounds.bottom - bounds.top;
    if (columns <= 0 || rows <= 0) return;

    ps::PSPixelMap map{};
    map.version = 1;
    map.bounds = bounds;
    map.imageMode = record.imageMode;
    map.rowBytes = rowBytes;
    map.colBytes = planes;
    map.planeBytes = 1;
    map.baseAddr = const_cast<void*>(data);

    // Modes from plugInModeGray16 upward are first converted into the 8-bit display buffer.
    // Example: 100 columns by 50 rows at 4 planes take 20000 bytes, with rows 400 bytes apart.
    if (record.imageMode >= ps::plugInModeGray16) {
        std::uint8_t* buffer = displayBuffer(std::int64_t(columns) * rows * planes);
        if (!buffer) {
            errorBox("%s", bufferMessage(record.imageMode));
            return;
        }
        convertToDisplay(data, rowBytes, buffer, columns * planes, rows, columns, planes);
        map.imageMode = displayModeFor(record.imageMode);
        map.rowBytes = columns * planes;
        map.baseAddr = buffer;
    }

    ps::PSPixelMask mask{};
    if (showsTransparency(record)) {
        // The mask starts at the first plane after the colour channels of each pixel and steps
        // like the image.
        mask.maskData = static_cast<std::uint8_t*>(map.baseAddr) + gContext.colorChannels;
        mask.rowBytes = map.rowBytes;
        mask.colBytes = map.colBytes;
        mask.maskDescription = kSimpleMask;
        map.masks = &mask;
    }
    record.displayPixels(&map, &bounds, destination.top, destination.left, dc);
}

// The picture is centred in the pane at the size of outRect. The frame lies one pixel outside it,
// and nothing is drawn when the framed area misses the update area.
void paint(HDC dc, const RECT& area) {
    const ps::FilterRecord& record = *gStuff();
    const RECT pane = paneRect();
    const ps::VRect destination =
        centredDestination({pane.top, pane.left, pane.bottom, pane.right},
                           record.outRect.right - record.outRect.left,
                           record.outRect.bottom - record.outRect.top);
    RECT target{destination.left, destination.top, destination.right, destination.bottom};
    RECT framed = target;
    InflateRect(&framed, 1, 1);
    RECT overlap{};
    if (!IntersectRect(&overlap, &framed, &area)) return;
    FrameRect(dc, &framed, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    drawPixels(dc, destination);
}

}  // namespace

void refreshPreview() {
    runPreview();
    invalidatePreview();
}

void rebuildPreview() {
    setUpSource();
    updateZoomControls();
}

void previewMoved() {
    if (!gDialog.window || !gStuff()) return;
    rebuildPreview();
    invalidatePreview();
    UpdateWindow(gDialog.window);
}

int previewRefreshCount() { return gPane.refreshes; }

std::int32_t previewZoomFactor() { return gPane.zoomFactor; }

POINT previewScrollOffset() { return {LONG(gPane.scroll[0]), LONG(gPane.scroll[1])}; }

// A factor at or below 0, other than kZoomFit, becomes 1, and one above kLargestZoom is clamped;
// setZoom(0, s) uses factor 1. The clamping happens before the no-change test.
int setZoom(int factor, int scale) {
    if (!gDialog.window) return 0;
    if (factor != kZoomFit && factor <= 0) factor = 1;
    if (factor > kLargestZoom) factor = kLargestZoom;
    if (factor == gPane.zoomFactor && scale == gContext.zoomScale) return 0;
    gPane.zoomFactor = factor;
    gContext.zoomScale = scale;
    rebuildPreview();
    if (!gDialog.panning) refreshPreview();
    return 1;
}

// Shift or Ctrl also resets the scale to 1. Setting TimerFirstPreview again replaces a timer that
// is still pending, so clicks less than 500 ms apart lead to a single run. If SetTimer fails, the
// run happens at once unless a drag is in progress.
void zoomButtonClicked(bool zoomIn) {
    if (!gDialog.window) return;
    const bool shift = keyHeld(VK_SHIFT), ctrl = keyHeld(VK_CONTROL);
    gPane.zoomFactor = zoomButtonTarget(gPane.zoomFactor, zoomIn, shift, ctrl);
    if (shift || ctrl) gContext.zoomScale = 1;
    rebuildPreview();
    if (runFailed()) return;
    if (!SetTimer(gDialog.window, TimerFirstPreview, kZoomRunDelay, nullptr) && !gDialog.panning)
        refreshPreview();
}

// The dialog takes the mouse capture so that moves and the release arrive even outside the pane.
// Returning true tells the window procedure that the press was used.
bool previewPointerDown(POINT client) {
    if (!gDialog.window || !previewShown() || !overPane(client)) return false;
    SetCapture(gDialog.window);
    SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    gPane.dragPoint = client;
    gPane.moved = false;
    setDragging(true);
    firePreviewDrag(0);
    // A picture that fits the pane has nothing to pan: the press is the
    // handlers' to use.
    if (!gPane.scrollable)
        fireControlEvent(kPreviewControl, NotifyPreviewLeftDown, 0, WM_LBUTTONDOWN, 0, false, 0, false);
    invalidatePreview();
    return true;
}

// A run happens only when processing during drags is enabled; otherwise drawPixels shows the
// input. A control that was hovered gets its mouse-leave event, since the pointer now belongs to
// the drag.
bool previewPointerMoved(POINT client) {
    if (!gDialog.panning) return false;
    SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    followPointer(client);
    if (!runFailed()) {
        if (processWhileDragging()) runPreview();
        invalidatePreview();
    }
    if (gDialog.hoveredControl >= 0) {
        fireControlEvent(gDialog.hoveredControl, NotifyMouseLeave, 0, WM_MOUSEMOVE, 0, false, 0, false);
        gDialog.hoveredControl = -1;
    }
    return true;
}

// The final position is applied after the capture is released, and a run follows only when the
// drag actually moved the view.
bool previewPointerUp(POINT client) {
    if (!gDialog.panning) return false;
    if (overPane(client)) SetCursor(paneCursor());
    setDragging(false);
    ReleaseCapture();
    followPointer(client);
    if (!runFailed() && gPane.moved) {
        firePreviewDrag(1);
        runPreview();
        gPane.moved = false;
    }
    // Forced: the release may arrive while the press's handler still runs
    // (a message box it opened), and the handler waits for it.
    if (!gPane.scrollable && overPane(client))
        fireControlEvent(kPreviewControl, NotifyPreviewLeftUp, 0, WM_LBUTTONUP, 0, false, 0, true);
    invalidatePreview();
    return true;
}

// The drag flags are cleared before the rebuild, so the source is set up as not dragging.
void previewCaptureLost() {
    if (!gDialog.panning) return;
    setDragging(false);
    rebuildPreview();
    invalidatePreview();
    // The run waits for the dialog's timer: the capture may have gone
    // because the dialog is closing, and then no run is wanted.
    if (gPane.moved && !runFailed() && gDialog.window) SetTimer(gDialog.window, TimerFirstPreview, kZoomRunDelay, nullptr);
    gPane.moved = false;
}

// During a drag the move cursor shows everywhere. Over the pane, the mouse-over event carries the
// control's value.
bool previewSetsCursor(POINT client) {
    if (gDialog.panning) {
        SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
        return true;
    }
    if (!overPane(client)) return false;
    SetCursor(paneCursor());
    const ControlSlot* preview = anySlot(kPreviewControl);
    if (preview && (preview->properties & PropertyMouseOver))
        fireControlEvent(kPreviewControl, NotifyMouseOver, preview->value, WM_MOUSEMOVE, 0, false, 0, false);
    return true;
}

// The draw-item event fires after EndPaint even when nothing was painted.
void paintPreview(HWND dialog) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(dialog, &ps);
    if (dc && !runFailed() && previewShown()) paint(dc, ps.rcPaint);
    EndPaint(dialog, &ps);
    const ControlSlot* preview = anySlot(kPreviewControl);
    if (preview && (preview->properties & PropertyDrawItem))
        fireControlEvent(kPreviewControl, NotifyDrawItem, 0, 43, 0, false, 0, false);
}

// The background is erased so that a preview that became hidden leaves an empty pane.
void previewVisibilityChanged() {
    if (!gDialog.window) return;
    RECT r = paneRect();
    InflateRect(&r, 1, 1);
    InvalidateRect(gDialog.window, &r, TRUE);
}

// The zoom factor and the scroll offset are deliberately left as they are.
void releasePreview() {
    gPane.sourceDeferred = false;
    releaseRunBlock(gPane.displayBuffer);
    gPane.displayBytes = 0;
}

}  // namespace vel
