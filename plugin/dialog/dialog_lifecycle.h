// The dialog's opening (first and later), closing with OK or Cancel, and
// destruction.
#pragma once

#include <windows.h>

namespace vel {

// The dialog's initialisation message; answers whether the system should
// set the focus (it never should: control 255 has it).
BOOL openDialog(HWND dialog, LPARAM creationParameter);

// OK (1) or Cancel (2) ends the dialog with that result.
void closeDialog(HWND dialog, int command);

// A call that a fault or a host's exception ends while the dialog is open:
// the window (whose procedure is the module's) goes, its display buffer with
// it, the owner is enabled again and the update library is shut down.
void abandonDialog();

// A fault the dialog's own guard caught in one of its messages: the user is
// told once and the dialog ends as a failed run (-1), which leaves the image.
void endDialogAfterFault(HWND dialog);

// Releases the drawing resources when the window goes.
void destroyDialog(HWND dialog);

// Keeps the dialog's window rectangle for the next opening.
void rememberWindowRect(HWND dialog);

// Copies the control values into the scripting record and marks every
// scripted control for recording.
void recordScriptValues();

}  // namespace vel
