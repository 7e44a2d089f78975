// The operations on the dialog's controls that the effect's handlers, the
// preset code and the dialog itself call. Each works on the control's record
// first and then, while the dialog is open, on its windows, so the same call
// works before, during and after the dialog. An index above 255 or a free
// slot answers 0 (-1 where a value is returned) and changes nothing.
#pragma once

#include <cstdint>

namespace vel {

// Creation and deletion.
int createControl(int index, int kind, const char* text, int x, int y, int width, int height,
                  std::uint32_t style, std::uint32_t extendedStyle, std::uint32_t properties,
                  int state);
int deleteControl(int index);
int getControlKind(int index);

// Values, ranges and steps.
int setControlValue(int index, int value);
int getControlValue(int index);
int setControlDefault(int index, int value);
int setControlRange(int index, int minimum, int maximum);
int setControlLineSize(int index, int size);
int setControlPageSize(int index, int size);
int setControlTickFrequency(int index, int frequency);
int setControlDivisor(int index, int divisor);

// Place, state and pages.
int setControlPosition(int index, int x, int y, int width, int height);
int getControlPosition(int index, int which);
int setControlState(int index, int state);
int setControlSheet(int index, int sheetControl, int page);
int setControlAnchor(int index, std::uint32_t bits);
// The anchor pass after the client area became width x height dialog units.
void anchorControls(int clientWidth, int clientHeight);
// Shows, hides, enables or disables the control's windows by its effective
// state; a sheet control passes it on to the members of its page.
void applyVisibility(int index);
// A later opening's template items (preview, frame, zoom row, progress bar)
// take the places and states their records hold, as the first one left them.
void restoreTemplateItems();

// Texts.
int setControlText(int index, const char* text);
int setControlLabel(int index, const char* text);
const char* getControlText(int index);
int getControlItemText(int index, int item, char* buffer, int bufferSize);
int setControlTooltip(int index, const char* text, std::uint32_t flags);

// Behaviour and looks.
int setControlAction(int index, int code);
int setControlScripted(int index, int flag);
int setControlColor(int index, std::uint32_t colour);
int setControlTextColor(int index, std::uint32_t colour);
int setControlTheme(int index, int mode);
int addControlStyle(int index, std::uint32_t bits);
int addPartStyle(int index, int part, std::uint32_t bits);
int removePartStyle(int index, int part, std::uint32_t bits);
int addPartExStyle(int index, int part, std::uint32_t bits);
int addControlProperties(int index, std::uint32_t bits);
int focusControl(int index);

// Pictures: a resource of the module, else a file along "PATH", "KX_PATH".
int setControlImage(int index, const char* name, int option);

// Groups of a list view: 1 collapses, -1 or 0 expands.
int setListGroupState(int index, int group, int state);
int getListGroupState(int index, int group);
int getListGroupCount(int index);

}  // namespace vel
