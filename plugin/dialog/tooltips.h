// The dialog's one tooltip window and the tools of the controls.
#pragma once

#include <windows.h>

namespace vel {

// Creates the tooltip window of the open dialog.
void createDialogTooltip();

// Forgets the tools of control `index` (its windows are going).
void removeControlTooltip(int index);

// Passes a mouse message on to the tooltip window.
void relayToTooltip(const MSG& message);

// Registers every in-use control's stored tooltip again (a later opening).
void restoreTooltip(int index);

}  // namespace vel
