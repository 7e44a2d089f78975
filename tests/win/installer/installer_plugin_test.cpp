// The installer plug-in as an NSIS installer uses it: the built DLL loaded
// afresh for each test, its exports called through a string stack built as
// NSIS builds it, with made-up hosts in the registry and on disk.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fake_hosts.h"
#include "message_box_responder.h"
#include "ps_plug_dir.h"
#include "windows_folder_lister.h"

namespace dirwarden::test {
namespace {

using vel::test::MessageBoxResponder;
using vel::test::SeenBox;

// All of the tests' folders live under this root, which SetUp and TearDown both remove with
// removeTree.
const std::string kRoot = "C:\\dwtest";

// One row of the plug-in's host list, holding what the three getters return for one index. The
// defaulted == lets EXPECT_EQ compare whole lists.
struct Entry {
    std::string name, folder, bits;
    bool operator==(const Entry&) const = default;
};

// Lets gtest print Entry values in its failure messages.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{" << e.name << ", " << e.folder << ", " << e.bits << "}";
}

class InstallerPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        // Leftovers from an interrupted run are removed before the DLL is loaded, so the plug-in
        // sees only what the test writes afterwards.
        removeFakeHosts();
        removeTree(kRoot);
        CreateDirectoryA(kRoot.c_str(), nullptr);
        module_ = LoadLibraryA(DIRWARDEN_DLL);
        ASSERT_NE(module_, nullptr) << DIRWARDEN_DLL;
    }
    void TearDown() override {
        // The guard is needed because SetUp's ASSERT leaves module_ null when loading fails.
        if (module_) FreeLibrary(module_);
        removeFakeHosts();
        removeTree(kRoot);
    }

    NsisExport exported(const char* name) {
        // The cast goes through a plain function pointer to turn the FARPROC into NsisExport. A
        // missing export yields null and an EXPECT failure rather than an abort.
        auto function = reinterpret_cast<NsisExport>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    std::string get(const char* name, const std::string& index, int stringSize = 1024) {
        // The index goes onto a fresh stack, and the getter must replace it with exactly one
        // answer. Depth 1 shows that it neither left extra entries nor popped without pushing.
        NsisStack stack(stringSize);
        stack.push(index);
        stack.call(exported(name));
        EXPECT_EQ(stack.depth(), 1u) << name << " " << index;
        return stack.pop();
    }

    // Walks the list as an installer script does, until an empty name.
    std::vector<Entry> entries() {
        std::vector<Entry> found;
        // Indices start at 1. Index 0 answers "" just like an index past the end.
        for (int i = 1;; ++i) {
            const std::string index = std::to_string(i);
            const std::string name = get("NSISGetDisplayName", index);
            if (name.empty()) return found;
            // The folder and bit depth are asked for only once the index has given a name.
            found.push_back({name, get("NSISGetPluginFolder", index), get("NSISGetBitDepth", index)});
        }
    }

    // Runs the populate exports in order and checks the list they leave,
    // with no box shown on the way.
    void expectFound(std::initializer_list<const char*> populates, const std::vector<Entry>& expected) {
        // The responder lives across every populate call, so a box shown by any of them is
        // recorded and makes the test fail.
        MessageBoxResponder boxes;
        for (const char* name : populates) populate(name);
        EXPECT_EQ(entries(), expected);
        EXPECT_TRUE(boxes.seen().empty());
    }

    void populate(const char* name) {
        // "below" stands for entries the installer already had on the stack. A populate export
        // must leave it untouched and push nothing, so popping it brings the depth to 0.
        NsisStack stack;
        stack.push("below");
        stack.call(exported(name));
        EXPECT_EQ(stack.pop(), "below");
        EXPECT_EQ(stack.depth(), 0u);
    }

    std::string folder(const std::string& name, int modules = 0) {
        // Names may contain backslashes, such as "PS\Plug-ins", and makeFolder creates each level.
        return makeFolder(kRoot + "\\" + name, modules);
    }

    HMODULE module_ = nullptr;
};

TEST_F(InstallerPlugin, SearchFor64BitHostsTakesPhotoshop11AndLaterAndPhotoLine) {
    // Each version is written in both views with a different folder, so the expected list shows
    // which view the 64-bit search reads.
    for (const char* version : {"9.0", "11.0", "60.0"}) {
        setRegistryText("HKLM\\SOFTWARE\\Adobe\\Photoshop\\" + std::string(version) + "\\PluginPath", "",
                        folder("PS64-" + std::string(version)), true);
        setRegistryText("HKLM\\SOFTWARE\\Adobe\\Photoshop\\" + std::string(version) + "\\PluginPath", "",
                        folder("PS32-" + std::string(version)), false);
    }
    setRegistryText("HKCU\\Software\\Computerinsel\\PhotoLine\\Settings", "PlugInPathNew1",
                    "1001" + folder("PL"));
    // Only the 64-bit view's Photoshop 11.0 and later appear, newest first, followed by PhotoLine.
    // Version 9.0 and every 32-bit-view folder are left out, and each folder gains a trailing
    // backslash.
    expectFound({"NSISPopulateDirectoriesSingle64"},
                {
                    {"Adobe Photoshop CS6 (64-bit)", kRoot + "\\PS64-60.0\\", "64"},
                    {"Adobe Photoshop CS4 (64-bit)", kRoot + "\\PS64-11.0\\", "64"},
                    {"PhotoLine 64", kRoot + "\\PL\\", "64"},
                });
}

// One of each 32-bit host, and the near misses each search must skip.
void registerEvery32BitHost(const std::function<std::string(const std::string&)>& folder) {
    const std::string ps = "HKLM\\SOFTWARE\\Adobe\\Photoshop\\";
    setRegistryText(ps + "9.0\\PluginPath", "", folder("PS9"));
    setRegistryText(ps + "11.0\\PluginPath", "", "");  // empty: no entry
    setRegistryText(ps + "60.0\\PluginPath", "", folder("PS60"), true);  // 64-bit only
    setRegistryText("HKLM\\SOFTWARE\\Adobe\\Photoshop Elements\\6.0\\PluginPath", "", folder("PSE6"));
    setRegistryText("HKCU\\Software\\Corel\\PaintShop Pro\\X4\\FileLocations\\PlugIns\\0", "Dir",
                    folder("PSPX4"));
    const std::string jasc = "HKCU\\Software\\JASC\\";
    // "Short" sits under plain "Paint Shop Pro" with no version number, and no entry comes from
    // it.
    setRegistryText(jasc + "Paint Shop Pro\\ImageProcessingFilter", "Directory1", folder("Short"));
    // A Paint Shop Pro 7 key with no filter value gives no entry either.
    createRegistryKey(jasc + "Paint Shop Pro 7\\Other");
    setRegistryText(jasc + "Paint Shop Pro 6\\ImageProcessingFilter", "Directory1", folder("PSP6"));
    setRegistryText(jasc + "Paint Shop Pro 8\\FileLocations\\PlugIns\\Folder0", "Dir", folder("PSP8"));
    setRegistryText(jasc + "Paint Shop Pro 9\\FileLocations\\PlugIns\\Folder0", "Dir", folder("PSP9"));
    setRegistryText("HKCU\\Software\\Megalux\\UFX\\Preferences", "AdobeLoc", folder("UFX"));
    setRegistryText("HKLM\\SOFTWARE\\Serif\\PhotoPlus\\6.0\\Directories", "PluginRootDir", folder("Serif"));
    // PhotoLine's value here holds "1001" with no folder after it, so no PhotoLine entry appears.
    setRegistryText("HKCU\\Software\\Computerinsel\\PhotoLine\\Settings", "PlugInPathNew1", "1001");
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    // The INI file goes into the Windows folder, where removeFakeHosts deletes it. The folder
    // named in its [PLUG IN] section becomes the Photoimpact entry.
    HANDLE ini = CreateFileA((std::string(windows) + "\\ulead32.ini").c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, 0, nullptr);
    const std::string text = "[General]\r\nx=1\r\n[PLUG IN]\r\nPLUGINDIR0=" + folder("PI") + "\r\n\r\n";
    DWORD written = 0;
    WriteFile(ini, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(ini);
}

TEST_F(InstallerPlugin, SearchFor32BitHostsInTheirOrder) {
    // registerEvery32BitHost is a free function, so it reaches the fixture's folder() through this
    // capturing lambda.
    registerEvery32BitHost([this](const std::string& name) { return folder(name); });
    // Each search's entries go in front of the earlier searches'.
    expectFound({"NSISPopulateDirectoriesSingle"}, {
        {"Photoimpact", kRoot + "\\PI\\", "32"},
        {"Serif PhotoPlus 6.0", kRoot + "\\Serif\\", "32"},
        {"Megalux Ultimate FX", kRoot + "\\UFX\\", "32"},
        {"JASC Paint Shop Pro 9", kRoot + "\\PSP9\\", "32"},
        {"JASC Paint Shop Pro 8", kRoot + "\\PSP8\\", "32"},
        {"JASC Paint Shop Pro 6", kRoot + "\\PSP6\\", "32"},
        {"Corel Paint Shop Pro X4", kRoot + "\\PSPX4\\", "32"},
        // The current user's software keys are one in both views.
        {"Corel Paint Shop Pro X4", kRoot + "\\PSPX4\\", "64"},
        {"Photoshop Elements", kRoot + "\\PSE6\\", "32"},
        {"Adobe Photoshop CS2", kRoot + "\\PS9\\", "32"},
    });
}

TEST_F(InstallerPlugin, MultipleModeAddsTheFurtherFoldersAheadOfSingleModeEntries) {
    const std::string ps9 = "HKLM\\SOFTWARE\\Adobe\\Photoshop\\9.0";
    setRegistryText(ps9 + "\\PluginPath", "", folder("PS9"));
    // Photoshop 9.0 gets a second folder as the PluginPath value of the version key itself.
    // Elements 5.0 and Directory3 appear only after the multiple-mode call.
    setRegistryText(ps9, "PluginPath", folder("PS9-more"));
    setRegistryText("HKCU\\Software\\Adobe\\Photoshop Elements\\5.0", "PlugInDirectory", folder("PSE5"));
    const std::string filter = "HKCU\\Software\\JASC\\Paint Shop Pro 6\\ImageProcessingFilter";
    setRegistryText(filter, "Directory1", folder("PSP6-1"));
    setRegistryText(filter, "Directory3", folder("PSP6-3"));
    // The multiple-mode call's five entries come first, including repeats of both single-mode
    // entries, and the duplicates are kept.
    expectFound({"NSISPopulateDirectoriesSingle", "NSISPopulateDirectoriesMultiple"}, {
        {"JASC Paint Shop Pro 6", kRoot + "\\PSP6-1\\", "32"},
        {"JASC Paint Shop Pro 6", kRoot + "\\PSP6-3\\", "32"},
        {"Photoshop Elements", kRoot + "\\PSE5\\", "32"},
        {"Adobe Photoshop CS2", kRoot + "\\PS9\\", "32"},
        {"Adobe Photoshop CS2", kRoot + "\\PS9-more\\", "32"},
        // from the single-mode call before
        {"JASC Paint Shop Pro 6", kRoot + "\\PSP6-1\\", "32"},
        {"Adobe Photoshop CS2", kRoot + "\\PS9\\", "32"},
    });
}

TEST_F(InstallerPlugin, PositionsOutsideTheListAnswerNothing) {
    setRegistryText("HKLM\\SOFTWARE\\Adobe\\Photoshop\\9.0\\PluginPath", "", folder("PS9"));
    setRegistryText("HKLM\\SOFTWARE\\Adobe\\Photoshop\\10.0\\PluginPath", "", folder("PS10"));
    populate("NSISPopulateDirectoriesSingle");
    // "0", "-1", "x", "" and "3", which is one past the two entries, all answer "" from every
    // getter.
    for (const char* index : {"0", "-1", "x", "", "3"}) {
        EXPECT_EQ(get("NSISGetDisplayName", index), "") << index;
        EXPECT_EQ(get("NSISGetPluginFolder", index), "") << index;
        EXPECT_EQ(get("NSISGetBitDepth", index), "") << index;
    }
    // Enumeration gives 10.0 before 9.0, and the later version goes first.
    EXPECT_EQ(get("NSISGetPluginFolder", "2"), kRoot + "\\PS10\\");
    // "2abc" still reads as index 2, so only the leading digits count.
    EXPECT_EQ(get("NSISGetDisplayName", "2abc"), "Adobe Photoshop CS3");
}

TEST_F(InstallerPlugin, AnswersAreCutToTheInstallersStringSize) {
    setRegistryText("HKLM\\SOFTWARE\\Adobe\\Photoshop\\9.0\\PluginPath", "", folder("abcdefghi"));
    populate("NSISPopulateDirectoriesSingle");
    const std::string full = kRoot + "\\abcdefghi\\";
    // "C:\dwtest\abcdefghi\" is 20 characters long, and the assert keeps the cuts below exact.
    ASSERT_EQ(full.size(), 20u);
    // At string size 10 only 9 characters and the null fit, giving "C:\dwtest", while size 21
    // leaves room for all 20.
    EXPECT_EQ(get("NSISGetPluginFolder", "1", 10), full.substr(0, 9));
    EXPECT_EQ(get("NSISGetPluginFolder", "1", 21), full);
}

TEST_F(InstallerPlugin, PreviousInstallIsAnnouncedAndAnswered) {
    const std::string key = "HKCU\\Software\\dirwarden-test\\Velutine 2";
    setRegistryText(key, "InstallPath", "C:\\Old Plug-ins\\");
    setRegistryText(key, "Other", "x");
    const struct {
        const char* value;
        const char* answer;
        bool announced;
    } cases[] = {{"InstallPath", "C:\\Old Plug-ins\\", true}, {"Missing", "", false}};
    for (const auto& c : cases) {
        MessageBoxResponder boxes;
        NsisStack stack;
        stack.push("Velutine 2");
        stack.push(c.value);
        // The three inputs are pushed bottom to top, so the key path lies on top and the product
        // name at the bottom.
        stack.push(key);
        stack.call(exported("NSISDetectPreviousInstall"));
        EXPECT_EQ(stack.pop(), c.answer) << c.value;
        EXPECT_EQ(stack.depth(), 0u);
        // A value that exists is pushed back and announced in one box, while a missing value
        // pushes "" and shows no box.
        const auto seen = boxes.seen();
        ASSERT_EQ(seen.size(), c.announced ? 1u : 0u) << c.value;
        if (!c.announced) continue;
        EXPECT_EQ(seen[0].caption, "Updating Velutine 2");
        EXPECT_EQ(seen[0].text,
                  "Velutine 2 Setup has detected a previous installation\n"
                  "of Velutine 2.  Setup will now enter UPDATE mode,\n"
                  "and will skip any unnecessary installation steps.");
    }
}

// NSISDetectPhotoshopDirectory with the boxes answered by `choose`: what it
// pushed and the captions of the boxes it showed.
struct Detection {
    std::string pushed;
    std::vector<std::string> captions;
};

TEST_F(InstallerPlugin, DetectedFolderOrTheDefaultCarriesTheSuffix) {
    // detect answers the search question with `answer` and every other box with IDOK. It returns
    // the single text the export pushed and every caption seen, in order.
    const auto detect = [&](int answer, const std::string& defaultFolder, int stringSize = 1024) {
        MessageBoxResponder boxes([answer](const SeenBox& box) {
            return box.caption == "Search for plug-in folder?" ? answer : IDOK;
        });
        NsisStack stack(stringSize);
        // The suffix is pushed first, so the default folder lies above it.
        stack.push("\\Velutine");
        stack.push(defaultFolder);
        stack.call(exported("NSISDetectPhotoshopDirectory"));
        Detection result{stack.pop(), {}};
        EXPECT_EQ(stack.depth(), 0u);
        for (const SeenBox& box : boxes.seen()) result.captions.push_back(box.caption);
        return result;
    };
    using Captions = std::vector<std::string>;
    const Captions asked = {"Search for plug-in folder?"};

    Detection no = detect(IDNO, "C:\\Default");
    // Declining the search gives the default folder followed by the suffix, whose own backslash is
    // the separator.
    EXPECT_EQ(no.pushed, "C:\\Default\\Velutine");
    EXPECT_EQ(no.captions, asked);

    // Yes with no host registered shows a second box and then falls back to the default folder.
    Detection nothingFound = detect(IDYES, "C:\\Default");
    EXPECT_EQ(nothingFound.pushed, "C:\\Default\\Velutine");
    EXPECT_EQ(nothingFound.captions, (Captions{"Search for plug-in folder?", "Do you have a compatible program?"}));

    // A popped text keeps at most 1023 characters.
    const std::string longDefault = "C:\\" + std::string(1500, 'd');
    // Even at string size 4096, where the stack keeps all 1503 characters, the default is cut to
    // 1023 before the suffix is added.
    EXPECT_EQ(detect(IDNO, longDefault, 4096).pushed, longDefault.substr(0, 1023) + "\\Velutine");

    setRegistryText("HKLM\\SOFTWARE\\Adobe\\Photoshop\\9.0\\PluginPath", "", folder("PS\\Plug-ins", 1));
    Detection photoshop = detect(IDYES, "C:\\Default");
    // The found folder keeps its trailing backslash and the suffix brings another, so the result
    // has a doubled backslash. Finding a folder shows no second box.
    EXPECT_EQ(photoshop.pushed, kRoot + "\\PS\\Plug-ins\\\\Velutine");
    EXPECT_EQ(photoshop.captions, asked);

    // The folder holding more modules wins, counted below it in any case.
    const std::string elements = folder("PSE\\Plug-ins", 1);
    // Elements has m0.8bf at its root, m0.8bf in Filters\More and b.8BF in Filters, against the
    // single module of Photoshop 9.0, which is still registered from above.
    makeFolder(elements + "\\Filters\\More", 1);
    makeFolder(elements + "\\upper.8BF");  // a folder, not a module
    CloseHandle(CreateFileA((elements + "\\Filters\\b.8BF").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                            nullptr));
    CloseHandle(CreateFileA((elements + "\\.8bf").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    setRegistryText("HKLM\\SOFTWARE\\Adobe\\Photoshop Elements\\6.0\\PluginPath", "", elements);
    EXPECT_EQ(detect(IDYES, "C:\\Default").pushed, kRoot + "\\PSE\\Plug-ins\\\\Velutine");

    // Without a detected folder's leftover state: the module list stays empty.
    EXPECT_EQ(get("NSISGetDisplayName", "1"), "");
}

// Wine makes no links to folders itself: the script that runs this test
// makes a folder holding a link back up (a.8bf, sub\b.8bf, sub\up -> the
// folder) and names it in DWTEST_LOOPED_FOLDER.
TEST(FolderCount, EndsOnAFolderThatLinksBackUp) {
    const char* looped = std::getenv("DWTEST_LOOPED_FOLDER");
    // Without the variable the test is skipped rather than failed, since only the loop script
    // makes the link.
    if (!looped) GTEST_SKIP() << "run through installer_folder_loop";
    WindowsFolderLister lister;
    // The Windows lister is installed just for this count and removed again afterwards.
    useFolderLister(&lister);
    PSPlugDir entry("Photoshop", 9.0f, looped, 32);
    entry.countPlugins(looped);
    useFolderLister(nullptr);
    EXPECT_EQ(entry.fileCount(), 2);
}

}  // namespace
}  // namespace dirwarden::test
