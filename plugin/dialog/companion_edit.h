// The companion edit box of a scroll bar or trackbar: typed numbers become
// the control's value while typing, and are committed on Enter or when the
// box loses the focus.
#pragma once

namespace vel {

// A notification of control index's edit box (item 5000 + index).
void companionEditCommand(int index, int notify);

}  // namespace vel
