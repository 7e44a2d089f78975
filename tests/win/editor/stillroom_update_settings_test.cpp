// Stillroom's "Change Update Settings..." in the real program: the window
// lists the products the registry holds with their ticks as stored, and the
// keyboard works in it (it is modeless, so only the program's message loop
// can hand its keys to the dialog manager): Tab moves, Space unticks, Enter
// is OK and writes "0", Esc closes without writing.
#include "dialog_ids.h"
#include "main_commands.h"
#include "stillroom_process.h"
#include "waiting.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using vel::test::Stillroom;
using vel::test::waitFor;

const std::wstring kBase = L"SOFTWARE\\corvanthelmist";
const std::wstring kOff = L"EditorTest Switched Off", kOn = L"EditorTest Switched On", kNone = L"EditorTest No Switch";

std::wstring switchKey(const std::wstring& product) { return kBase + L"\\" + product + L"\\WinSparkle"; }

void setSwitch(const std::wstring& product, const wchar_t* value) {
    HKEY key;
    RegCreateKeyExW(HKEY_CURRENT_USER, switchKey(product).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    RegSetValueExW(key, L"CheckForUpdates", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD((wcslen(value) + 1) * 2));
    RegCloseKey(key);
}

std::wstring switchOf(const std::wstring& product) {
    wchar_t value[16] = {};
    DWORD size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, switchKey(product).c_str(), L"CheckForUpdates", RRF_RT_REG_SZ, nullptr, value, &size);
    return value;
}

// What the window should list, read here from the same registry in its order:
// each product with a switch key, ticked when the switch is "1".
std::vector<std::pair<std::wstring, bool>> expectedItems() {
    std::vector<std::pair<std::wstring, bool>> items;
    HKEY base;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kBase.c_str(), 0, KEY_READ, &base) != ERROR_SUCCESS) return items;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(base, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY product;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, switchKey(name).c_str(), 0, KEY_READ, &product) != ERROR_SUCCESS) continue;
        RegCloseKey(product);
        items.emplace_back(name, switchOf(name) == L"1");
    }
    RegCloseKey(base);
    return items;
}

bool ticked(HWND list, int index) {
    return (SendMessageW(list, LVM_GETITEMSTATE, WPARAM(index), LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void key(HWND window, WPARAM virtualKey) {
    PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
    PostMessageW(window, WM_KEYUP, virtualKey, 0xC0000001);
}

// Space on the item at `index`, reached with Home and Down as a user would.
void toggle(HWND list, int index) {
    key(list, VK_HOME);
    for (int i = 0; i < index; ++i) key(list, VK_DOWN);
    key(list, VK_SPACE);
}

class StillroomUpdateSettings : public ::testing::Test {
protected:
    void SetUp() override {
        setSwitch(kOff, L"0");
        setSwitch(kOn, L"1");
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, (kBase + L"\\" + kNone).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        RegCloseKey(key);
    }
    void TearDown() override {
        for (const std::wstring& product : {kOff, kOn, kNone})
            RegDeleteTreeW(HKEY_CURRENT_USER, (kBase + L"\\" + product).c_str());
    }
    HWND openSettings(const Stillroom& program) {
        program.Post(cmUpdateSettings);
        return vel::test::waitForDialog(
            [](HWND w) { return vel::test::windowText(w) == "Auto Update Check Settings"; }, 60000,
            program.ProcessId());
    }
};

TEST_F(StillroomUpdateSettings, ListsTheStoredTicksAndTheKeyboardUnticksConfirmsAndCancels) {
    Stillroom program;
    ASSERT_TRUE(program.Started());
    const auto expected = expectedItems();
    int onIndex = -1;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i].first == kOn) onIndex = int(i);
    ASSERT_GE(onIndex, 0);

    HWND window = openSettings(program);
    ASSERT_NE(window, nullptr);
    HWND list = GetDlgItem(window, IDC_UPDATE_LIST);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), LRESULT(expected.size())) << "the product without a switch is not listed";
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ticked(list, int(i)), expected[i].second) << i;

    // Tab moves from the list to OK.
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    const auto focused = [thread] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
    };
    key(list, VK_TAB);
    EXPECT_TRUE(waitFor("Tab to reach OK", [&] { return focused() == GetDlgItem(window, IDOK); }));

    // Space on the switched-on product, then Enter.
    toggle(list, onIndex);
    ASSERT_TRUE(waitFor("the tick to go", [&] { return !ticked(list, onIndex); }));
    key(list, VK_RETURN);
    ASSERT_TRUE(waitFor("Enter to close the window", [&] { return !IsWindow(window); }));
    EXPECT_EQ(switchOf(kOn), L"0");
    EXPECT_EQ(switchOf(kOff), L"0");

    // Esc closes it again, writing nothing: the tick put back stays unsaved.
    window = openSettings(program);
    ASSERT_NE(window, nullptr);
    list = GetDlgItem(window, IDC_UPDATE_LIST);
    EXPECT_FALSE(ticked(list, onIndex)) << "the window shows what was saved";
    toggle(list, onIndex);
    ASSERT_TRUE(waitFor("the tick to come back", [&] { return ticked(list, onIndex); }));
    key(list, VK_ESCAPE);
    ASSERT_TRUE(waitFor("Esc to close the window", [&] { return !IsWindow(window); }));
    EXPECT_EQ(switchOf(kOn), L"0");
}

}  // namespace
