// The dialog's preview pane: the zoom with its buttons and readout, panning
// by dragging, the preview's runs and its painting through the host's
// displayPixels. The window procedure hands it its messages.
#pragma once

#include <windows.h>

#include <cstdint>

namespace vel {

// Runs the effect over the preview source and invalidates the preview.
void refreshPreview();

// Re-reads the pane rectangle, sets up the preview source at the current
// zoom and brings the zoom buttons and readout up to date.
void rebuildPreview();

// The pane was moved or resized: its source is set up again and it is
// painted at once, without a run.
void previewMoved();

// How many times the preview was run since the module was loaded.
int previewRefreshCount();

// For the handlers: a new factor (1..16, or -888 to fit) and magnification.
// 0 when the dialog is closed or nothing changes; otherwise the source is
// set up again and, unless a drag is in progress, the preview runs at once.
int setZoom(int factor, int scale);

// The zoom factor in use (the fitting one until the first setup resolves it).
std::int32_t previewZoomFactor();
// The pan offset in full-size image pixels, relative to the centred view.
POINT previewScrollOffset();

// A click on the template's zoom buttons (items 1005 and 1006).
void zoomButtonClicked(bool zoomIn);

// Pointer messages over the pane; true when the pane took the message.
bool previewPointerDown(POINT client);
bool previewPointerMoved(POINT client);
bool previewPointerUp(POINT client);
// The capture went elsewhere in the middle of a drag (another window took
// it, or the dialog closed): the drag ends where the pointer last was, so
// that the preview does not stay frozen as if still dragged.
void previewCaptureLost();
// WM_SETCURSOR: true when the pane set the cursor.
bool previewSetsCursor(POINT client);

// Control 251's state changed: the pane is drawn again, or left empty when
// the state hides it (a hidden preview takes no clicks either).
void previewVisibilityChanged();

// WM_PAINT of the dialog: paints the preview (between BeginPaint and EndPaint).
void paintPreview(HWND dialog);

// The dialog is going: its display buffer goes with it.
void releasePreview();

}  // namespace vel
