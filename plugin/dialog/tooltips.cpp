/*
 * Keeps one tooltip window for the open dialog and adds, updates or deletes each control's tool as
 * its text changes. The text passes through expandText first. gHasTool records which indices have
 * a tool, so that the right message is chosen. An ordinary control gets a subclassing tool on each
 * of its main, edit and label windows, keyed by handle. The preview control gets a rectangle tool
 * keyed by its index. createDialogTooltip clears gHasTool and must run before registerTool sends
 * anything.
 */
#include <initializer_list>

#include "tooltips.h"

#include <windows.h>

#include <commctrl.h>

#include <cstring>

#include "control_kinds.h"
#include "control_operations.h"
#include "control_record.h"
#include "control_windows.h"
#include "dialog_state.h"
#include "expand_text.h"
#include "plugin_globals.h"
#include "resource_ids.h"

namespace vel {

namespace {

// The only flags setControlTooltip passes on from callers; any others are dropped.
constexpr UINT kCallerFlags = TTF_CENTERTIP | TTF_RTLREADING | TTF_TRACK | TTF_ABSOLUTE |
                              TTF_TRANSPARENT;
// Which controls have a tool registered in the open dialog's tooltip.
bool gHasTool[kControlCount];

// With TTF_IDISHWND, uId is the control's window handle; the dialog owns the tool.
TOOLINFOA toolFor(HWND window, UINT flags, char* text) {
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = flags | TTF_IDISHWND;
    tool.hwnd = gDialog.window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    tool.lpszText = text;
    return tool;
}

// The preview item stays hidden (the pane draws on the dialog itself), so
// its tool is an area of the dialog rather than a window.
TOOLINFOA previewTool(UINT flags, char* text) {
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = flags & ~UINT(TTF_IDISHWND);
    tool.hwnd = gDialog.window;
    tool.uId = kPreviewControl;
    tool.lpszText = text;
    GetWindowRect(GetDlgItem(gDialog.window, VEL_ITEM_PREVIEW), &tool.rect);
    MapWindowPoints(nullptr, gDialog.window, reinterpret_cast<POINT*>(&tool.rect), 2);
    return tool;
}

void actOnPreviewTool(UINT message, UINT flags, char* text) {
    TOOLINFOA tool = previewTool(flags, text);
    SendMessageA(gDialog.tooltip, message, 0, reinterpret_cast<LPARAM>(&tool));
}

// Acts on each of the up to three windows the slot has; null windows are skipped.
void forEachToolWindow(const ControlSlot& slot, int index, void (*act)(HWND, UINT, char*),
                       UINT flags, char* text) {
    for (HWND window : {mainWindow(slot), editWindow(slot), labelWindow(slot)})
        if (window) act(window, flags, text);
}

// TTF_SUBCLASS lets the tooltip watch the tool window's mouse messages itself.
void addTool(HWND window, UINT flags, char* text) {
    TOOLINFOA tool = toolFor(window, flags | TTF_SUBCLASS, text);
    SendMessageA(gDialog.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void updateTool(HWND window, UINT flags, char* text) {
    TOOLINFOA tool = toolFor(window, flags, text);
    SendMessageA(gDialog.tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

void deleteTool(HWND window, UINT flags, char* text) {
    TOOLINFOA tool = toolFor(window, flags, text);
    SendMessageA(gDialog.tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// The expansion is copied because expandText's buffer is overwritten on its next call. For the
// preview: empty text with no tool sends nothing, empty text with a tool deletes it, and text
// updates an existing tool or adds a subclassing one. Ordinary controls follow the same rule
// window by window.
void registerTool(int index, const ControlSlot& slot, UINT flags) {
    if (!gDialog.tooltip) return;
    char shown[kExpandedTextSize];
    copyBounded(shown, sizeof shown, expandText(slot.tooltipText));
    const bool exists = gHasTool[index];
    if (index == kPreviewControl) {
        const UINT message = !shown[0] ? TTM_DELTOOLA : exists ? TTM_UPDATETIPTEXTA : TTM_ADDTOOLA;
        if (shown[0] || exists) actOnPreviewTool(message, flags | (exists ? 0 : TTF_SUBCLASS), shown);
        gHasTool[index] = shown[0] != '\0';
        return;
    }
    if (shown[0] == '\0') {
        if (exists) forEachToolWindow(slot, index, deleteTool, flags, shown);
        gHasTool[index] = false;
        return;
    }
    forEachToolWindow(slot, index, exists ? updateTool : addTool, flags, shown);
    gHasTool[index] = true;
}

}  // namespace

// gHasTool is cleared first: tools from an earlier dialog do not exist in this new window.
void createDialogTooltip() {
    std::memset(gHasTool, 0, sizeof gHasTool);
    gDialog.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                      WS_POPUP | WS_BORDER | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                      gDialog.window, nullptr, nullptr, nullptr);
    if (!gDialog.tooltip) return;
    SendMessageA(gDialog.tooltip, TTM_SETMAXTIPWIDTH, 0, 300);
    SendMessageA(gDialog.tooltip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(0xFFFF, 0));
}

// The preview control may use any slot; other indices need a used one. The text is stored even
// while the dialog is closed, so restoreTooltip can register it later. Returns 0 without a slot.
int setControlTooltip(int index, const char* text, std::uint32_t flags) {
    ControlSlot* slot = index == kPreviewControl ? anySlot(index) : usedSlot(index);
    if (!slot) return 0;
    copyBounded(slot->tooltipText, sizeof slot->tooltipText, text);
    if (dialogOpen()) registerTool(index, *slot, flags & kCallerFlags);
    return 1;
}

// Registers with no flags, so flags an earlier setControlTooltip gave are not applied again.
void restoreTooltip(int index) {
    ControlSlot* slot = anySlot(index);
    if (slot && slot->tooltipText[0]) registerTool(index, *slot, 0);
}

// Nothing is sent unless a tool is recorded; none only supplies a valid, empty text pointer.
void removeControlTooltip(int index) {
    ControlSlot* slot = anySlot(index);
    if (!slot || !dialogOpen() || !gHasTool[index]) return;
    char none[1] = {};
    if (index == kPreviewControl)
        actOnPreviewTool(TTM_DELTOOLA, 0, none);
    else
        forEachToolWindow(*slot, index, deleteTool, 0, none);
    gHasTool[index] = false;
}

// Without the tooltip window, messages are simply not relayed.
void relayToTooltip(const MSG& message) {
    if (gDialog.tooltip)
        SendMessageA(gDialog.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
}

}  // namespace vel
