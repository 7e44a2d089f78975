// The dialog-level operations the effect's handlers call: place, size
// limits, title, background, drag mode, theme, drawing, user timers and a
// few questions about the system. Settings are kept in the parameter block
// so that they hold at every later opening.
#pragma once

#include <cstdint>

#include "dialog_geometry.h"

namespace vel {

int setDialogPosition(int relativeToScreen, int x, int y, int width, int height);
int setDialogSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight);
int clearDialogStyle(std::uint32_t bits);
int setDialogTitle(const char* text);
int setDialogImage(const char* name);
int setDialogColor(std::uint32_t colour);
int setDialogGradient(std::uint32_t colour1, std::uint32_t colour2, int direction);
int setDialogImageMode(int mode, int stretchMode);
int setDialogDragMode(int mode);
int setDialogTheme(int on);
int redrawDialog();
int lockDialogUpdate(int lock);
int setUserTimer(int n, int milliseconds, int start);
int asyncKeyState(int virtualKey);
int getDisplaySetting(int which);
int getWindowsVersion();
int pumpMessages();
// On (the default): pointer events also for controls that are hidden or
// disabled; off: only for visible, enabled ones.
void setHoverForAll(bool on);

// The dialog's client area in dialog units (the template's size while closed).
UnitRect dialogClientUnits();

}  // namespace vel
