/*
 * Subclasses a list view so that the left and right arrow keys fold and unfold the group holding
 * the selection or focus, and a press on a group header toggles that group. The handlers can also
 * read and set a group's collapsed state and read the group count. replaceListViewProcedure keeps
 * the window's previous procedure in GWLP_USERDATA; listViewProcedure reads it back on every
 * message and forwards everything it does not consume. Group requests go out as raw message
 * numbers with the local GroupInfo layout and its mask and state bits.
 */
#include "list_view.h"

#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include "control_kinds.h"
#include "control_operations.h"
#include "control_windows.h"
#include "dialog_state.h"

namespace vel {

namespace {

// Group messages of version 6 list views, by number: older headers lack some.
constexpr UINT kGetGroupCount = LVM_FIRST + 152;
constexpr UINT kGetGroupInfoByIndex = LVM_FIRST + 153;
constexpr UINT kSetGroupInfo = LVM_FIRST + 147;
constexpr UINT kGetGroupInfo = LVM_FIRST + 149;
// State bits of a group: collapsed, hidden, focused and selected.
constexpr UINT kGroupCollapsed = 0x1;
constexpr UINT kGroupHidden = 0x2;
constexpr UINT kGroupFocused = 0x10;
constexpr UINT kGroupSelected = 0x20;
constexpr UINT kLvhtExGroupHeader = 0x10000000;

struct GroupInfo {  // LVGROUP's first fields, as far as the folding needs them
    UINT cbSize;
    UINT mask;
    LPWSTR pszHeader;
    int cchHeader;
    LPWSTR pszFooter;
    int cchFooter;
    int iGroupId;
    UINT stateMask;
    UINT state;
    UINT uAlign;
    LPWSTR pszSubtitle;
    UINT cchSubtitle;
    LPWSTR pszTask;
    UINT cchTask;
    LPWSTR pszDescriptionTop;
    UINT cchDescriptionTop;
    LPWSTR pszDescriptionBottom;
    UINT cchDescriptionBottom;
    int iTitleImage;
    int iExtendedImage;
    int iFirstItem;
    UINT cItems;
    LPWSTR pszSubsetTitle;
    UINT cchSubsetTitle;
};
// Mask bits that choose which GroupInfo fields a group message reads or writes: the group id and
// the state.
constexpr UINT kGroupIdMask = 0x10;
constexpr UINT kGroupStateMask = 0x4;

// Looks a group up by its position (0..count-1), not by its id. info is cleared first so no field
// from an earlier lookup survives. Returns false when the message returns 0.
bool groupAt(HWND listView, int index, GroupInfo& info) {
    info = GroupInfo{};
    info.cbSize = sizeof info;
    info.mask = kGroupIdMask | kGroupStateMask;
    info.stateMask = kGroupCollapsed | kGroupHidden | kGroupFocused | kGroupSelected;
    return SendMessageA(listView, kGetGroupInfoByIndex, WPARAM(index), reinterpret_cast<LPARAM>(&info)) != 0;
}

// Only the collapsed bit is in stateMask, so the group's other state bits stay as they are.
void setGroupCollapsed(HWND listView, int groupId, bool collapsed) {
    GroupInfo info{};
    info.cbSize = sizeof info;
    info.mask = kGroupStateMask;
    info.stateMask = kGroupCollapsed;
    info.state = collapsed ? kGroupCollapsed : 0;
    SendMessageA(listView, kSetGroupInfo, WPARAM(groupId), reinterpret_cast<LPARAM>(&info));
}

// The visible group that holds the selection or the focus.
int selectedGroup(HWND listView) {
    // Groups are visited by position. Hidden groups are skipped even when they are selected or
    // focused; -1 when no visible group qualifies.
    const int count = int(SendMessageA(listView, kGetGroupCount, 0, 0));
    for (int i = 0; i < count; ++i) {
        GroupInfo info;
        if (groupAt(listView, i, info) && !(info.state & kGroupHidden) &&
            (info.state & (kGroupSelected | kGroupFocused)))
            return info.iGroupId;
    }
    return -1;
}

// Hiding and then showing the window makes it repaint after the fold. The focused bit is then set
// again on the group, so the next arrow key finds this same group through selectedGroup.
void refold(HWND listView, int groupId, bool collapsed) {
    setGroupCollapsed(listView, groupId, collapsed);
    ShowWindow(listView, SW_HIDE);
    ShowWindow(listView, SW_SHOW);
    SetFocus(listView);
    GroupInfo info{};
    info.cbSize = sizeof info;
    info.mask = kGroupStateMask;
    info.stateMask = kGroupFocused;
    info.state = kGroupFocused;
    SendMessageA(listView, kSetGroupInfo, WPARAM(groupId), reinterpret_cast<LPARAM>(&info));
}

// VK_LEFT collapses and VK_RIGHT expands. When no group qualifies, the arrow key goes on to the
// previous procedure as usual. A header press reads the group's collapsed bit and sets the
// opposite; the press is then passed on as WM_LBUTTONDBLCLK.
LRESULT CALLBACK listViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_KEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
        const int group = selectedGroup(window);
        if (group >= 0) {
            refold(window, group, wParam == VK_LEFT);
            return 0;
        }
    } else if (message == WM_LBUTTONDOWN) {
        LVHITTESTINFO hit{};
        hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const LRESULT group = SendMessageA(window, LVM_HITTEST, WPARAM(-1), reinterpret_cast<LPARAM>(&hit));
        if (group >= 0 && (hit.flags & kLvhtExGroupHeader)) {
            GroupInfo info{};
            info.cbSize = sizeof info;
            info.mask = kGroupStateMask;
            info.stateMask = kGroupCollapsed;
            SendMessageA(window, kGetGroupInfo, WPARAM(group), reinterpret_cast<LPARAM>(&info));
            setGroupCollapsed(window, int(group), !(info.state & kGroupCollapsed));
            return CallWindowProcA(previous, window, WM_LBUTTONDBLCLK, wParam, lParam);
        }
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

// nullptr when the index has no used slot or its kind is not ListView.
HWND listViewOf(int index) {
    const ControlSlot* slot = usedSlot(index);
    return slot && slot->kind == ListView ? mainWindow(*slot) : nullptr;
}

}  // namespace

// SetWindowLongPtrA returns the procedure it replaces; that value is what listViewProcedure later
// reads from the user data.
void replaceListViewProcedure(HWND listView) {
    const LONG_PTR previous = SetWindowLongPtrA(listView, GWLP_WNDPROC,
                                                reinterpret_cast<LONG_PTR>(listViewProcedure));
    SetWindowLongPtrA(listView, GWLP_USERDATA, previous);
}

// A state of 1 collapses the group and any other value expands it. Returns 0 for a non-list-view
// index, otherwise 1 whatever the message returns.
int setListGroupState(int index, int group, int state) {
    HWND listView = listViewOf(index);
    if (!listView) return 0;
    setGroupCollapsed(listView, group, state == 1);
    return 1;
}

// -1 for a non-list-view index or when the message returns a negative value; otherwise 1 for
// collapsed and 0 for expanded.
int getListGroupState(int index, int group) {
    HWND listView = listViewOf(index);
    if (!listView) return -1;
    GroupInfo info{};
    info.cbSize = sizeof info;
    info.mask = kGroupStateMask;
    info.stateMask = kGroupCollapsed;
    if (SendMessageA(listView, kGetGroupInfo, WPARAM(group), reinterpret_cast<LPARAM>(&info)) < 0)
        return -1;
    return (info.state & kGroupCollapsed) ? 1 : 0;
}

// -1 when the index is not a list view.
int getListGroupCount(int index) {
    HWND listView = listViewOf(index);
    return listView ? int(SendMessageA(listView, kGetGroupCount, 0, 0)) : -1;
}

}  // namespace vel
