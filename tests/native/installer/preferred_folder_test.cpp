// Which of the candidate folders the installer proposes.
#include <gtest/gtest.h>

#include "failure_text.h"
#include "ps_plug_dir.h"

namespace dirwarden {
namespace {

// The lister gives `modules` file entries for any folder and uses each folder's own path as its
// identity. It is set only for the count and removed before the local lister goes out of scope.
PSPlugDir entry(const char* host, float version, const char* folder, int modules) {
    // The count comes from a scan of a folder holding `modules` files.
    PSPlugDir made(host, version, folder, 32);
    struct Lister : FolderLister {
        int modules;
        bool list(const std::string&, std::vector<FolderEntry>& entries) const override {
            for (int i = 0; i < modules; ++i) entries.push_back({std::to_string(i) + ".8bf", false});
            return true;
        }
        std::string identity(const std::string& f) const override { return f; }
    } lister;
    lister.modules = modules;
    useFolderLister(&lister);
    made.countPlugins(folder);
    useFolderLister(nullptr);
    return made;
}

// lessPreferred puts fewer modules first, then the lower version, then a non-Photoshop host before
// Photoshop. Equal entries give false both ways, so the order stays strict.
TEST(PreferenceOrder, ModulesThenVersionThenPhotoshop) {
    const struct {
        const char* what;
        PSPlugDir a, b;
        bool aBeforeB, bBeforeA;
    } cases[] = {
        {"fewer modules", entry("Photoshop", 12, "F", 1), entry("Other", 1, "G", 2), true, false},
        {"lower version", entry("Photoshop", 9, "F", 2), entry("Other", 10, "G", 2), true, false},
        {"Photoshop last", entry("Other", 9, "F", 2), entry("Photoshop", 9, "G", 2), true, false},
        {"equal", entry("Other", 9, "F", 2), entry("Another", 9, "G", 2), false, false},
        {"both Photoshop", entry("Photoshop", 9, "F", 2), entry("Photoshop", 9, "G", 2), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lessPreferred(c.a, c.b), c.aBeforeB) << c.what;
        EXPECT_EQ(lessPreferred(c.b, c.a), c.bBeforeA) << c.what;
    }
}

TEST(PreferredDirectory, MostNamedFolderElseMostPreferred) {
    const struct {
        const char* what;
        std::vector<PSPlugDir> entries;
        const char* answer;
    } cases[] = {
        {"none", {}, ""},
        {"more modules win", {entry("A", 1, "F1\\", 10), entry("B", 1, "F2\\", 3)}, "F1\\"},
        {"two hits beat more modules",
         {entry("A", 1, "F1\\", 10), entry("B", 1, "F2\\", 3), entry("C", 1, "F2\\", 1)},
         "F2\\"},
        {"Photoshop breaks a tie",
         {entry("Photoshop", 11, "PS\\", 4), entry("Paint Shop Pro", 11, "PSP\\", 4)},
         "PS\\"},
        {"Photoshop breaks a tie, other order",
         {entry("Paint Shop Pro", 11, "PSP\\", 4), entry("Photoshop", 11, "PS\\", 4)},
         "PS\\"},
        {"newer version", {entry("A", 12, "New\\", 0), entry("A", 9, "Old\\", 0)}, "New\\"},
        {"letter case makes another folder",
         {entry("A", 1, "f1\\", 1), entry("B", 1, "F1\\", 1), entry("C", 1, "F2\\", 5)},
         "F2\\"},
        {"default kept unchanged", {entry("Default", 0, "C:\\Own Plug-ins", 0)}, "C:\\Own Plug-ins"},
    };
    for (const auto& c : cases) EXPECT_EQ(getPreferredDirectory(c.entries), c.answer) << c.what;
}

// Three entries with the same folder merge into one count of 3 holding the largest version, 12.
// isPhotoshop stays false although that version came from a Photoshop entry.
TEST(PreferredDirectory, BoxKeepsTheLargestVersionOfAFolder) {
    DirectoryBox box;
    box.add(PSPlugDir("Paint Shop Pro", 9, "F\\", 32));
    box.add(PSPlugDir("Photoshop", 12, "F\\", 32));
    box.add(PSPlugDir("Photoshop", 10, "F\\", 32));
    ASSERT_EQ(box.counts().size(), 1u);
    EXPECT_EQ(box.counts()[0].hitCount, 3);
    EXPECT_DOUBLE_EQ(box.counts()[0].version, 12);
    EXPECT_FALSE(box.counts()[0].isPhotoshop);
}

}  // namespace
}  // namespace dirwarden
