// Effective states walk up the chain of sheet controls. A chain that loops
// back on itself or runs deeper than any real dialog nests gives 0 (hidden):
// the walk stops after kSheetDepth steps.
#include "control_state.h"

#include <algorithm>

namespace vel {

namespace {

constexpr int kPreviewControl = 251;
constexpr int kTabControl = 27;
constexpr int kListBar = 28;
constexpr int kSheetDepth = 16;

std::int32_t ownState(const ControlSlot& slot) { return slot.state & 3; }

std::int32_t effectiveState(const ParameterBlock& block, std::int32_t index, int depth) {
    if (index < 0 || index >= kControlCount || index == kPreviewControl) return 0;
    const ControlSlot& slot = block.controls[index];
    if (!slot.inUse) return 0;
    const std::int32_t sheet = slot.sheetControl;
    if (sheet < 0) return ownState(slot);
    if (depth <= 0 || sheet >= kControlCount) return 0;
    const ControlSlot& parent = block.controls[sheet];
    if (!parent.inUse || (parent.kind != kTabControl && parent.kind != kListBar)) return 0;
    if (parent.value != slot.sheetPage) return 0;
    return std::min(ownState(slot), effectiveState(block, sheet, depth - 1));
}

}  // namespace

std::int32_t ctlEnableState(const ParameterBlock& block, std::int32_t index) {
    if (index < 0 || index >= kControlCount) return 0;
    const std::int32_t state = ownState(block.controls[index]);
    return state == 3 ? -1 : state;
}

std::int32_t ctlEffectiveState(const ParameterBlock& block, std::int32_t index) {
    return effectiveState(block, index, kSheetDepth);
}

}  // namespace vel
