// The native windows behind a control record: creation by kind, the
// companion edit box and label, the template items of the reserved indices.
#pragma once

#include <windows.h>

#include "control_slot.h"
#include "dialog_state.h"

namespace vel {

// Creates the window(s) of an in-use record on the open dialog; false when
// one of them could not be made.
bool createControlWindows(int index, ControlSlot& slot);

// Destroys the windows, brush and pictures a record holds and clears their
// handles; the record stays.
void releaseControlWindows(ControlSlot& slot);

// Places the companion edit box and the label by the record (kinds with them).
void placeCompanions(int index, ControlSlot& slot);

// Measures the label's formatted text, stores its size and places it.
void placeLabel(int index, ControlSlot& slot);

// The template items a reserved index stands for (null where none).
struct TemplateItems {
    HWND items[3];
};
TemplateItems templateItemsOf(int index);

// A control's windows while the dialog is open, else null: a record kept
// from an earlier dialog must never lead to a window it no longer owns.
inline HWND mainWindow(const ControlSlot& slot) {
    return gDialog.window ? static_cast<HWND>(slot.window) : nullptr;
}
inline HWND editWindow(const ControlSlot& slot) {
    return gDialog.window ? static_cast<HWND>(slot.editWindow) : nullptr;
}
inline HWND labelWindow(const ControlSlot& slot) {
    return gDialog.window ? static_cast<HWND>(slot.labelWindow) : nullptr;
}

// The picture styles a static of a picture kind needs to show its picture.
DWORD pictureStyleOf(int kind);

}  // namespace vel
