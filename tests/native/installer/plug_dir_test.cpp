// A candidate folder's module count, its folder text and the names the
// installer shows for it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "failure_text.h"
#include "key_version.h"
#include "index_text.h"
#include "memory_folders.h"
#include "ps_plug_dir.h"

namespace dirwarden {
namespace {

using test::ListerInUse;
using test::MemoryFolders;

// The lister is installed only for this call, and ListerInUse removes it again on return.
int countedModules(const FolderLister& lister, const std::string& folder) {
    ListerInUse use(lister);
    PSPlugDir entry;
    entry.countPlugins(folder);
    return entry.fileCount();
}

// Of the seven entries only a.8bf, b.8BF and sub\c.8bf count. A bare ".8bf", a name without the
// dot and a folder ending in .8bf don't. The result is the same with or without a trailing
// backslash.
TEST(FolderCount, CountsModulesBelowTheFolderWhateverTheirCase) {
    MemoryFolders disk;
    disk.file("C:\\PS\\a.8bf")
        .file("C:\\PS\\b.8BF")
        .file("C:\\PS\\sub\\c.8bf")
        .file("C:\\PS\\.8bf")
        .file("C:\\PS\\notes.txt")
        .file("C:\\PS\\x8bf")
        .folder("C:\\PS\\folder.8bf");
    EXPECT_EQ(countedModules(disk, "C:\\PS"), 3);
    EXPECT_EQ(countedModules(disk, "C:\\PS\\"), 3);
}

TEST(FolderCount, FolderReachedTwiceIsCountedOnceAndEnds) {
    MemoryFolders disk;
    disk.file("C:\\PS\\a.8bf")
        .file("C:\\PS\\deep\\b.8bf")
        .link("C:\\PS\\deep\\back", "C:\\PS")        // a junction up the tree
        .link("C:\\PS\\again", "C:\\PS\\deep");       // a second way in
    // deep\back loops up to PS, and again reaches deep a second way. The count stays 2, one per
    // module, and the walk still ends.
    EXPECT_EQ(countedModules(disk, "C:\\PS"), 2);
}

TEST(FolderCount, FolderThatCannotBeListedCountsNothing) {
    MemoryFolders disk;
    // The locked folder's module is left out. Listing that folder directly gives 0, and a folder
    // not in the tree gives 0 too.
    disk.file("C:\\PS\\a.8bf").file("C:\\PS\\locked\\b.8bf").unlistable("C:\\PS\\locked");
    EXPECT_EQ(countedModules(disk, "C:\\PS"), 1);
    EXPECT_EQ(countedModules(disk, "C:\\PS\\locked"), 0);
    EXPECT_EQ(countedModules(disk, "C:\\missing"), 0);

    ListerInUse use(disk);
    PSPlugDir entry;
    int count = 7;
    // countTypeOfFile reports an unlistable folder with false and sets the count to 0, overwriting
    // the 7.
    EXPECT_FALSE(entry.countTypeOfFile("C:\\missing", ".8bf", count));
    EXPECT_EQ(count, 0);
}

// A file system that fails in the middle of a listing.
struct FailingLister : FolderLister {
    // Each list call runs fail, which throws before any entry is returned.
    std::function<void()> fail;
    bool list(const std::string&, std::vector<FolderEntry>&) const override {
        fail();
        return true;
    }
    std::string identity(const std::string&) const override { return ""; }
};

TEST(FolderCount, FailuresArePassedOnWithTheRoutineNamed) {
    const struct {
        const char* what;
        std::function<void()> fail;
        const char* text;
    } cases[] = {
        {"own text", [] { throw TextFailure{"disk gone"}; }, "PSPlugDir::countTypeOfFile - disk gone"},
        {"library", [] { throw std::length_error("string too long"); }, "string too long"},
        {"anything else", [] { throw 42; }, "PSPlugDir::countTypeOfFile"},
    };
    // The routine prefixes its own failure texts with its name, passes a library exception's text
    // on unchanged and gives only its name for anything else. currentFailureText is read inside
    // the catch, while the exception is still in flight.
    for (const auto& c : cases) {
        FailingLister lister;
        lister.fail = c.fail;
        ListerInUse use(lister);
        PSPlugDir entry;
        std::string text;
        try {
            entry.countPlugins("C:\\PS\\");
        } catch (...) {
            text = currentFailureText();
        }
        EXPECT_EQ(text, c.text) << c.what;
    }
    // No lister is installed at this point, because every ListerInUse above has gone out of scope.
    // Listing the empty folder must throw with the routine-named text.
    PSPlugDir entry;
    int count = 0;
    try {
        entry.countTypeOfFile("", ".8bf", count);
        ADD_FAILURE() << "an empty folder was listed";
    } catch (...) {
        // rfind from position 0 can only match at the start, so this checks that the text begins
        // with the prefix.
        EXPECT_EQ(currentFailureText().rfind("PSPlugDir::countTypeOfFile - ", 0), 0u);
    }
}

TEST(PlugDirFolder, EndsInOneBackslashAndRefusesNothing) {
    // The constructor keeps the folder as given. Only setFolder adds a backslash, never a second
    // one, and it throws out_of_range on an empty folder while keeping the old one.
    PSPlugDir entry("Photoshop", 11.0f, "C:\\kept as given", 32);
    EXPECT_EQ(entry.folder(), "C:\\kept as given");
    entry.setFolder("C:\\PS\\Plug-ins");
    EXPECT_EQ(entry.folder(), "C:\\PS\\Plug-ins\\");
    entry.setFolder("C:\\PS\\Plug-ins\\");
    EXPECT_EQ(entry.folder(), "C:\\PS\\Plug-ins\\");
    EXPECT_THROW(entry.setFolder(""), std::out_of_range);
    EXPECT_EQ(entry.folder(), "C:\\PS\\Plug-ins\\");
}

// Version and bit width pick the name. Versions outside a host's table, such as 13 and 70 (though
// 60 is known), give "Unrecognized version". The (64-bit) suffix appears only for the first host,
// not for 19.0 at 64 bits, and hosts without a table keep their bare name.
TEST(DisplayName, NamesHostAndVersionAsUsersKnowThem) {
    const struct {
        const char* host;
        float version;
        int bits;
        const char* name;
    } cases[] = {
        {"Photoshop", 7.0f, 32, "Adobe Photoshop 7"},
        {"Photoshop", 8.0f, 32, "Adobe Photoshop CS"},
        {"Photoshop", 9.0f, 32, "Adobe Photoshop CS2"},
        {"Photoshop", 10.0f, 32, "Adobe Photoshop CS3"},
        {"Photoshop", 11.0f, 32, "Adobe Photoshop CS4"},
        {"Photoshop", 11.0f, 64, "Adobe Photoshop CS4 (64-bit)"},
        {"Photoshop", 12.1f, 64, "Adobe Photoshop CS5 (64-bit)"},
        {"Photoshop", 13.0f, 32, "Adobe Photoshop Unrecognized version"},
        {"Photoshop", 60.0f, 64, "Adobe Photoshop CS6 (64-bit)"},
        {"Photoshop", 60.0f, 32, "Adobe Photoshop CS6"},
        {"Photoshop", 70.0f, 64, "Adobe Photoshop Unrecognized version"},
        {"Photoshop", 0.0f, 32, "Adobe Photoshop Unrecognized version"},
        {"Paint Shop Pro", 1.0f, 32, "JASC Paint Shop Pro 1"},
        {"Paint Shop Pro", 7.0f, 32, "JASC Paint Shop Pro 7"},
        {"Paint Shop Pro", 9.0f, 32, "JASC Paint Shop Pro 9"},
        {"Paint Shop Pro", 0.0f, 32, "JASC Paint Shop Pro Unrecognized version"},
        {"Paint Shop Pro", 10.0f, 32, "Corel Paint Shop Pro X"},
        {"Paint Shop Pro", 11.0f, 32, "Corel Paint Shop Pro XI"},
        {"Paint Shop Pro", 12.0f, 32, "Corel Paint Shop Pro X2"},
        {"Paint Shop Pro", 14.0f, 32, "Corel Paint Shop Pro X4"},
        {"Paint Shop Pro", 19.0f, 64, "Corel Paint Shop Pro X9"},
        {"Paint Shop Pro", 20.0f, 32, "Corel Paint Shop Pro Unrecognized version"},
        {"Photoshop Elements", 6.0f, 32, "Photoshop Elements"},
        {"PhotoLine 64", 10.5f, 64, "PhotoLine 64"},
        {"Default", 0.0f, 32, "Default"},
    };
    for (const auto& c : cases) {
        PSPlugDir entry(c.host, c.version, "C:\\x\\", c.bits);
        EXPECT_EQ(entry.displayName(), c.name) << c.host << " " << c.version << " at " << c.bits;
    }
    PSPlugDir entry;
    // versionNumberText gives the whole number for 15 but treats 60 as unrecognized.
    EXPECT_EQ(entry.versionNumberText(15.0), "15");
    EXPECT_EQ(entry.versionNumberText(60.0), "Unrecognized version");
}

TEST(KeyVersion, ReadsTheLeadingNumberAndCorelNames) {
    const struct {
        const char* name;
        double version;
    } cases[] = {{"11.0", 11.0}, {"60.0", 60.0}, {"8.5", 8.5}, {"7", 7.0}, {"10.0 beta", 10.0},
                 {"X4", 14.0}, {"X9", 19.0}, {"X3", 0.0}, {"X10", 0.0}, {"CS3", 0.0}, {"", 0.0}};
    // A leading number is read even with text after it. X4 and X9 give 14 and 19, while X3, X10,
    // CS3 and empty text give 0.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(versionFromKeyName(c.name), c.version) << c.name;
}

TEST(IndexText, LeadingNumberOrZero) {
    const struct {
        const char* text;
        int index;
    } cases[] = {{"1", 1},   {"12", 12}, {"0", 0},   {"-1", -1}, {"x", 0},
                 {"", 0},    {"3x", 3},  {"+2", 2},  {"99999999999999999999", 2147483647},
                 {"-99999999999999999999", -2147483647 - 1}};
    // The leading signed integer is read and any text after it is ignored. Text without a number
    // gives 0, and values past the int range clamp to its limits.
    for (const auto& c : cases) EXPECT_EQ(indexFromText(c.text), c.index) << c.text;
}

}  // namespace
}  // namespace dirwarden
