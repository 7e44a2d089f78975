#include "dialog_preset_hooks.h"

#include "control_kinds.h"
#include "control_operations.h"
#include "dialog_events.h"
#include "dialog_hooks.h"
#include "dialog_operations.h"

namespace vel {

namespace {

// Through the control operation, so a preset's value meets the control's clamps.
void setValue(std::int32_t index, std::int32_t value) { setControlValue(index, value); }
void refresh() { performAction(ActionRefreshPreview); }
void repaint() { redrawDialog(); }
std::int32_t windowsVersion() { return getWindowsVersion(); }

}  // namespace

void installPresetDialogHooks() {
    presetDialogHooks() = {setValue, refresh, repaint, setHoverForAll, windowsVersion};
}

}  // namespace vel
