// The Open... and Save... commands on Wine's common file dialogs: the test
// finds each dialog, types a name and presses OK, and answers every box.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dialog_hooks.h"
#include "filter_context.h"
#include "message_box_responder.h"
#include "preset_commands.h"
#include "preset_file.h"
#include "settings_folders.h"

namespace vel::test {
namespace {

// User reads and types names through this item and tells a message box from the file dialog by its
// absence.
constexpr int kFileNameBox = 0x47C;

// Each hook call in order: "set i v", "refresh" or "repaint".
std::vector<std::string> gCalls;

// Plays the user at the file dialog titled `title`: reads the name it
// offers, types `name` (nothing typed when empty) and presses OK, or
// cancels; then waits for the one box that may follow and presses OK.
class User {
public:
    // The thread starts at construction, so a User must exist before the command that blocks in
    // the modal dialog runs.
    User(const char* title, std::string name, bool cancel = false)
        : thread_([this, title, name, cancel] {
              HWND dialog = waitForDialog([title](HWND w) { return windowText(w) == title; }, 10000);
              // After 10 s with no dialog, the thread ends and every string stays empty.
              if (!dialog) return;
              char offered[MAX_PATH] = {};
              GetDlgItemTextA(dialog, kFileNameBox, offered, sizeof offered);
              offeredName = offered;
              if (cancel) {
                  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                  return;
              }
              // An empty name accepts the offered one, as the second step of the round-trip test
              // does.
              if (!name.empty()) SetDlgItemTextA(dialog, kFileNameBox, name.c_str());
              PostMessageA(dialog, WM_COMMAND, IDOK, 0);
              // Waits 3 s for a window other than the dialog that has item 0xFFFF and no name box;
              // when none comes, boxCaption stays empty, which tests expect as "".
              HWND box = waitForDialog(
                  [dialog](HWND w) { return w != dialog && GetDlgItem(w, 0xFFFF) && !GetDlgItem(w, kFileNameBox); },
                  3000);
              if (!box) return;
              boxCaption = windowText(box);
              boxText = windowText(GetDlgItem(box, 0xFFFF));
              PostMessageA(box, WM_COMMAND, IDOK, 0);
          }) {}
    // Joining here keeps the thread from outliving the locals it captured.
    ~User() { finish(); }
    void finish() {
        if (thread_.joinable()) thread_.join();
    }
    // Written by the thread; read only after finish() has joined it.
    std::string offeredName, boxCaption, boxText;

private:
    std::thread thread_;
};

// The whole file as bytes; empty when it cannot be opened.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PresetCommands : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "velutine-presets";
        CreateDirectoryA(folder.c_str(), nullptr);
        std::memset(gContext.persistentData, 0, sizeof gContext.persistentData);
        std::strcpy(presetsFolderIn(gContext.persistentData), folder.c_str());
        // Clears the remembered file name, so the open dialog offers only what this test saved.
        presetFileName()[0] = 0;
        gContext.dialogWindow = nullptr;
        gCalls.clear();
        PresetDialogHooks& hooks = presetDialogHooks();
        hooks.setControlValue = [](std::int32_t i, std::int32_t v) {
            gCalls.push_back("set " + std::to_string(i) + " " + std::to_string(v));
        };
        hooks.refreshPreview = [] { gCalls.push_back("refresh"); };
        hooks.repaintDialog = [] { gCalls.push_back("repaint"); };
    }
    void TearDown() override {
        presetDialogHooks() = defaultPresetDialogHooks();
        // Only favourite.prs is removed; RemoveDirectoryA fails if other files remain.
        DeleteFileA((folder + "\\favourite.prs").c_str());
        RemoveDirectoryA(folder.c_str());
    }
    std::string folder;
};

TEST_F(PresetCommands, SavedSettingsComeBackThroughTheOpenDialog) {
    const std::int32_t settings[] = {321, 45, 8, 1};
    // Fills the four control values the filter will write.
    std::memcpy(gContext.ctl, settings, sizeof settings);

    // A bare name: saved in the presets folder with the default extension.
    User saving("Save Preset / Settings File", "favourite");
    // Saving changes no control; its only hook call is repaint.
    EXPECT_EQ(savePreset(), 0);
    // Joined before the box fields are read.
    saving.finish();
    const std::string path = folder + "\\favourite.prs";
    EXPECT_EQ(fileBytes(path), writePresetBytes({321, 45, 8, 1}));
    EXPECT_EQ(saving.boxCaption, "");
    EXPECT_EQ(gCalls, std::vector<std::string>{"repaint"});

    // The open dialog offers the path saved last; OK as it stands.
    gCalls.clear();
    User opening("Open Preset / Settings File", "");
    EXPECT_EQ(loadPreset(), 0);
    opening.finish();
    EXPECT_EQ(opening.offeredName, "favourite.prs");  // in the folder of the path saved last
    EXPECT_EQ(opening.boxCaption, "");
    // Loading sets all four controls in order, then refreshes the preview and repaints.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"set 0 321", "set 1 45", "set 2 8", "set 3 1", "refresh",
                                                 "repaint"}));
}

// Every case returns 0 and only repaints; the missing file also shows one box that User answers.
TEST_F(PresetCommands, CancelOrAMissingFileChangesNoControl) {
    struct Case {
        const char* name;
        std::function<int()> command;
        const char* title;
        std::string typed;
        bool cancel;
        const char* boxCaption;
        const char* boxText;
    };
    // The missing-file case types a full path into a folder that holds no such file.
    const Case cases[] = {
        {"open cancelled", loadPreset, "Open Preset / Settings File", "", true, "", ""},
        {"save cancelled", savePreset, "Save Preset / Settings File", "", true, "", ""},
        {"missing file", loadPreset, "Open Preset / Settings File", folder + "\\absent.prs", false,
         "Hmmmm...", "I couldn't find that file.  Are you sure it exists?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        User user(c.title, c.typed, c.cancel);
        EXPECT_EQ(c.command(), 0);
        user.finish();
        EXPECT_EQ(user.boxCaption, c.boxCaption);
        EXPECT_EQ(user.boxText, c.boxText);
        EXPECT_EQ(gCalls, std::vector<std::string>{"repaint"});
    }
}

}  // namespace
}  // namespace vel::test
