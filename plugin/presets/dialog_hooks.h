// What the preset commands and the first set-up need of the dialog
// runtime. The runtime puts its own operations in here when it opens; the
// defaults keep the commands usable (and testable) without it.
#pragma once

#include <cstdint>

namespace vel {

struct PresetDialogHooks {
    // The control operation, so the control's own range and rules apply.
    void (*setControlValue)(std::int32_t index, std::int32_t value);
    // performAction(3): redraw the preview with the new values.
    void (*refreshPreview)();
    void (*repaintDialog)();
    // Off: only visible, enabled controls raise pointer events.
    void (*setHoverForAll)(bool on);
    // The running system's version class (see settings_folders.h).
    std::int32_t (*getWindowsVersion)();
};

PresetDialogHooks& presetDialogHooks();

// The defaults, for a test to put back.
PresetDialogHooks defaultPresetDialogHooks();

}  // namespace vel
