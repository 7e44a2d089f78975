// Gives the preset commands and the first set-up the dialog runtime's own
// operations while the dialog is open.
#pragma once

namespace vel {

void installPresetDialogHooks();

}  // namespace vel
