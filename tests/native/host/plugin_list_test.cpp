/*
 * Tests the plug-in list, which reads property lists out of module images and makes one entry per
 * filter. Helpers build the property-list bytes, wrap them as resources in a PE image through
 * testpe::buildImage, and hand them to TPSPluginList through FakeFiles. FakeFiles is a file system
 * held in memory that also records every search pattern it is asked for. The module cases drive
 * AddModule one image at a time. The folder tests drive AddFolder and check sorting, recursion,
 * the machine filter and the ANSI-to-UTF-8 step, and a few tests call readPropertyList,
 * readEntryPointProperty and the name tables directly.
 */
#include "pe_image_builder.h"
#include "plugin_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using pshost::TPSPluginInfo;
using pshost::TPSPluginList;
using testpe::key;
using testpe::put32;

// --- building property lists -------------------------------------------------

struct Property {
    // Needs at least four characters, because keyCode reads k[0] to k[3] without checking the
    // length.
    std::string key;  // four characters
    std::vector<std::uint8_t> data;
};

// Raw characters, by default followed by one zero byte, the form of zero-terminated property
// texts: text("ab") gives {'a','b',0}.
std::vector<std::uint8_t> text(std::string_view s, bool zero = true) {
    std::vector<std::uint8_t> out(s.begin(), s.end());
    if (zero) out.push_back(0);
    return out;
}
// A length-prefixed string: one length byte, then the characters with no terminator, so
// pascal("One") is {3,'O','n','e'}.
std::vector<std::uint8_t> pascal(std::string_view s) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(s.size())};
    out.insert(out.end(), s.begin(), s.end());
    return out;
}
// Codes are stored as little-endian integers: '8BFM' reads "MFB8" in memory.
std::vector<std::uint8_t> fourcc(std::string_view s) { return {s.begin(), s.end()}; }

// Puts the first character in the high byte: "8BIM" gives 0x3842494D.
std::uint32_t keyCode(const std::string& k) {
    return (std::uint32_t(std::uint8_t(k[0])) << 24) | (std::uint32_t(std::uint8_t(k[1])) << 16) |
           (std::uint32_t(std::uint8_t(k[2])) << 8) | std::uint32_t(std::uint8_t(k[3]));
}

// Lays out a property list: the two bytes {1,0}, a version word of 0 and a count, then for each
// property the signature "8BIM", its key, a zero word, the data length and the data. A count other
// than ~0u is written as given, so a list can claim more properties than it holds.
std::vector<std::uint8_t> pipl(const std::vector<Property>& properties, std::uint32_t count = ~0u) {
    std::vector<std::uint8_t> out{1, 0};
    put32(out, 0);  // version
    put32(out, count == ~0u ? static_cast<std::uint32_t>(properties.size()) : count);
    for (const Property& p : properties) {
        put32(out, keyCode("8BIM"));
        put32(out, keyCode(p.key));
        put32(out, 0);
        // The length is the unpadded data size, and the padding that follows is not counted in it.
        put32(out, static_cast<std::uint32_t>(p.data.size()));
        // After the 10-byte list header each property starts 2 past a multiple of 4. For example,
        // text("ENTRYPOINT") has 11 data bytes, so one zero byte pads it to 12.
        out.insert(out.end(), p.data.begin(), p.data.end());
        while (out.size() % 4 != 2) out.push_back(0);  // padding after the 10-byte header keeps 4-byte steps
    }
    return out;
}

// The four keys of an ordinary filter: the kind code stored as "MFB8", the name and category as
// length-prefixed strings, and a zero-terminated entry point under the 32-bit key. A module built
// from these reads with FoundKeys 0xF.
std::vector<Property> filterProperties(const std::string& name, const std::string& category) {
    return {{"kind", fourcc("MFB8")}, {"name", pascal(name)}, {"catg", pascal(category)}, {"wx86", text("ENTRYPOINT")}};
}

// Returns only the image bytes. pe32plus selects the 64-bit image layout.
std::vector<std::uint8_t> moduleWith(const std::vector<testpe::ResourceSpec>& resources, bool pe32plus = false) {
    return testpe::buildImage(resources, pe32plus).bytes;
}
// One PIPL resource with ID 16000 and language 0x409, holding filterProperties.
std::vector<std::uint8_t> filterModule(const std::string& name, const std::string& category) {
    return moduleWith({{key("PIPL"), key(16000), 0x409, pipl(filterProperties(name, category))}});
}

// --- a file system held in memory ---------------------------------------------

class FakeFiles : public pshost::ModuleFileSystem {
public:
    // Files keep insertion order and find reports them in that order. Adding a path twice keeps
    // both copies, and readFile returns the first.
    void add(const std::string& path, std::vector<std::uint8_t> bytes) {
        files_.emplace_back(path, std::move(bytes));
    }
    // Each pattern passed to find, in call order, so tests can check which folders were searched
    // and in what sequence.
    std::vector<std::string> patterns;

    // Splits the pattern at its last backslash into a folder and a file part. For "*.8BF" only
    // direct files whose last four characters are ".8BF", in any case, match. Any other file part
    // lists every direct file plus each direct subfolder once, with the second Match field set.
    // Example: with "C:\P\Sub\sub.8BF" stored, "C:\P\*.*" yields the folder Sub, while
    // "C:\P\*.8BF" skips it.
    std::vector<Match> find(const std::string& pattern) override {
        patterns.push_back(pattern);
        const std::size_t slash = pattern.rfind('\\');
        const std::string folder = pattern.substr(0, slash + 1);
        const bool modulesOnly = pattern.substr(slash + 1) == "*.8BF";
        std::vector<Match> matches;
        auto seen = [&](const std::string& n) {
            return std::any_of(matches.begin(), matches.end(), [&](const Match& m) { return m.name == n; });
        };
        for (const auto& [path, bytes] : files_) {
            // A plain prefix test. Files under "C:\P\Sub\" also pass it for the folder "C:\P\",
            // and the next step turns them into a subfolder match.
            if (path.compare(0, folder.size(), folder) != 0) continue;
            const std::string rest = path.substr(folder.size());
            const std::size_t sub = rest.find('\\');
            if (sub != std::string::npos) {
                if (!modulesOnly && !seen(rest.substr(0, sub))) matches.push_back({rest.substr(0, sub), true, false});
                continue;
            }
            // A name of four characters or fewer gets no extension, so a file named just ".8bf"
            // never matches the module pattern.
            std::string ext = rest.size() > 4 ? rest.substr(rest.size() - 4) : "";
            std::transform(ext.begin(), ext.end(), ext.begin(), ::toupper);
            if (!modulesOnly || ext == ".8BF") matches.push_back({rest, false, false});
        }
        return matches;
    }
    // Exact, case-sensitive path match. bytes is left untouched when nothing matches.
    bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) override {
        for (const auto& [p, b] : files_)
            if (p == path) {
                bytes = b;
                return true;
            }
        return false;
    }
    // A Western European system: its ANSI code page agrees with Latin-1 on
    // the letters these tests use.
    std::string ansiToUtf8(const std::string& text) override {
        std::string utf8;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                utf8.push_back(c);
            } else {
                // Each byte of 0x80 or above is taken as a Latin-1 code point and written as two
                // UTF-8 bytes. For example, 0xE9 gives 0xC3 0xA9, which is é.
                utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
                utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
            }
        }
        return utf8;
    }

private:
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files_;
};

// --- reading one module --------------------------------------------------------

struct ModuleCase {
    const char* what;
    std::vector<std::uint8_t> image;
    std::vector<TPSPluginInfo> expected;  // FileName is filled in by the test
};

// An expected entry with only the fields the module cases set. Every other field keeps its
// TPSPluginInfo default, and the whole-entry comparison in ReadsModules checks those defaults too.
TPSPluginInfo entry(std::string name, std::string category, std::string entryPoint, std::int8_t kind = 0,
                    std::uint16_t foundKeys = 0) {
    TPSPluginInfo info;
    info.Name = std::move(name);
    info.Category = std::move(category);
    info.EntryPoint = std::move(entryPoint);
    info.Kind = kind;
    info.FoundKeys = foundKeys;
    return info;
}

// FoundKeys in these expectations shows one bit per key found: kind 0x1, name 0x2, category 0x4,
// entry point 0x8.
std::vector<ModuleCase> moduleCases() {
    std::vector<ModuleCase> cases;
    cases.push_back({"two property lists give two entries in directory order",
                     moduleWith({{key("PIPL"), key(16000), 0x409, pipl(filterProperties("One", "Cat"))},
                                 {key("PIPL"), key(16001), 0x409, pipl(filterProperties("Two", "Cat"))}}),
                     {entry("One", "Cat", "ENTRYPOINT", 0, 0xF), entry("Two", "Cat", "ENTRYPOINT", 0, 0xF)}});
    // Both language copies carry ID 16000. Only the 0x407 copy, listed first, yields an entry, and
    // ID 16001 still gives the second entry.
    cases.push_back({"language copies of one property list give one entry, the first copy's",
                     moduleWith({{key("PIPL"), key(16000), 0x407, pipl(filterProperties("Eins", "Kat"))},
                                 {key("PIPL"), key(16000), 0x409, pipl(filterProperties("One", "Cat"))},
                                 {key("PIPL"), key(16001), 0x409, pipl(filterProperties("Two", "Cat"))}}),
                     {entry("Eins", "Kat", "ENTRYPOINT", 0, 0xF), entry("Two", "Cat", "ENTRYPOINT", 0, 0xF)}});
    cases.push_back({"kind 8BIF is index 4", moduleWith({{key("PIPL"), key(1), 0x409, pipl({{"kind", fourcc("FIB8")}})}}),
                     {entry("", "", "", 4, 0x1)}});
    cases.push_back({"unknown kind is -1", moduleWith({{key("PIPL"), key(1), 0x409, pipl({{"kind", fourcc("XXXX")}})}}),
                     {entry("", "", "", -1, 0x1)}});
    cases.push_back({"leading spaces of a name are skipped",
                     moduleWith({{key("PIPL"), key(1), 0x409, pipl({{"name", pascal("  Ab")}})}}),
                     {entry("Ab", "", "", 0, 0x2)}});
    // The length byte 5 would take "Ab", a zero, then "cd", but reading stops at the zero. The
    // category's length 2 stops before 'Z'.
    cases.push_back({"a name ends early at a zero byte, and at its length",
                     moduleWith({{key("PIPL"), key(1), 0x409,
                                  pipl({{"name", {5, 'A', 'b', 0, 'c', 'd'}}, {"catg", {2, 'X', 'Y', 'Z'}}})}}),
                     {entry("Ab", "XY", "", 0, 0x6)}});
    // Only the entry-point bit 0x8 is set: "prty" and the unknown "zzzz" add no bit, and the
    // second "wx86" replaces "First".
    cases.push_back({"entry point: zero-terminated, spaces skipped; later keys overwrite, prty and unknown skipped",
                     moduleWith({{key("PIPL"), key(1), 0x409,
                                  pipl({{"wx86", text("First")},
                                        {"prty", {1, 0, 0, 0}},
                                        {"zzzz", text("ignored")},
                                        {"wx86", text("  Main")}})}}),
                     {entry("", "", "Main", 0, 0x8)}});
    // Each PIMI resource pairs with the _8BFM resource of the same ID. Both hold two leading bytes
    // and a zero-terminated text: the category and the name. The entry point becomes "ENTRYPOINT"
    // plus the ID. PIMI 3, which has no _8BFM 3, gives nothing, and Kind and FoundKeys stay 0.
    cases.push_back({"older modules: PIMI/_8BFM pairs 1 and 2, not 3",
                     moduleWith({{key("PIMI"), key(1), 0x409, {0, 0, 'C', 'a', 't', 0}},
                                 {key("PIMI"), key(2), 0x409, {0, 0, 'C', '2', 0}},
                                 {key("PIMI"), key(3), 0x409, {0, 0, 'C', '3', 0}},
                                 {key("_8BFM"), key(1), 0x409, {0, 0, 'O', 'n', 'e', 0}},
                                 {key("_8BFM"), key(2), 0x409, {0, 0, 'T', 'w', 'o', 0}}}),
                     {entry("One", "Cat", "ENTRYPOINT1"), entry("Two", "C2", "ENTRYPOINT2")}});
    cases.push_back({"a module without either kind of resource gives nothing",
                     moduleWith({{key(6), key(1), 0x409, text("strings")}}), {}});
    cases.push_back({"not a module at all gives nothing", text("plain text, no module"), {}});
    // The header claims 1000 properties. Reading stops at the end of the resource, and the one
    // complete property is kept.
    cases.push_back({"a count beyond the resource keeps what was read",
                     moduleWith({{key("PIPL"), key(1), 0x409, pipl({{"name", pascal("Kept")}}, 1000)}}),
                     {entry("Kept", "", "", 0, 0x2)}});
    return cases;
}

TEST(PluginList, ReadsModules) {
    for (const ModuleCase& c : moduleCases()) {
        SCOPED_TRACE(c.what);
        FakeFiles files;
        // The extension is lower case. AddModule is given the path directly, so no pattern
        // matching is involved.
        files.add("C:\\Plug\\m.8bf", c.image);
        TPSPluginList list(files, pshost::kI386Modules);
        list.AddModule("C:\\Plug\\m.8bf");
        // Stops this case on a count mismatch before c.expected could be indexed past its end.
        ASSERT_EQ(list.Count(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < list.Count(); ++i) {
            TPSPluginInfo expected = c.expected[static_cast<std::size_t>(i)];
            expected.FileName = "C:\\Plug\\m.8bf";
            EXPECT_EQ(list.Items(i), expected) << "entry " << i << ": " << list.Items(i).Name;
        }
    }
}

TEST(PluginList, ReadsNumbersAndFilterCases) {
    std::vector<std::uint8_t> fici;
    for (std::uint8_t i = 0; i < 30; ++i) fici.push_back(i);  // two bytes more than seven records
    TPSPluginInfo info;
    // A marker in record 6, which the first, ten-byte fici must leave alone.
    info.FilterCaseInfo[6] = {9, 9, 9, 9};
    // Numbers are read as little-endian words: vers {0,4,0,0} reads 0x00040000 and mode
    // {0x40,0x13,0,0} reads 0x1340. The texts lose their leading space.
    pshost::readPropertyList(pipl({{"vers", {0, 4, 0, 0}},
                                   {"mode", {0x40, 0x13, 0, 0}},
                                   {"enbl", text(" in (PSHOP_ImageMode, RGBMode)")},
                                   {"pnme", pascal(" Picker")},
                                   {"fici", std::vector<std::uint8_t>(fici.begin(), fici.begin() + 10)}}),
                             info);
    EXPECT_EQ(info.RequiredVersion, 0x00040000u);
    EXPECT_EQ(info.SupportedModes, 0x1340u);
    EXPECT_EQ(info.EnableInfo, "in (PSHOP_ImageMode, RGBMode)");
    EXPECT_EQ(info.ColorPickerID, "Picker");
    // These five keys set bits 4, 5, 6, 7 and 9, and none of the low four bits that filter entries
    // use.
    EXPECT_EQ(info.FoundKeys, (1u << 5) | (1u << 6) | (1u << 7) | (1u << 9) | (1u << 4));
    // Records are four bytes each, in the order inputHandling, outputHandling, flags1, flags2.
    // Record 1 takes bytes 4 to 7, so its outputHandling is 5, and record 2 gets only bytes 8 and
    // 9.
    EXPECT_EQ(info.FilterCaseInfo[1].outputHandling, 5);
    EXPECT_EQ(info.FilterCaseInfo[2].inputHandling, 8);
    EXPECT_EQ(info.FilterCaseInfo[2].outputHandling, 9);
    EXPECT_EQ(info.FilterCaseInfo[2].flags1, 0) << "bytes beyond the data stay as they were";
    EXPECT_EQ(info.FilterCaseInfo[6].flags2, 9);
    // Thirty bytes are given, but seven records hold 28. Record 6 takes bytes 24 to 27, so flags2
    // becomes 27, and bytes 28 and 29 are not used.
    pshost::readPropertyList(pipl({{"fici", fici}}), info);
    EXPECT_EQ(info.FilterCaseInfo[6].flags2, 27) << "at most 28 bytes are copied";
}

// Every truncation of a property list stays inside the resource.
TEST(PluginList, TruncatedPropertyListsStayInside) {
    const auto full = pipl({{"kind", fourcc("MFB8")}, {"name", pascal("Velvet")}, {"fici", std::vector<std::uint8_t>(28, 7)}});
    // Every prefix, from empty to full, is read into a fresh entry. Only the full list has a
    // result to check; the shorter prefixes must just be read without going past their end.
    for (std::size_t length = 0; length <= full.size(); ++length) {
        const std::vector<std::uint8_t> prefix(full.begin(), full.begin() + length);
        TPSPluginInfo info;
        pshost::readPropertyList(prefix, info);
        if (length == full.size()) {
            EXPECT_EQ(info.Name, "Velvet");
        }
    }
}

// --- folders -------------------------------------------------------------------

TEST(PluginList, AddFolderSortsByCategoryThenNameBytewise) {
    FakeFiles files;
    files.add("C:\\P\\1.8bf", filterModule("z", "beta"));
    files.add("C:\\P\\2.8bf", filterModule("y", "Alpha"));
    files.add("C:\\P\\3.8bf", filterModule("a", "B"));
    files.add("C:\\P\\4.8bf", filterModule("b", "a"));
    files.add("C:\\P\\5.8bf", filterModule("B", "a"));
    TPSPluginList list(files, pshost::kI386Modules);
    list.AddFolder("C:\\P", false);
    std::vector<std::string> order;
    for (int i = 0; i < list.Count(); ++i) order.push_back(list.Items(i).Category + "/" + list.Items(i).Name);
    // The comparison is by byte value, so capitals sort before small letters: "Alpha" and "B" come
    // before "a" and "beta". Within category "a", the name "B" comes before "b".
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha/y", "B/a", "a/B", "a/b", "beta/z"}));
}

// The trailing backslash of "C:\P\" is not doubled in the pattern. A recursive search asks first
// for modules and then for everything, to find subfolders, and then descends depth-first.
// ".hidden" is reported by find but never searched, and notes.txt, although it holds a valid
// module, gives no entry.
TEST(PluginList, AddFolderPatternsAndRecursion) {
    const struct {
        const char* path;
        bool recursive;
        std::vector<std::string> names;
        std::vector<std::string> patterns;
    } cases[] = {
        {"C:\\P", false, {"top"}, {"C:\\P\\*.8BF"}},
        {"C:\\P\\", false, {"top"}, {"C:\\P\\*.8BF"}},
        {"C:\\P", true, {"deep", "sub", "top"},
         {"C:\\P\\*.8BF", "C:\\P\\*.*", "C:\\P\\Sub\\*.8BF", "C:\\P\\Sub\\*.*", "C:\\P\\Sub\\Deeper\\*.8BF",
          "C:\\P\\Sub\\Deeper\\*.*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.recursive ? " recursive" : ""));
        FakeFiles files;
        files.add("C:\\P\\top.8bf", filterModule("top", "c"));
        files.add("C:\\P\\notes.txt", filterModule("text file", "c"));
        files.add("C:\\P\\Sub\\sub.8BF", filterModule("sub", "c"));
        files.add("C:\\P\\Sub\\Deeper\\deep.8bf", filterModule("deep", "c"));
        files.add("C:\\P\\.hidden\\hidden.8bf", filterModule("hidden", "c"));
        TPSPluginList list(files, pshost::kI386Modules);
        list.AddFolder(c.path, c.recursive);
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i) names.push_back(list.Items(i).Name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(files.patterns, c.patterns);
        if (list.Count() > 0) {
            // All entries share category "c", so "top" sorts last by name. Its FileName is the
            // folder joined with the match name.
            EXPECT_EQ(list.Items(list.Count() - 1).FileName, "C:\\P\\top.8bf");
        }
    }
}

TEST(PluginList, EmptyFolderAndClear) {
    FakeFiles files;
    TPSPluginList list(files, pshost::kI386Modules);
    // A folder with nothing in it leaves the list empty without failing.
    list.AddFolder("C:\\Nothing", true);
    EXPECT_EQ(list.Count(), 0);
    files.add("C:\\Q\\x.8bf", filterModule("x", "c"));
    // A file that is not an image is skipped, and the other module in the folder still counts.
    files.add("C:\\Q\\broken.8bf", text("not a module"));
    list.AddFolder("C:\\Q", false);
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// The installer may put both builds of a module into one folder: each host
// lists only the one it can load, entered by its own processor's key.
TEST(PluginList, OnlyModulesOfTheHostsMachine) {
    auto filter = [](const std::string& name, const std::vector<Property>& entries) {
        std::vector<Property> properties{{"kind", fourcc("MFB8")}, {"name", pascal(name)}, {"catg", pascal("corvanthelmist")}};
        properties.insert(properties.end(), entries.begin(), entries.end());
        return std::vector<testpe::ResourceSpec>{{key("PIPL"), key(16000), 0x409, pipl(properties)}};
    };
    FakeFiles files;
    files.add("C:\\P\\a32.8bf", moduleWith(filter("Filter", {{"wx86", text("Main32")}})));
    // Built in the PE32+ layout.
    files.add("C:\\P\\a64.8bf", moduleWith(filter("Filter", {{"8664", text("Main64")}}), true));
    // A 32-bit image carrying both entry keys. Only the 32-bit host lists it, so the image layout
    // decides which host lists a module, not the keys present.
    files.add("C:\\P\\both32.8bf", moduleWith(filter("Both", {{"wx86", text("Both32")}, {"8664", text("Both64")}})));
    // A 64-bit image in the older PIMI/_8BFM form. The 64-bit host lists it with ENTRYPOINT1.
    files.add("C:\\P\\older64.8bf", moduleWith({{key("PIMI"), key(1), 0x409, {0, 0, 'C', 0}},
                                                   {key("_8BFM"), key(1), 0x409, {0, 0, 'O', 'l', 'd', 0}}},
                                                  true));
    const struct {
        const char* host;
        pshost::ModuleMachine machine;
        std::vector<std::string> entries;  // file=entry point
    } cases[] = {
        {"32-bit", pshost::kI386Modules, {"C:\\P\\a32.8bf=Main32", "C:\\P\\both32.8bf=Both32"}},
        {"64-bit", pshost::kAmd64Modules, {"C:\\P\\older64.8bf=ENTRYPOINT1", "C:\\P\\a64.8bf=Main64"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        TPSPluginList list(files, c.machine);
        list.AddFolder("C:\\P", false);
        std::vector<std::string> entries;
        for (int i = 0; i < list.Count(); ++i) entries.push_back(list.Items(i).FileName + "=" + list.Items(i).EntryPoint);
        // Both sides are sorted, so only the set of entries is compared, not the list's order.
        std::sort(entries.begin(), entries.end());
        std::vector<std::string> expected = c.entries;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entries, expected);
    }
}

// Property lists hold their texts in the system's ANSI code page.
TEST(PluginList, TextsConvertedFromTheAnsiCodePage) {
    FakeFiles files;
    // The bytes 0xE9 and 0xE4 are é and ä in the Latin-1 reading that FakeFiles applies.
    files.add("C:\\P\\m.8bf", moduleWith({{key("PIPL"), key(1), 0x409,
                                               pipl({{"name", pascal("Flou \xE9l\xE9gant...")},
                                                     {"catg", pascal("cv Tr\xE4ume")},
                                                     {"pnme", pascal("S\xE9lecteur")},
                                                     {"wx86", text("ENTRYPOINT")}})}}));
    TPSPluginList list(files, pshost::kI386Modules);
    list.AddModule("C:\\P\\m.8bf");
    ASSERT_EQ(list.Count(), 1);
    // The name, category and colour-picker text pass through ansiToUtf8. The ASCII entry point
    // comes through unchanged.
    EXPECT_EQ(list.Items(0).Name, "Flou \u00E9l\u00E9gant...");
    EXPECT_EQ(list.Items(0).Category, "cv Tr\u00E4ume");
    EXPECT_EQ(list.Items(0).ColorPickerID, "S\u00E9lecteur");
    EXPECT_EQ(list.Items(0).EntryPoint, "ENTRYPOINT");
}

TEST(PluginList, EntryPointUnderAnotherKey) {
    // One list with both entry keys. The leading space of the 64-bit text is skipped as for other
    // texts, and a key that is absent gives an empty string.
    const auto list = pipl({{"wx86", text("Entry32")}, {"8664", text(" Entry64")}});
    EXPECT_EQ(pshost::readEntryPointProperty(list, keyCode("8664")), "Entry64");
    EXPECT_EQ(pshost::readEntryPointProperty(list, keyCode("wx86")), "Entry32");
    EXPECT_EQ(pshost::readEntryPointProperty(list, keyCode("none")), "");
}

TEST(PluginList, Tables) {
    EXPECT_STREQ(pshost::propertyKey(pshost::kKeyEntryPoint).caption, "Entrypoint");
    EXPECT_STREQ(pshost::moduleKind(5).displayName, "Color Picker Module");
    EXPECT_STREQ(pshost::imageModeName(9), "LAB");
    // Index 10 is past the named image modes and gives an empty string rather than failing.
    EXPECT_STREQ(pshost::imageModeName(10), "");
}

}  // namespace
