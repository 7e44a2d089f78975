// The first set-up on Wine's registry and shell folders, with the version
// class substituted and a stand-in update library of the test's own in the
// installation folder. Every box is answered by the test.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialog_hooks.h"
#include "filter_context.h"
#include "first_setup.h"
#include "maker.h"
#include "message_box_responder.h"
#include "plugin_globals.h"
#include "settings_folders.h"
#include "update_check.h"

namespace vel::test {
namespace {

#ifdef _WIN64
// Per-build expectations: a 64-bit build expects no update offer and no library calls, and uses
// the 64-bit registry key and presets subfolder; the 32-bit values under #else expect both.
constexpr bool kHasUpdates = false;
constexpr char kKey[] = "Software\\corvanthelmist\\Velutine 2 64-bit";
constexpr char kPresetsBelow[] = "\\corvanthelmist\\Velutine 2 64-bit\\Presets";
#else
constexpr bool kHasUpdates = true;
constexpr char kKey[] = "Software\\corvanthelmist\\Velutine 2";
constexpr char kPresetsBelow[] = "\\corvanthelmist\\Velutine 2\\Presets";
#endif

// Replaces each '/' with '\\', so "C:/x/full" becomes "C:\\x\\full"; kFull and kLacking go through
// it so that the backslash suffixes appended later join cleanly, and so they compare equal to the
// folder the filter stores.
std::string windowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The return value of SHGetFolderPathA is ignored, so on failure the zeroed buffer yields an empty
// string.
std::string commonDataFolder() {
    char folder[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, folder);
    return folder;
}

// What the stand-in library in `folder` has been asked, one call a line.
class StandIn {
public:
    // module_ is initialised in the list before the body runs, so both GetProcAddress lookups see
    // the loaded module.
    explicit StandIn(const std::string& folder)
        : module_(LoadLibraryA((folder + "\\WinSparkle.dll").c_str())) {
        calls_ = reinterpret_cast<const char*(__cdecl*)()>(
            reinterpret_cast<void*>(GetProcAddress(module_, "stand_in_calls")));
        reset_ = reinterpret_cast<void(__cdecl*)()>(
            reinterpret_cast<void*>(GetProcAddress(module_, "stand_in_reset")));
        // Starts each StandIn from an empty record, whatever the library recorded while it was
        // already loaded in this process.
        reset();
    }
    // Drops only the test's reference; the library stays loaded while the filter still holds one.
    ~StandIn() { FreeLibrary(module_); }
    // Copies the record, one call per line, each line ending in '\n'.
    std::string calls() const { return calls_(); }
    void reset() { reset_(); }

private:
    // Held by the test too, so the record outlives the filter's unloading.
    HMODULE module_;
    const char*(__cdecl* calls_)() = nullptr;
    void(__cdecl* reset_)() = nullptr;
};

// Read by the getWindowsVersion hook; setUpAndOffer, or a test directly, sets it before
// runFirstSetup.
std::int32_t gVersion = 0;
// Every argument passed to setHoverForAll, in call order; cleared in SetUp.
std::vector<bool> gHoverSettings;

// Each test starts with a zeroed ParameterBlock installed as gParams, zeroed persistent data, a
// fixed plugin folder, no dialog window and hooks that read or record the globals above; TearDown
// undoes each of these.
class FirstSetup : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry services keep their key in the host's block.
        std::memset(block.get(), 0, sizeof(ParameterBlock));
        // gParams points into block, which the fixture owns; TearDown resets it to nullptr before
        // the fixture and its block are destroyed.
        gParams = block.get();
        std::memset(gContext.persistentData, 0, sizeof gContext.persistentData);
        // The trailing backslash matters: the version-4 case expects "Presets" appended directly,
        // giving "Z:\\hosts\\plug-ins\\Presets".
        std::strcpy(gContext.texts[kTextPluginFolder], "Z:\\hosts\\plug-ins\\");
        gContext.dialogWindow = nullptr;
        gHoverSettings.clear();
        PresetDialogHooks& hooks = presetDialogHooks();
        // Captureless lambdas, so the hooks reach test state only through gVersion and
        // gHoverSettings.
        hooks.getWindowsVersion = [] { return gVersion; };
        hooks.setHoverForAll = [](bool on) { gHoverSettings.push_back(on); };
    }
    void TearDown() override {
        // Shuts the library down first, so a loaded library never carries over into the next test.
        stopUpdateCheck();
        presetDialogHooks() = defaultPresetDialogHooks();
        // Removes the key written by recordInstallFolder; it holds only a value, so RegDeleteKeyA
        // can delete it.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
        gParams = nullptr;
    }
    std::unique_ptr<ParameterBlock> block = std::make_unique<ParameterBlock>();
    // Stores folder as REG_SZ "InstallPath", with size + 1 so that the terminating NUL is written
    // too; a failed ASSERT_EQ returns from this helper only.
    static void recordInstallFolder(const std::string& folder) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       DWORD(folder.size() + 1));
        RegCloseKey(key);
    }
    // Both read the strings the filter keeps inside gContext.persistentData.
    static std::string presetsFolder() { return presetsFolderIn(gContext.persistentData); }
    static std::string installFolder() { return installFolderIn(gContext.persistentData); }

    // The set-up, then the About box's update offer answered with `answer`;
    // every box either caused, in order.
    static std::vector<std::string> setUpAndOffer(std::int32_t version, int answer) {
        // The responder answers every box shown while it lives with `answer`; it is destroyed on
        // return.
        gVersion = version;
        MessageBoxResponder responder(answer);
        // EXPECT rather than ASSERT, so the offer still runs after a wrong return value.
        EXPECT_EQ(runFirstSetup(), 1);
        offerUpdateCheck();
        std::vector<std::string> boxes;
        // Each box becomes "caption: text", the form of kOffer.
        for (const SeenBox& box : responder.seen()) boxes.push_back(box.caption + ": " + box.text);
        return boxes;
    }
};

// kLacking is the build without the check entry point; both come from build-time macros.
const std::string kFull = windowsPath(VEL_STAND_IN_FULL);
const std::string kLacking = windowsPath(VEL_STAND_IN_LACKING);

// The set-up calls expected on a full library, in order, ending with init; the registry path is
// the 32-bit one, compared only when kHasUpdates.
const std::string kStartCalls = std::string("set_app_detailsA corvanthelmist|Velutine|2.11\n") +
                                "set_registry_path Software\\corvanthelmist\\Velutine 2\\WinSparkle\n" +
                                "set_appcast_url " + maker::kUpdateFeedUrl + "\ninit\n";
const std::string kOffer =
    "Check for new version?: Would you like to check now if a new version of this plugin is available?";

TEST_F(FirstSetup, Windows98KeepsPresetsBesideTheModuleAndReadsNothing) {
    recordInstallFolder(kFull);
    // Seeded so the test can show that version 4 leaves the stored install folder untouched.
    std::strcpy(installFolderIn(gContext.persistentData), "kept from an earlier run");
    StandIn standIn(kFull);
    EXPECT_TRUE(setUpAndOffer(4, IDYES).empty());
    EXPECT_EQ(presetsFolder(), "Z:\\hosts\\plug-ins\\Presets");
    EXPECT_EQ(installFolder(), "kept from an earlier run");
    EXPECT_FALSE(updateLibraryLoaded());
    EXPECT_EQ(standIn.calls(), "");
    // setHoverForAll must be called exactly once, with false.
    EXPECT_EQ(gHoverSettings, std::vector<bool>{false});
}

TEST_F(FirstSetup, WindowsXpStartsTheLibraryAndOffersTheCheckAfterTheAboutBox) {
    recordInstallFolder(kFull);
    StandIn standIn(kFull);
    struct Case {
        int answer;
        const char* callsAfterOffer;
    };
    // IDNO expects no calls after the offer; IDYES expects exactly one check_update_with_ui.
    for (const Case& c : {Case{IDNO, ""}, Case{IDYES, "check_update_with_ui\n"}}) {
        SCOPED_TRACE(c.answer);
        const std::vector<std::string> seen = setUpAndOffer(9, c.answer);
        // For example, the common application-data folder followed by kPresetsBelow.
        EXPECT_EQ(presetsFolder(), commonDataFolder() + kPresetsBelow);
        EXPECT_EQ(installFolder(), kFull);
        if (!kHasUpdates) {
            EXPECT_TRUE(seen.empty()) << "the 64-bit module has no update check";
            EXPECT_EQ(standIn.calls(), "");
            continue;
        }
        EXPECT_EQ(seen, std::vector<std::string>{kOffer});
        EXPECT_EQ(standIn.calls(), kStartCalls + c.callsAfterOffer);
        // Appends cleanup to the record and unloads the filter's handle.
        stopUpdateCheck();
        EXPECT_EQ(standIn.calls(), kStartCalls + c.callsAfterOffer + "cleanup\n");
        EXPECT_FALSE(updateLibraryLoaded());
        // Once shut down, the About box offers nothing.
        MessageBoxResponder responder(IDYES);
        offerUpdateCheck();
        EXPECT_TRUE(responder.seen().empty());
        // The same StandIn serves both answers, so the second pass must start from an empty
        // record.
        standIn.reset();
    }
}

TEST_F(FirstSetup, ASetUpRepeatedWithoutTheDialogShutsTheEarlierLibraryDown) {
    if (!kHasUpdates) GTEST_SKIP() << "no update library in the 64-bit module";
    recordInstallFolder(kFull);
    StandIn standIn(kFull);
    // Set directly because setUpAndOffer would also make the offer.
    gVersion = 12;
    MessageBoxResponder responder(IDOK);
    runFirstSetup();
    runFirstSetup();
    // The second set-up records cleanup before starting again; the return values are not checked
    // here.
    EXPECT_EQ(standIn.calls(), kStartCalls + "cleanup\n" + kStartCalls);
    EXPECT_TRUE(responder.seen().empty());
}

TEST_F(FirstSetup, MissingLibraryIsSilentAndAMissingEntryPointIsTold) {
    struct Case {
        const char* name;
        std::string installFolder;  // empty: no registry value at all
        std::vector<std::string> boxes;
    };
    const std::string lacking = "WinSparkle Error: Some of the WinSparkle.dll functions couldn't be loaded.";
    const std::string noCheck =
        "WinSparkle Error: There was an error loading the WinSparkle.dll update framework. Sorry!";
    // The second case points InstallPath at the parent of the full library's folder.
    const Case cases[] = {
        {"no InstallPath", "", {}},
        {"a folder without the library", windowsPath(VEL_STAND_IN_FULL) + "\\..", {}},
        // The handle is set, so the offer is still made; Yes cannot check.
        {"a library without the check", kLacking, {lacking, kOffer, noCheck}},
    };
    // A folder kept from an earlier run is never used in place of the value.
    std::strcpy(installFolderIn(gContext.persistentData), kFull.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.installFolder.empty()) recordInstallFolder(c.installFolder);
        // Loads the lacking build in every case; when the filter loads the same path, both share
        // the module, so this record also holds the filter's calls.
        StandIn standIn(kLacking);
        const std::vector<std::string> seen = setUpAndOffer(13, IDYES);
        EXPECT_EQ(installFolder(), c.installFolder);
        if (kHasUpdates) {
            EXPECT_EQ(seen, c.boxes);
        } else {
            EXPECT_TRUE(seen.empty()) << "the 64-bit module has no update check";
        }
        EXPECT_EQ(standIn.calls(), "") << "no set-up calls on an incomplete library";
        stopUpdateCheck();
        // Only the lacking library leaves a handle set, so only it records cleanup after
        // stopUpdateCheck.
        if (kHasUpdates && c.installFolder == kLacking) {
            EXPECT_EQ(standIn.calls(), "cleanup\n");
        }
        // Removes the value so the next case starts without InstallPath.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
    }
}

}  // namespace
}  // namespace vel::test
