// What the dialog's window procedure keeps while the module is loaded, and
// the small look-ups every part of the dialog runtime shares.
#pragma once

#include <windows.h>

#include <cstdint>

#include "control_slot.h"
#include "dialog_geometry.h"

namespace vel {

struct DialogRuntime {
    HWND window = nullptr;
    HWND tooltip = nullptr;
    HBITMAP backgroundBitmap = nullptr;
    HDC backgroundDC = nullptr;
    HGDIOBJ backgroundOldObject = nullptr;
    int deferredControl = -1;   // whose action timers 1000 and 1001 perform
    int hoveredControl = -1;
    POINT lastPointer{-1, -1};
    int nesting = 0;            // control events being delivered
    bool editInProgress = false;
    bool cancelActionRan = false;
    bool sheetSwitching = false;
    bool paintedOnce = false;
    bool resized = false;
    bool readingClick = false;  // a button's click is being delivered
    bool panning = false;       // the preview is being dragged
    bool hoverForAll = true;
    bool writingEdit = false;   // the runtime itself is setting an edit box's text
    bool destroying = false;    // the dialog window is going: its records let go
    int editCommitDelay = 500;
    // Size limits set while the dialog was closed, in dialog units: only an
    // open dialog's font turns them into pixels exactly.
    bool sizeLimitsPending = false;
    int pendingSizeLimits[4] = {};
};

extern DialogRuntime gDialog;

// Timers of the dialog window.
enum DialogTimer : UINT_PTR {
    TimerFirstPreview = 1,
    TimerPointer = 2,
    TimerUserFirst = 3,
    TimerUserLast = 12,
    TimerWheel = 1000,
    TimerDeferredAction = 1001,
};

// The slot of an in-use control, or null for an index outside 0-255 or a
// free slot (and whenever no run is in progress).
ControlSlot* usedSlot(int index);
// The slot whatever its state; null outside 0-255 or without a block.
ControlSlot* anySlot(int index);

// True while the dialog window exists.
inline bool dialogOpen() { return gDialog.window != nullptr; }

// True while the handles in the records belong to the dialog of this call
// (open, or being destroyed); at any other time they are left alone.
inline bool recordHandlesLive() { return gDialog.window != nullptr || gDialog.destroying; }

// True when this run shows the dialog: values are then clamped per kind.
bool dialogShownThisRun();

// Dialog units to pixels through the dialog manager's own mapping (a
// standard dialog font when the dialog is closed).
RECT dialogToPixels(const UnitRect& units);
FontMeasure dialogFontMeasure();

// The dialog's font, or the default GUI font while it is closed.
HFONT dialogFont();

// The colours of the running system as slot defaults.
std::uint32_t buttonFaceColor();
std::uint32_t windowTextColor();

// A key is held down now (its high bit).
bool keyHeld(int virtualKey);

// True when the run has an error recorded.
bool runHasError();

}  // namespace vel
