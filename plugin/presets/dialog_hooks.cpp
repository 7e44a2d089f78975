// Stand-ins for the dialog runtime's operations until it plugs in its own.
#include "dialog_hooks.h"

#include <windows.h>

#include "filter_context.h"
#include "plugin_globals.h"

namespace vel {

namespace {

// Writes the value mirror and the control's record as they are; the
// runtime's setControlValue, which clamps to the control's range, replaces
// this when the dialog is built.
void writeControlValue(std::int32_t index, std::int32_t value) {
    if (index < 0 || index >= kControlCount) return;
    gContext.ctl[index] = value;
    if (gParams) gParams->controls[index].value = value;
}

void noPreview() {}

void repaintWindow() {
    if (HWND dialog = static_cast<HWND>(gContext.dialogWindow)) InvalidateRect(dialog, nullptr, TRUE);
}

void noHoverSetting(bool) {}

// 0: a system not classed, which takes the modern paths.
std::int32_t unknownVersion() { return 0; }

}  // namespace

PresetDialogHooks defaultPresetDialogHooks() {
    return {writeControlValue, noPreview, repaintWindow, noHoverSetting, unknownVersion};
}

PresetDialogHooks& presetDialogHooks() {
    static PresetDialogHooks hooks = defaultPresetDialogHooks();
    return hooks;
}

}  // namespace vel
