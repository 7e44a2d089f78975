// Opens the preset Open dialog on a presets folder holding one preset,
// waits while the test script takes its screenshot, then loads the preset
// through the dialog. Usage: open_dialog_probe.exe READY_FILE DONE_FILE
// Exit 0 when the dialog started in the presets folder with the preset
// file filter and the chosen preset reached the controls.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dialog_hooks.h"
#include "filter_context.h"
#include "message_box_responder.h"
#include "shot_handshake.h"
#include "preset_commands.h"
#include "preset_file.h"
#include "settings_folders.h"

namespace {

// Ids of the two combo boxes whose selected text the probe reports.
constexpr int kFileTypeList = 0x470;
constexpr int kFolderList = 0x471;
// Values the filter passed to setControlValue for controls 0 to 3; -1 means never set.
std::int32_t gLoaded[4] = {-1, -1, -1, -1};

// CB_GETCURSEL returns -1 when nothing is selected, which leaves the text empty.
std::string comboText(HWND combo) {
    char text[256] = {};
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index >= 0) SendMessageA(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit 2 for a wrong argument count, apart from the failure code 1.
    if (argc != 3) return 2;
    const char* readyFile = argv[1];
    const char* doneFile = argv[2];

    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA returns a path ending in a backslash, so the folder name is appended directly.
    const std::string folder = std::string(temp) + "Velutine Presets";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string preset = folder + "\\Soft Glow.prs";
    const auto bytes = vel::writePresetBytes({120, 70, 3, 1});
    if (FILE* f = std::fopen(preset.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The dialog is expected to open in this folder.
    std::strcpy(vel::presetsFolderIn(vel::gContext.persistentData), folder.c_str());
    vel::presetDialogHooks().setControlValue = [](std::int32_t i, std::int32_t v) {
        if (i >= 0 && i < 4) gLoaded[i] = v;
    };

    std::string fileType, folderShown;
    // loadPreset blocks this thread in the modal dialog, so a second thread plays the user.
    std::thread user([&] {
        HWND dialog = vel::test::waitForDialog(
            [](HWND w) { return vel::test::windowText(w) == "Open Preset / Settings File"; }, 15000);
        // Without a dialog, fileType and folderShown stay empty and the probe exits 1.
        if (!dialog) return;
        fileType = comboText(GetDlgItem(dialog, kFileTypeList));
        folderShown = comboText(GetDlgItem(dialog, kFolderList));
        // Sets item 0x47C to the preset's file name before the screenshot is taken.
        SetDlgItemTextA(dialog, 0x47C, "Soft Glow.prs");
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The redraw and pause let the typed name appear in the screenshot.
        Sleep(300);
        // An empty ready file tells the script to take its screenshot.
        if (FILE* f = std::fopen(readyFile, "w")) std::fclose(f);
        vel::test::waitForDone(doneFile, 15000);
        // OK is posted only after the done file appears or the wait ends.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    vel::loadPreset();
    user.join();
    DeleteFileA(preset.c_str());
    RemoveDirectoryA(folder.c_str());

    // Success requires exactly the four values written to the preset file.
    const bool loaded = gLoaded[0] == 120 && gLoaded[1] == 70 && gLoaded[2] == 3 && gLoaded[3] == 1;
    std::printf("file type \"%s\", folder \"%s\", preset %s\n", fileType.c_str(), folderShown.c_str(),
                loaded ? "loaded" : "NOT loaded");
    return fileType == "Presets/Settings Files (*.prs;*.cv)" && folderShown == "Velutine Presets" && loaded
               ? 0
               : 1;
}
