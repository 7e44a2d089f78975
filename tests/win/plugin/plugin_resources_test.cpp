// The module's resources read back from the built file: the property list
// byte for byte, the terminology's 256 parameters, and every other resource
// a host or the dialog looks up.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pe_resources.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Language id that the property list and every other resource in the file must carry.
constexpr std::uint16_t kEnglishUS = 1033;

// Reads the module's bytes and parses the resource directory itself, without loading the module;
// an empty error string means the parse succeeded.
class ModuleResources : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pe::readWholeFile(VEL_FILTER_MODULE, file_)) << VEL_FILTER_MODULE;
        directory_ = pe::readResources(file_);
        ASSERT_EQ(directory_.error, "");
    }

    // Linear scan that returns the first resource whose type and name both match, or null.
    const pe::Resource* find(const pe::ResourceKey& type, const pe::ResourceKey& name) const {
        for (const pe::Resource& r : directory_.resources)
            if (r.type == type && r.name == name) return &r;
        return nullptr;
    }
    // A missing resource gives an empty vector, so a comparison fails instead of dereferencing
    // null.
    Bytes data(const pe::ResourceKey& type, const pe::ResourceKey& name) const {
        const pe::Resource* r = find(type, name);
        return r ? Bytes(r->data.begin(), r->data.end()) : Bytes{};
    }

    Bytes file_;
    pe::ResourceDirectory directory_;
};

// --- Expected property list, written out from its table ---------------------

void add(Bytes& out, std::initializer_list<std::uint8_t> bytes) { out.insert(out.end(), bytes); }
void add(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
// Little-endian: the low byte first. For example 124 is written as 7C 00 00 00.
void addLong(Bytes& out, std::uint32_t v) { add(out, {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}); }
// A four-character code stored as a little-endian integer: characters reversed.
void addCode(Bytes& out, const char* code) { add(out, std::string{code[3], code[2], code[1], code[0]}); }

// Each entry is the signature, the key, four zero bytes, the data length, and then the data padded
// with zeros to a multiple of four. The length is recorded before the padding.
void addProperty(Bytes& out, const char* key, Bytes data) {
    addCode(out, "8BIM");
    addCode(out, key);
    addLong(out, 0);
    addLong(out, std::uint32_t(data.size()));
    while (data.size() % 4) data.push_back(0);
    out.insert(out.end(), data.begin(), data.end());
}

// resize pads with NULs up to size, or cuts the text to size.
Bytes padded(std::string text, std::size_t size) {
    text.resize(size, '\0');
    return Bytes(text.begin(), text.end());
}

// The key of the entry-point property comes from the caller; the test passes VEL_ENTRY_KEY.
Bytes expectedPropertyList(const char* entryKey) {
    Bytes out;
    add(out, {1, 0, 0, 0, 0, 0, 10, 0, 0, 0});
    Bytes kind;
    addCode(kind, "8BFM");
    addProperty(out, "kind", kind);
    addProperty(out, "name", padded("\x0DVelutine 2...", 16));
    addProperty(out, "catg", padded("\x0E" "corvanthelmist", 16));
    addProperty(out, "vers", {0x00, 0x00, 0x04, 0x00});
    addProperty(out, entryKey, padded("ENTRYPOINT", 12));
    addProperty(out, "mode", {0x5A, 0, 0, 0});
    Bytes terminology;
    addLong(terminology, 0);
    addCode(terminology, "Velu");
    addCode(terminology, "Velu");
    add(terminology, {0x80, 0x3E});  // 16000
    add(terminology, std::string("corvanthelmist Velutine 2"));
    // Fills the block to 44 bytes: 4 + 4 + 4 + 2 + 25 = 39 bytes of content, then five zeros.
    terminology.resize(44, 0);
    addProperty(out, "hstm", terminology);
    addProperty(out, "flly", {0x80, 0, 0, 0});
    const std::string enable = "in (PSHOP_ImageMode, RGBMode, RGB48Mode, GrayScaleMode," +
                               std::string(13, ' ') +
                               "Gray16Mode, CMYKMode, CMYK64Mode, LabMode, Lab48Mode)";
    // 121 characters padded to 124 means padded() adds three NULs, and addProperty records 124
    // with no further padding.
    EXPECT_EQ(enable.size(), 121u);
    addProperty(out, "enbl", padded(enable, 124));
    addProperty(out, "fici", {1, 1, 1, 0, 1, 1, 1, 0, 10, 1, 1, 0, 10, 1, 3, 0,
                              10, 1, 3, 0, 10, 1, 1, 0, 10, 1, 1, 0});
    return out;
}

TEST_F(ModuleResources, PropertyListMatchesItsTableByteForByte) {
    // The property list is looked up by the type name PIPL and the number 16000.
    const pe::Resource* pipl = find(pe::ResourceKey::named(u"PIPL"), pe::ResourceKey::number(16000));
    ASSERT_NE(pipl, nullptr);
    EXPECT_EQ(pipl->language, kEnglishUS);
    EXPECT_EQ(data(pipl->type, pipl->name), expectedPropertyList(VEL_ENTRY_KEY));
}

// --- Terminology, parsed ------------------------------------------------------

class Reader {
public:
    // Keeps only a reference, so the bytes must outlive the reader.
    explicit Reader(const Bytes& bytes) : bytes_(bytes) {}
    // Little-endian 16-bit word: low byte first.
    std::uint16_t word() {
        const std::uint16_t v = std::uint16_t(at(0) | at(1) << 8);
        pos_ += 2;
        return v;
    }
    // Reverses the four bytes, matching how addCode writes a code stored as a little-endian
    // integer.
    std::string code() {
        std::string c{char(at(3)), char(at(2)), char(at(1)), char(at(0))};
        pos_ += 4;
        return c;
    }
    // Length-prefixed text: one count byte and then that many characters, so "" takes one byte.
    std::string text() {
        const std::size_t length = at(0);
        std::string t;
        for (std::size_t i = 0; i < length; ++i) t += char(at(1 + i));
        pos_ += 1 + length;
        return t;
    }
    // Rounds an odd position up to the next even one; an even position stays put.
    void align() { pos_ += pos_ % 2; }
    std::size_t position() const { return pos_; }

private:
    // Past the end it yields 0xEE instead of reading out of bounds, so a short resource fails the
    // comparisons.
    std::uint8_t at(std::size_t offset) const {
        return pos_ + offset < bytes_.size() ? bytes_[pos_ + offset] : 0xEE;
    }
    const Bytes& bytes_;
    std::size_t pos_ = 0;
};

TEST_F(ModuleResources, TerminologyNamesTheEventAndItsTwoHundredFiftySixIntegers) {
    // Walks the whole terminology resource in order; every read depends on the ones before it.
    const Bytes aete = data(pe::ResourceKey::named(u"AETE"), pe::ResourceKey::number(16000));
    ASSERT_FALSE(aete.empty());
    Reader r(aete);
    EXPECT_EQ(r.word(), 1);
    EXPECT_EQ(r.word(), 0x0001);  // version 1.0: major byte 1, minor byte 0
    EXPECT_EQ(r.word(), 0);       // language
    EXPECT_EQ(r.word(), 0);       // script
    EXPECT_EQ(r.word(), 1);       // one suite
    EXPECT_EQ(r.text(), "corvanthelmist");
    EXPECT_EQ(r.text(), "Velutine 2");
    // Five words (10 bytes), then 1+14 and 1+10 bytes of text, end at offset 36, which is already
    // even, so this align moves nothing.
    r.align();
    EXPECT_EQ(r.code(), "Velu");
    EXPECT_EQ(r.word(), 1);
    EXPECT_EQ(r.word(), 1);
    EXPECT_EQ(r.word(), 1);  // one event
    EXPECT_EQ(r.text(), "Velutine 2");
    EXPECT_EQ(r.text(), "Velutine 2 Photoshop Plugin");
    r.align();
    EXPECT_EQ(r.code(), "Velu");
    EXPECT_EQ(r.code(), "Velu");
    EXPECT_EQ(r.code(), "null");
    EXPECT_EQ(r.text(), "");
    r.align();
    EXPECT_EQ(r.word(), 0);
    EXPECT_EQ(r.code(), "#ImR");
    EXPECT_EQ(r.text(), "");
    r.align();
    EXPECT_EQ(r.word(), 0xB000);
    // ASSERT rather than EXPECT: a wrong count would make the loop below read the wrong fields.
    ASSERT_EQ(r.word(), 256);
    // Each parameter has the name ctl000 to ctl255 and a key of four decimal digits, the same form
    // as scriptKey("0007") used by the plug-in tests. Its type is long, its description is empty
    // and its flags word is 0.
    for (int i = 0; i < 256; ++i) {
        char name[8], key[8];
        std::snprintf(name, sizeof name, "ctl%03d", i);
        std::snprintf(key, sizeof key, "%04d", i);
        EXPECT_EQ(r.text(), name);
        r.align();
        EXPECT_EQ(r.code(), key);
        EXPECT_EQ(r.code(), "long");
        EXPECT_EQ(r.text(), "");
        r.align();
        EXPECT_EQ(r.word(), 0) << name;
    }
    EXPECT_EQ(r.word(), 0);  // classes
    EXPECT_EQ(r.word(), 0);  // comparison operators
    EXPECT_EQ(r.word(), 0);  // enumerations
    // Ending exactly at the resource size shows that nothing follows the three empty lists.
    EXPECT_EQ(r.position(), aete.size());
}

// --- Everything else a host or the dialog looks up ---------------------------

constexpr std::uint16_t kCursor = 1, kBitmap = 2, kDialog = 5, kStrings = 6, kCursorGroup = 12,
                        kVersion = 16, kManifest = 24;

TEST_F(ModuleResources, DialogsStringsPicturesCursorsManifestAndVersionArePresent) {
    using pe::ResourceKey;
    // Looked up by type number and resource name; the ABOUT dialog is the one the about-box tests
    // open.
    EXPECT_NE(find(ResourceKey::number(kDialog), ResourceKey::named(u"ABOUT")), nullptr);
    EXPECT_NE(find(ResourceKey::number(kDialog), ResourceKey::named(u"FILTERPARAM")), nullptr);
    EXPECT_NE(find(ResourceKey::number(kBitmap), ResourceKey::number(134)), nullptr);
    for (const char16_t* name :
         {u"BACKGROUND200-BLUEORIGINAL.BMP", u"BACKGROUND200-GREYALT.BMP", u"BUTTONMENU_SIMPLE2.BMP",
          u"BUTTONMENU_SIMPLE3.BMP", u"NEWGREYURLOFF.BMP", u"NEWGREYURLON.BMP", u"NEWURLOFF.BMP",
          u"NEWURLON.BMP", u"TITLEOFF.BMP", u"PROGRESS0.BMP", u"PROGRESS02.BMP", u"PROGRESS20.BMP",
          u"PROGRESS40.BMP", u"PROGRESS60.BMP", u"PROGRESS80.BMP", u"PROGRESS100.BMP"})
        EXPECT_NE(find(ResourceKey::number(kBitmap), ResourceKey::named(name)), nullptr);
    // Cursor images 1 to 11, with their group entries 103 to 113 checked below.
    for (std::uint16_t id = 1; id <= 11; ++id)
        EXPECT_NE(find(ResourceKey::number(kCursor), ResourceKey::number(id)), nullptr) << id;
    for (std::uint16_t id = 103; id <= 113; ++id)
        EXPECT_NE(find(ResourceKey::number(kCursorGroup), ResourceKey::number(id)), nullptr) << id;
    // String blocks hold 16 strings each: ids 1-4, 16500-16502, 16990-16999.
    for (std::uint16_t block : {1, 1032, 1062, 1063})
        EXPECT_NE(find(ResourceKey::number(kStrings), ResourceKey::number(block)), nullptr) << block;
    EXPECT_NE(find(ResourceKey::number(kManifest), ResourceKey::number(2)), nullptr);
    EXPECT_NE(find(ResourceKey::number(kVersion), ResourceKey::number(1)), nullptr);
    // Every resource in the file, not just the ones named above, must be US English.
    for (const pe::Resource& r : directory_.resources) EXPECT_EQ(r.language, kEnglishUS);
}

// --- What Windows makes of them -----------------------------------------------

class LoadedModule : public ::testing::Test {
protected:
    void SetUp() override {
        // Loading the module lets Windows' own string and version lookups read the resources.
        module_ = LoadLibraryA(VEL_FILTER_MODULE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // Frees only what SetUp loaded; a failed load leaves the handle null.
        if (module_) FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
};

TEST_F(LoadedModule, StringTableHoldsTheMessagesAsWritten) {
    struct Entry {
        int id;
        const char* text;
    };
    const Entry strings[] = {
        {2, "Brackenfold"},
        {3, "1.0.0"},
        {4, "7"},
        {16500, "AdvanceState() failed"},
        {16501, "The selected plug-in filter does not support the current image format."},
        {16502, "Could not complete your request because of a problem with the filter module interface."},
        {16990, "An integer is required between ^1 and ^2."},
        {16991, "A decimal number is required between ^1 and ^2."},
        {16992, "This plug-in requires Adobe Photoshop\xAE ^1 or later functionality."},
        {16993, "This plug-in is incompatible with this version of the host program."},
        {16994, "the required suite \\'^0\\' is unavailable"},
        {16995, ""},
        {16996, "This host program cannot run this filter: it does not let filters read and change the image."},
        {16997, "This plug-in requires Adobe Photoshop 2.5 or later functionality"},
        {16998, "This plug-in is incompatible with this version of the host program"},
        {16999, "This plug-in requires Adobe Photoshop 2.5.2 or later functionality"},
    };
    for (const Entry& entry : strings) {
        char text[256] = {};
        // The buffer starts zeroed, so an id with no string reads back as the empty string.
        LoadStringA(module_, entry.id, text, sizeof text);
        EXPECT_STREQ(text, entry.text) << entry.id;
    }
    // String 1 is only required to be non-empty; its text is not fixed here.
    char credit[256] = {};
    EXPECT_GT(LoadStringA(module_, 1, credit, sizeof credit), 0);
}

TEST_F(LoadedModule, VersionBlockNamesTheProduct) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module_, path, MAX_PATH);
    DWORD ignored = 0;
    // A size of 0 means the file has no version block; the vector is then empty and the assertion
    // below stops the test.
    std::vector<char> info(GetFileVersionInfoSizeA(path, &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, DWORD(info.size()), info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    // The root path "\\" returns the fixed-size VS_FIXEDFILEINFO part.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &size));
    // The high word holds the major number and the low word the minor: 0x00010000 is 1.0, and the
    // zero LS word makes 1.0.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileOS, DWORD(VOS_NT_WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));
    EXPECT_EQ(fixed->dwFileFlags, 0u);

    const std::pair<const char*, const char*> values[] = {
        {"FileVersion", "1, 0, 0, 0"},       {"FileDescription", "Photoshop Plugin"},
        {"CompanyName", "Brackenfold"},      {"ProductName", "Photoshop Plugin"},
        {"InternalName", "Photoshop Plugin"}, {"ProductVersion", "1, 0, 0, 0"},
    };
    for (const auto& [name, expected] : values) {
        char* value = nullptr;
        // 0409 is US English and 04b0 is the Unicode code page 1200, so these are the English
        // Unicode strings.
        const std::string key = std::string("\\StringFileInfo\\040904b0\\") + name;
        ASSERT_TRUE(VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &size))
            << name;
        EXPECT_STREQ(value, expected) << name;
    }
}

// Answers FALSE to every message, so the default dialog handling applies and the dialog stays
// hidden and inert.
INT_PTR CALLBACK quietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct TemplateItem {
    int id;
    const char* className;
    const char* text;
    // In dialog units, with right and bottom used as width and height.
    RECT place;  // dialog units: left, top, width, height
    bool visible;
    // Only these bits are checked; the item may carry others as well.
    LONG styleBits;  // further style bits the item must have
};

// Creates the template hidden and compares its items, in creation order.
void expectTemplate(HMODULE module, const char* name, const std::vector<TemplateItem>& items,
                    LONG dialogStyle) {
    SCOPED_TRACE(name);
    // No parent and no WS_VISIBLE, so the dialog is created without being shown.
    HWND dialog = CreateDialogParamA(module, name, nullptr, quietDialog, 0);
    ASSERT_NE(dialog, nullptr);
    const LONG style = GetWindowLongA(dialog, GWL_STYLE);
    EXPECT_EQ(style & dialogStyle, dialogStyle);
    EXPECT_FALSE(style & WS_VISIBLE);
    // Starts as "x", so reading back "" shows that the title really is empty.
    char title[32] = "x";
    GetWindowTextA(dialog, title, sizeof title);
    EXPECT_STREQ(title, "");

    // Walks the children in creation order, so the list must follow the template's order, not the
    // on-screen layout.
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const TemplateItem& item : items) {
        SCOPED_TRACE(item.id);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(GetDlgCtrlID(child), item.id);
        char className[64] = {}, text[64] = {};
        GetClassNameA(child, className, sizeof className);
        GetWindowTextA(child, text, sizeof text);
        EXPECT_STREQ(className, item.className);
        EXPECT_STREQ(text, item.text);
        const LONG childStyle = GetWindowLongA(child, GWL_STYLE);
        EXPECT_EQ((childStyle & WS_VISIBLE) != 0, item.visible);
        EXPECT_EQ(childStyle & item.styleBits, item.styleBits);
        // The dialog manager converts position and size each on its own.
        RECT expected = item.place;
        // Converts the dialog units to pixels; the size is then added to the origin to get the
        // edges.
        MapDialogRect(dialog, &expected);
        expected.right += expected.left;
        expected.bottom += expected.top;
        RECT actual{};
        GetWindowRect(child, &actual);
        // Screen coordinates converted to coordinates in the dialog's client area, to match what
        // MapDialogRect produced.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(actual.left, expected.left);
        EXPECT_EQ(actual.top, expected.top);
        EXPECT_EQ(actual.right, expected.right);
        EXPECT_EQ(actual.bottom, expected.bottom);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // No child may remain after the listed ones, so an extra item fails the test.
    EXPECT_EQ(child, nullptr);
    DestroyWindow(dialog);
}

TEST_F(LoadedModule, DialogTemplatesCreateTheirItems) {
    // Registers the progress-bar class, which the FILTERPARAM template uses, before that template
    // is created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    expectTemplate(module_, "FILTERPARAM",
                   {
                       {1006, "Button", "-", {133, 164, 12, 10}, true, WS_TABSTOP},
                       {1005, "Button", "+", {91, 164, 12, 10}, true, WS_TABSTOP},
                       {497, "Button", "", {3, 0, 232, 160}, true, BS_GROUPBOX},
                       {101, "Static", "", {5, 5, 228, 154}, false, SS_CENTER | WS_GROUP},
                       {498, "Static", "100%", {103, 164, 30, 10}, true, SS_CENTER | WS_GROUP},
                       {499, "Static", "Host:", {152, 164, 82, 10}, false,
                        SS_SUNKEN | SS_NOTIFY | SS_NOPREFIX | SS_CENTER | WS_GROUP},
                       // The progress bar turns its border into an edge of its own.
                       {1040, "msctls_progress32", "Progress1", {4, 164, 80, 9}, true, 0},
                   },
                   WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    // One centred static, id 1044: the control the about-box tests wait for and read the version
    // from.
    expectTemplate(module_, "ABOUT",
                   {{1044, "Static", "Brackenfold", {4, 79, 220, 40}, true,
                     SS_CENTER | SS_NOPREFIX}},
                   WS_POPUP | DS_MODALFRAME);
}

}  // namespace
