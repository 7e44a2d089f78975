// The main window as the running program builds it, in this process (Wine
// lets no process read another's menus): both builds of the filter in one
// plug-in folder give one item each in Filters and Help, the toolbar's
// buttons are greyed exactly when the menu's items are, and a move to a
// monitor of another DPI redraws the toolbar for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "main_commands.h"
#include "main_form.h"
#include "registry_fixture.h"

namespace {

std::vector<std::wstring> captionsAfter(HMENU menu, int fixed) {
    std::vector<std::wstring> captions;
    for (int i = fixed; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        captions.push_back(text);
    }
    return captions;
}

void holdCtrl(bool held) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = held ? 0x80 : 0;
    SetKeyboardState(keys);
}

// What an installer leaves when it finds no 64-bit host: both modules in
// the 32-bit editor's folder, recorded under the maker's key.
class BothBuildsInstalled {
  public:
    BothBuildsInstalled() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("both-builds-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(folder_);
        std::filesystem::copy_file(VEL_FILTER_MODULE, folder_ / "cv-velutine2.8bf");
        std::filesystem::copy_file(VEL_FILTER_MODULE64, folder_ / "cv-velutine2_64bit.8bf");
        const std::wstring path = folder_.wstring();
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr) == ERROR_SUCCESS) {
            RegSetValueExW(key, L"InstallPath", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
    }
    ~BothBuildsInstalled() {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

  private:
    static constexpr const wchar_t* kKey = L"SOFTWARE\\corvanthelmist\\Stillroom Both Builds Test";
    std::filesystem::path folder_;
};

TEST(MainWindowState, BothBuildsOfTheFilterInOneFolderGiveOneFilterItemAndOneAboutItem) {
    ASSERT_TRUE(std::filesystem::exists(VEL_FILTER_MODULE64))
        << "the 64-bit tree's module is needed: make build-win64";
    BothBuildsInstalled installed;
    holdCtrl(false);
    TMainForm form(GetModuleHandleW(nullptr), L"");
    form.BuildFilterMenus();
    HMENU bar = GetMenu(form.Handle());
    const struct {
        const char* menu;
        HMENU handle;
        int fixed;
        std::wstring item;
    } menus[] = {
        {"Filters", GetSubMenu(bar, 4), 2, L"Velutine 2..."},
        {"Help", GetSubMenu(bar, 5), 5, L"About Velutine 2..."},
        {"Filters pop-up", form.Menus().filtersPopup, 3, L"Velutine 2..."},
        {"Help pop-up", form.Menus().helpPopup, 6, L"About Velutine 2..."},
    };
    for (const auto& m : menus)
        EXPECT_EQ(captionsAfter(m.handle, m.fixed), std::vector<std::wstring>{m.item}) << m.menu;
}

TEST(MainWindowState, ToolbarButtonsFollowTheMenuThroughOpenAFilterRunUndoAndRedo) {
    vel::test::PluginFolders registry;
    holdCtrl(true);  // lists the other vendor's filter, which changes nothing and shows no dialog
    TMainForm form(GetModuleHandleW(nullptr), L"");
    form.BuildFilterMenus();
    holdCtrl(false);
    ShowWindow(form.Handle(), SW_SHOW);
    HMENU bar = GetMenu(form.Handle());
    HMENU filters = GetSubMenu(bar, 4);
    UINT doNothing = 0;
    for (int i = 0; i < GetMenuItemCount(filters); ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(filters, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        if (std::wstring(text) == L"Other Filter") doNothing = GetMenuItemID(filters, i);
    }
    ASSERT_NE(doNothing, 0u);

    auto menuEnabled = [&](UINT command) {
        return !(GetMenuState(bar, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    };
    auto send = [&](UINT command) { SendMessageW(form.Handle(), WM_COMMAND, command, 0); };
    const std::string photo = VEL_TESTDATA_DIR "/chelsea.png";
    const struct {
        const char* step;
        std::function<void()> act;
        bool undo, redo;
    } steps[] = {
        {"started", [] {}, false, false},
        {"photo opened", [&] { form.OpenFile(std::wstring(photo.begin(), photo.end())); }, false,
         false},
        {"filter run", [&] { send(doNothing); }, true, false},
        {"undone", [&] { send(cmUndo); }, false, true},
        {"redone", [&] { send(cmRedo); }, true, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(menuEnabled(cmUndo), s.undo);
        EXPECT_EQ(menuEnabled(cmRedo), s.redo);
        for (UINT command : {cmUndo, cmRedo, cmSaveAs})
            EXPECT_EQ(form.Pager().ButtonEnabled(command), menuEnabled(command))
                << "command " << command;
    }
    ASSERT_NE(form.ActiveChild(), nullptr);
    EXPECT_EQ(form.ActiveChild()->UndoUnit().CanUndo(), true);
}

// Property lists hold their names in the ANSI code page (the test prefix's
// is 1252, where byte 0xE9 is e acute).
TEST(MainWindowState, AFilterNamedInTheAnsiCodePageKeepsItsAccentsInTheMenus) {
    vel::test::PluginFolders registry;
    holdCtrl(false);
    TMainForm form(GetModuleHandleW(nullptr), L"");
    form.BuildFilterMenus();
    ASSERT_EQ(GetACP(), 1252u) << "the names below are written for code page 1252";
    HMENU bar = GetMenu(form.Handle());
    const std::vector<std::wstring> filters = captionsAfter(GetSubMenu(bar, 4), 2);
    const std::vector<std::wstring> abouts = captionsAfter(GetSubMenu(bar, 5), 5);
    EXPECT_EQ(std::count(filters.begin(), filters.end(), L"Flou \u00E9l\u00E9gant"), 1);
    EXPECT_EQ(std::count(abouts.begin(), abouts.end(), L"About Flou \u00E9l\u00E9gant"), 1);
}

// The program's manifest (linked into this test as into the program) makes
// it aware of each monitor's DPI, so the system never stretches it.
TEST(MainWindowState, TheManifestMakesTheProgramAwareOfEachMonitorsDpi) {
    using GetContext = HANDLE(WINAPI*)();
    using GetAwareness = int(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto threadContext = reinterpret_cast<GetContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    const auto awarenessOf = reinterpret_cast<GetAwareness>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(threadContext && awarenessOf);
    constexpr int kPerMonitorAware = 2;  // DPI_AWARENESS_PER_MONITOR_AWARE
    EXPECT_EQ(awarenessOf(threadContext()), kPerMonitorAware);
}

// What Windows sends a window aware of each monitor's DPI when it is moved
// to a monitor of another DPI.
TEST(MainWindowState, AMoveToAMonitorOfAnotherDpiSizesTheToolbarAndTheFrameForIt) {
    holdCtrl(false);
    TMainForm form(GetModuleHandleW(nullptr), L"");
    ShowWindow(form.Handle(), SW_SHOWNORMAL);
    // A frame of 150 % is at least 1140 pixels wide, more than some test
    // displays hold: the frame is checked where it fits any of them.
    const RECT keep{};
    const struct {
        const char* step;
        UINT dpi;
        bool collapse;  // Tab before the move
        int pagerHeight;
        RECT frame;  // suggested and taken; empty: not checked
    } steps[] = {
        {"200 %", 192, false, 244, keep},
        {"back at 100 %", 96, false, 122, {30, 40, 830, 640}},
        {"collapsed at 150 %", 144, true, 36, keep},
        {"collapsed, back at 100 %", 96, false, 24, {0, 0, 900, 700}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.collapse) SendMessageW(form.Handle(), WM_COMMAND, cmCollapse, 0);
        RECT suggested = s.frame;
        if (IsRectEmpty(&s.frame)) GetWindowRect(form.Handle(), &suggested);
        SendMessageW(form.Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(s.dpi, s.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(form.Pager().Height(), s.pagerHeight);
        RECT pager{};
        GetWindowRect(form.Pager().Handle(), &pager);
        EXPECT_EQ(pager.bottom - pager.top, s.pagerHeight);
        if (IsRectEmpty(&s.frame)) continue;
        RECT frame{};
        GetWindowRect(form.Handle(), &frame);
        EXPECT_EQ(frame.left, s.frame.left);
        EXPECT_EQ(frame.top, s.frame.top);
        EXPECT_EQ(frame.right - frame.left, s.frame.right - s.frame.left);
        EXPECT_EQ(frame.bottom - frame.top, s.frame.bottom - s.frame.top);
    }
}

}  // namespace
