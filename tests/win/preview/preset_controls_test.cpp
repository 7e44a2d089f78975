// Preset files through the dialog's Open... and Save... buttons and the
// system's file dialogs, driven as a user drives them.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "control_operations.h"
#include "preset_file.h"
#include "preset_messages.h"
#include "preview_fixture.h"

namespace vel::test {
namespace {

// Ids of the dialog's Open... and Save... buttons, passed to control().
constexpr int kOpen = 40, kSave = 41;

// The temp path ends in a backslash, so name is appended directly.
std::string tempPath(const char* name) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

// Counts the bytes read; 0 when the file cannot be opened.
std::size_t fileSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return file ? std::size_t(std::distance(std::istreambuf_iterator<char>(file), {})) : 0;
}

class PresetControls : public PreviewDialogTest {
protected:
    // Presses the button and answers the file dialog it opens with `path`;
    // false when no file dialog came.
    bool pickFile(int button, const char* caption, const std::string& path) {
        // Posted rather than sent, so this thread can go on to find the file dialog while the
        // click is handled.
        PostMessageA(control(button), BM_CLICK, 0, 0);
        HWND files = waitForDialog([&](HWND w) { return windowText(w) == caption; }, 10000);
        if (!files) return false;
        // The name box of the system's dialog: a combo box (1148) or an edit box (1152).
        HWND name = GetDlgItem(files, 1148) ? GetDlgItem(files, 1148) : GetDlgItem(files, 1152);
        SetWindowTextA(name, path.c_str());
        PostMessageA(files, WM_COMMAND, IDOK, 0);
        // The result is true only if the file dialog closed; settle() runs before returning in
        // either case.
        const bool closed = waitFor("the file dialog to close", [&] { return !IsWindow(files); });
        settle();
        return closed;
    }

    void setValues(int radius, int opacity, int style, int luminosity) {
        // Runs on the dialog thread, setting controls 0 to 3 in order.
        onDialogThread([=] {
            setControlValue(0, radius);
            setControlValue(1, opacity);
            setControlValue(2, style);
            setControlValue(3, luminosity);
        });
    }
};

TEST_F(PresetControls, SavedSettingsComeBackThroughOpen) {
    const std::string path = tempPath("preview-round-trip.prs");
    // Removes a file left by an earlier run, so the size check reads this save.
    std::remove(path.c_str());
    ASSERT_TRUE(openOn(coffeePhoto(1)));
    setValues(77, 55, 8, 1);
    ASSERT_TRUE(pickFile(kSave, preset_text::kSaveTitle, path));
    EXPECT_EQ(fileSize(path), kPresetFileSize);

    // Values unlike the saved ones, so the open must restore each.
    setValues(5, 10, 0, 0);
    // The preview must run again after the open, so the count is taken first.
    const int runs = previewRuns();
    ASSERT_TRUE(pickFile(kOpen, preset_text::kOpenTitle, path));
    EXPECT_EQ(value(0), 77);
    EXPECT_EQ(value(1), 55);
    EXPECT_EQ(value(2), 8);
    EXPECT_EQ(value(3), 1);
    EXPECT_EQ(windowText(editOf(0)), "77");
    EXPECT_GT(previewRuns(), runs);
    std::remove(path.c_str());
}

TEST_F(PresetControls, OpenedValuesMeetTheControlsRanges) {
    const std::string path = tempPath("preview-out-of-range.prs");
    {
        // Out-of-range values: the test expects 5000 to become 1000, -3 to become 0, and 2 to
        // stay.
        const std::vector<std::uint8_t> bytes = writePresetBytes({5000, -3, 2, 0});
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ASSERT_TRUE(openOn(coffeePhoto(1)));
    ASSERT_TRUE(pickFile(kOpen, preset_text::kOpenTitle, path));
    EXPECT_EQ(value(0), 1000);
    EXPECT_EQ(value(1), 0);
    EXPECT_EQ(value(2), 2);
    EXPECT_EQ(windowText(editOf(0)), "1000");
    EXPECT_EQ(windowText(editOf(1)), "0");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace vel::test
