// Values of a parameter block on its first run.
#include "parameter_block.h"

#include <cstring>

namespace vel {

void resetControlSlot(ControlSlot& slot, std::uint32_t windowTextColor) {
    // Everything not set below starts at 0: the value range is 0-255, with steps of 1 and pages of
    // 10.
    std::memset(&slot, 0, sizeof slot);
    slot.editWidth = 24;
    slot.editHeight = 10;
    slot.defaultValue = -1;
    slot.minimum = 0;
    slot.maximum = 255;
    slot.lineSize = 1;
    slot.pageSize = 10;
    slot.divisor = 1;
    slot.action = 3;
    slot.backgroundColor = 0xFFFFFFFF;  // none: transparent
    slot.textColor = windowTextColor;
    slot.theme = -1;
    slot.sheetControl = -1;
    slot.sheetPage = -1;
    slot.anchor = 2;
    slot.scripted = -1;
    slot.kindArea.tickFrequency = 1;
}

void fillParameterDefaults(ParameterBlock& block, const SystemColors& colors) {
    // The whole block is zeroed here too, so fields not named below stay 0.
    std::memset(&block, 0, sizeof block);
    block.blockVersion = 1;
    block.frameworkFlags = kDefaultFrameworkFlags;
    block.queryForParameters = 1;
    // Every control slot takes its text colour from the system's window-text colour.
    for (ControlSlot& slot : block.controls)
        resetControlSlot(slot, colors.windowText);

    DialogState& dialog = block.dialog;
    dialog.firstOpening = 1;
    dialog.backgroundImageMode = 1;
    dialog.backgroundStretchMode = 3;  // colour on colour
    // Both gradient colours are the button face, so the two ends of the gradient match.
    dialog.gradientColor1 = colors.buttonFace;
    dialog.gradientColor2 = colors.buttonFace;

    // Tile height 100 and width 0 are the defaults the framework starts from.
    block.tileHeight = 100;
    block.tileWidth = 0;
}

}  // namespace vel
