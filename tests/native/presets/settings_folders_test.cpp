// The first set-up's folder rules by version class and build.
#include <gtest/gtest.h>

#include "settings_folders.h"

namespace vel {
namespace {

// Versions below 7 keep presets in "Presets" beside the plug-in folder, the same for both builds.
// Versions from 7 up, and 0, use the common data folder under each build's names, which include
// "64-bit" for the 64-bit build. The update check needs 8 or above, or 0.
TEST(SettingsFolders, VersionClassDecidesThePresetsFolderAndTheUpdateCheck) {
    struct Case {
        std::int32_t version;
        const char* presets32;
        const char* presets64;
        bool updateCheck;
    };
    // The plug-in folder passed below ends in a backslash, so "Presets" is appended directly.
    const char* beside = "D:\\Filters\\Presets";
    const char* common32 = "C:\\ProgramData\\corvanthelmist\\Velutine 2\\Presets";
    const char* common64 = "C:\\ProgramData\\corvanthelmist\\Velutine 2 64-bit\\Presets";
    const Case cases[] = {
        {1, beside, beside, false},       // Win32s
        {4, beside, beside, false},       // Windows 98
        {6, beside, beside, false},       // Me
        {7, common32, common64, false},   // NT 4
        {8, common32, common64, true},    // 2000
        {9, common32, common64, true},    // XP
        {13, common32, common64, true},   // 8 and later
        {0, common32, common64, true},    // not classed: the modern paths
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(presetsFolderFor(c.version, kSettingsNames32, "D:\\Filters\\", "C:\\ProgramData"),
                  c.presets32);
        EXPECT_EQ(presetsFolderFor(c.version, kSettingsNames64, "D:\\Filters\\", "C:\\ProgramData"),
                  c.presets64);
        EXPECT_EQ(updateCheckSupported(c.version), c.updateCheck);
    }
}

// Only a drive letter followed by a backslash, or a UNC prefix, yields a library path.
// Rooted-without-drive, relative, bare-drive and empty folders all give an empty path, so nothing
// is looked up against the current drive or directory.
TEST(SettingsFolders, TheUpdateLibraryIsOnlyLookedForInAnAbsoluteFolder) {
    struct Case {
        const char* installFolder;
        const char* library;
    };
    const Case cases[] = {
        {"C:\\Program Files\\corvanthelmist", "C:\\Program Files\\corvanthelmist\\WinSparkle.dll"},
        {"\\\\server\\share\\velutine", "\\\\server\\share\\velutine\\WinSparkle.dll"},
        {"", ""},  // a missing registry value: never "\WinSparkle.dll" on the current drive
        {"\\corvanthelmist", ""},
        {"corvanthelmist", ""},
        {"C:", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installFolder);
        EXPECT_EQ(updateLibraryPath(c.installFolder), c.library);
    }
}

}  // namespace
}  // namespace vel
