// The editor's dialogs, opened for real under Wine and driven through their
// controls from a second thread while the dialog's own loop runs.
#include "cv_about_box.h"
#include "cv_resize.h"
#include "dialog_ids.h"
#include "message_box_responder.h"
#include "progress_form.h"
#include "tbitmap32.h"
#include "update_form.h"
#include "waiting.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring textOf(HWND window) {
    wchar_t text[256] = {};
    // Text longer than 255 characters is cut off.
    GetWindowTextW(window, text, 256);
    return text;
}

// Types into an edit as the keyboard would, after selecting its text.
void typeInto(HWND edit, const std::wstring& keys) {
    // Selecting everything first makes the first typed character replace the old text. lParam 1 is
    // the key's repeat count.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t key : keys) SendMessageW(edit, WM_CHAR, key, 1);
}

struct ResizeRun {
    int result, width, height;
    std::vector<std::wstring> seen;  // edit texts read by the driver, in order
};

// Opens the resize dialog for a w x h image and lets `drive` work its
// controls from another thread (no assertions there: the driver only
// records what it read).
ResizeRun runResize(int w, int h, const std::function<void(HWND, std::vector<std::wstring>&)>& drive) {
    ResizeRun run{};
    // The driver runs while the modal loop blocks this thread. If no window titled "Resize Image"
    // appears within the wait, it returns without touching anything.
    std::thread driver([&] {
        HWND dialog = vel::test::waitForDialog([](HWND d) { return textOf(d) == L"Resize Image"; }, 10000);
        if (!dialog) return;
        drive(dialog, run.seen);
        // Posted rather than sent, so the driver does not wait on the dialog that is closing.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);  // in case the script left it open
    });
    TCVResize dialog(nullptr);
    dialog.ShowModalWithXY(w, h);
    // Joined before the results are read, so `seen` is no longer being written.
    driver.join();
    run.result = dialog.Result();
    run.width = dialog.Width();
    run.height = dialog.Height();
    return run;
}

void record(HWND dialog, std::vector<std::wstring>& seen) {
    // Records the two edits as "W x H".
    seen.push_back(textOf(GetDlgItem(dialog, IDC_RESIZE_WIDTH)) + L" x " + textOf(GetDlgItem(dialog, IDC_RESIZE_HEIGHT)));
}

TEST(CVResize, ProportionsThenSquare) {
    const ResizeRun run = runResize(400, 300, [](HWND d, std::vector<std::wstring>& seen) {
        record(d, seen);
        typeInto(GetDlgItem(d, IDC_RESIZE_WIDTH), L"200");
        record(d, seen);
        SendMessageW(GetDlgItem(d, IDC_RESIZE_SQUARE), BM_CLICK, 0, 0);
        record(d, seen);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    // A width of 200 at 400 x 300 derives a height of 150 (200 × 300 / 400); Square then sets both
    // sides to 150.
    EXPECT_EQ(run.seen, (std::vector<std::wstring>{L"400 x 300", L"200 x 150", L"150 x 150"}));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.width, 150);
    EXPECT_EQ(run.height, 150);
}

TEST(CVResize, TypedSidesAreHeldToOneTo32000AndLettersAreDropped) {
    const ResizeRun run = runResize(400, 300, [](HWND d, std::vector<std::wstring>& seen) {
        typeInto(GetDlgItem(d, IDC_RESIZE_WIDTH), L"0");
        record(d, seen);
        typeInto(GetDlgItem(d, IDC_RESIZE_WIDTH), L"50000");
        record(d, seen);
        HWND height = GetDlgItem(d, IDC_RESIZE_HEIGHT);
        // With the caret at the start, letters, minus, dot and space are typed, and the height
        // stays at 24000.
        SendMessageW(height, EM_SETSEL, 0, 0);  // caret at the start
        for (wchar_t key : std::wstring(L"ab-. ")) SendMessageW(height, WM_CHAR, key, 1);
        record(d, seen);
        SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    // A width of 0 is raised to 1 and the derived height becomes 1. A width of 50000 is cut to
    // 32000, which derives 24000 (32000 × 300 / 400).
    EXPECT_EQ(run.seen, (std::vector<std::wstring>{L"1 x 1", L"32000 x 24000", L"32000 x 24000"}));
    EXPECT_EQ(run.result, 0);
}

TEST(CVResize, DerivedSideIsShownUnclampedAndOkClampsIt) {
    const ResizeRun run = runResize(100, 1000, [](HWND d, std::vector<std::wstring>& seen) {
        typeInto(GetDlgItem(d, IDC_RESIZE_WIDTH), L"32000");
        record(d, seen);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    // From 100 x 1000, a width of 32000 derives 320000, shown as is; OK then stores 32000 for the
    // height.
    EXPECT_EQ(run.seen, (std::vector<std::wstring>{L"32000 x 320000"}));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.width, 32000);
    EXPECT_EQ(run.height, 32000);
}

TEST(CVResize, FreeResizeLetsTheSidesGoTheirOwnWay) {
    const ResizeRun run = runResize(400, 300, [](HWND d, std::vector<std::wstring>& seen) {
        SendMessageW(GetDlgItem(d, IDC_RESIZE_FREE), BM_CLICK, 0, 0);
        typeInto(GetDlgItem(d, IDC_RESIZE_WIDTH), L"640");
        typeInto(GetDlgItem(d, IDC_RESIZE_HEIGHT), L"77");
        record(d, seen);
        SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(run.seen, (std::vector<std::wstring>{L"640 x 77"}));
    EXPECT_EQ(run.width, 640);
    EXPECT_EQ(run.height, 77);
}

// Product keys under the current user's maker key, made for the test and removed after it.
class UpdateSettings : public ::testing::Test {
protected:
    // All three test products are created under this key of HKEY_CURRENT_USER.
    const std::wstring base = L"SOFTWARE\\corvanthelmist\\";
    const std::wstring off = L"EditorTest Switched Off", on = L"EditorTest Switched On", none = L"EditorTest No Switch";

    void SetUp() override {
        // `off` and `on` each get a switch value; `none` gets only an install path and no switch
        // subkey.
        setSwitch(off, L"0");
        setSwitch(on, L"1");
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, (base + none).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
        // 10 bytes: four wide characters plus the terminator.
        RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"C:\\x"), 10);
        RegCloseKey(key);
    }
    void TearDown() override {
        // Each product key is deleted with its whole subtree, so no test key remains after the
        // test.
        for (const std::wstring& product : {off, on, none}) RegDeleteTreeW(HKEY_CURRENT_USER, (base + product).c_str());
    }
    void setSwitch(const std::wstring& product, const wchar_t* value) {
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, (base + product + L"\\WinSparkle").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                        &key, nullptr);
        // 4 bytes: one wide character plus the terminator.
        RegSetValueExW(key, L"CheckForUpdates", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), 4);
        RegCloseKey(key);
    }
    std::wstring switchOf(const std::wstring& product) {
        wchar_t value[16] = {};
        // The size is given in bytes. If the read fails, the zeroed buffer returns an empty
        // string.
        DWORD size = sizeof value;
        RegGetValueW(HKEY_CURRENT_USER, (base + product + L"\\WinSparkle").c_str(), L"CheckForUpdates", RRF_RT_REG_SZ,
                     nullptr, value, &size);
        return value;
    }
    // The list's items (of this test's products) and their ticks.
    static std::map<std::wstring, bool> listed(HWND list) {
        std::map<std::wstring, bool> items;
        const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t name[256] = {};
            ListView_GetItemText(list, i, 0, name, 256);
            // Only names starting with "EditorTest" are kept, so other products under the user's
            // key do not affect the comparison.
            if (wcsncmp(name, L"EditorTest", 10) == 0) items[name] = ListView_GetCheckState(list, i) != 0;
        }
        return items;
    }
};

TEST_F(UpdateSettings, ListsProductsWithASwitchAndWritesTheTicksBack) {
    TUpdateForm form(nullptr);
    form.Populate();
    form.Show();
    // `none` is absent from the list because it has no switch.
    EXPECT_EQ(listed(form.CheckListBox()), (std::map<std::wstring, bool>{{off, false}, {on, true}}));

    HWND list = form.CheckListBox();
    for (int i = 0, n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
        wchar_t name[256] = {};
        ListView_GetItemText(list, i, 0, name, 256);
        // Clears the tick on the `on` product only; the comparison converts `on` to a std::wstring
        // against the name buffer.
        if (name == on) ListView_SetCheckState(list, i, FALSE);
    }
    SendMessageW(form.Handle(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(form.Handle(), nullptr) << "OK closes the window";
    EXPECT_EQ(switchOf(on), L"0");
    EXPECT_EQ(switchOf(off), L"0");
    HKEY created;
    // The product without a switch still has no switch subkey after saving.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (base + none + L"\\WinSparkle").c_str(), 0, KEY_READ, &created),
              ERROR_SUCCESS)
        << "saving creates no switch";
}

TEST(CVAboutBox, ShowsTheProductAndClosesOnEnter) {
    TCVAboutBox box(nullptr, L"About Stillroom", EditorAboutText());
    EXPECT_EQ(textOf(box.Handle()), L"About Stillroom");
    // rfind with position 0 returning 0 means the label text starts with this prefix.
    EXPECT_EQ(textOf(box.Label()).rfind(L"corvanthelmist Stillroom, Version 1.11\r\n\r\n", 0), 0u);
    EXPECT_FALSE(GetWindowLongPtrW(box.Handle(), GWL_STYLE) & WS_BORDER) << "no title bar";
    std::thread driver([&] {
        // Waits until the box is visible, then posts Enter so the driver never blocks on the modal
        // loop.
        EXPECT_TRUE(vel::test::waitFor("the box to show", [&] { return IsWindowVisible(box.Handle()) != FALSE; }));
        PostMessageW(box.Handle(), WM_KEYDOWN, VK_RETURN, 0);
    });
    box.ShowModal();  // returns only once the box was closed
    driver.join();
    EXPECT_FALSE(IsWindowVisible(box.Handle()));
}

TEST(ProgressForm, SetProgressMovesTheBarWithinItsRange) {
    TProgressForm progress;
    progress.SetText(L"Applying Filter Velutine 2...");
    progress.Show();
    progress.SetProgress(30, 120);
    EXPECT_EQ(SendMessageW(progress.ProgressBar(), PBM_GETPOS, 0, 0), 30);
    // PBM_GETRANGE with FALSE returns the range's upper limit, 120.
    EXPECT_EQ(SendMessageW(progress.ProgressBar(), PBM_GETRANGE, FALSE, 0), 120);
    RECT label;
    GetWindowRect(progress.lblProgress(), &label);
    EXPECT_EQ(label.right - label.left, 246);
    progress.Hide();
    EXPECT_FALSE(progress.Visible());
}

TEST(Bitmap32Windows, ClipboardKeepsColourAndAlpha) {
    TBitmap32 original;
    original.SetSize(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) *original.PixelPtr(x, y) = static_cast<std::uint32_t>(0x40 + 0x30 * y) << 24 | (x * 50) << 16 | y * 90;
    ASSERT_TRUE(original.CopyToClipboard(nullptr));
    TBitmap32 pasted;
    ASSERT_TRUE(pasted.AssignFromClipboard());
    // Compared as pshost::Bitmap32 base objects.
    EXPECT_EQ(static_cast<const pshost::Bitmap32&>(pasted), static_cast<const pshost::Bitmap32&>(original));
}

}  // namespace
