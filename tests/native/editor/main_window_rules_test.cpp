// The main window's arithmetic and choices, natively: zoom steps, the scale
// an image opens at, the status line, which filter modules are offered, the
// progress text and the clipboard's alpha block.
#include "clipboard_alpha.h"
#include "document_scale.h"
#include "filter_modules.h"
#include "pe_image_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace {

using ::testing::ElementsAre;

TEST(ZoomSteps, RunFromOneTwentiethToThirtyTwoAndStopAtBothEnds) {
    // every step up from the smallest, and back down
    std::vector<double> up{kMinZoomScale};
    while (up.back() < kMaxZoomScale) up.push_back(ZoomInScale(up.back()));
    ASSERT_EQ(up.size(), 1u + 18u + 32u);  // 1/19 .. 1/2, 1, 2 .. 32
    EXPECT_NEAR(up[1], 1.0 / 19, 1e-12);
    EXPECT_NEAR(up[18], 1.0 / 2, 1e-12);
    EXPECT_DOUBLE_EQ(up[19], 1.0);
    EXPECT_DOUBLE_EQ(up[20], 2.0);
    EXPECT_DOUBLE_EQ(ZoomInScale(32.0), 32.0);
    EXPECT_DOUBLE_EQ(ZoomOutScale(kMinZoomScale), kMinZoomScale);
    // a scale a hair under a step still takes the next step, not a leap
    EXPECT_DOUBLE_EQ(ZoomInScale(0.9999999999999996), 2.0);
    EXPECT_DOUBLE_EQ(ZoomInScale(0.49999999999999989), 1.0);
    EXPECT_NEAR(ZoomOutScale(1.0000000000000004), 0.5, 1e-12);
    double s = kMaxZoomScale;
    for (std::size_t i = up.size() - 1; i > 0; --i) {
        s = ZoomOutScale(s);
        EXPECT_NEAR(s, up[i - 1], 1e-9) << "step " << i;
    }
}

TEST(StatusText, ShowsSizeAndZoomRoundedDown) {
    const struct {
        int w, h;
        double scale;
        const wchar_t* text;
    } cases[] = {
        {640, 480, 1.0, L"640 x 480 pixels - 100% zoom"},
        {640, 480, 0.5, L"640 x 480 pixels - 50% zoom"},
        {640, 480, kMinZoomScale, L"640 x 480 pixels - 5% zoom"},
        {640, 480, 1.0 / 19, L"640 x 480 pixels - 5% zoom"},  // 5.26 rounds down
        {640, 480, 1.0 / 3, L"640 x 480 pixels - 33% zoom"},
        {1, 1, 32.0, L"1 x 1 pixels - 3200% zoom"},
    };
    for (const auto& c : cases) EXPECT_EQ(StatusText(c.w, c.h, c.scale), c.text);
}

TEST(OpeningScale, FitsTheWiderOrTallerSideIntoTheMainWindow) {
    // main window 1000 x 800, frame 30 across and 40 down, 150 of menus and bars
    const struct {
        int w, h;
        double scale;
        int width, height;
    } cases[] = {
        {600, 400, 1.0, 630, 440},                // fits: frame plus image
        {3000, 1000, 1.0 / 4, 780, 290},          // 3000/970 rounds up to 4
        {970, 100, 1.0 / 1, 1000, 140},           // exactly the room across is too wide: 1/1
        {971, 100, 1.0 / 2, 516, 90},             // 971/970 rounds up to 2
        {500, 1500, 1.0 / 3, 197, 540},           // 1500/610 rounds up to 3
        {2000, 1900, 1.0 / 3, 697, 674},          // both too large, wider: by the width
        {1900, 2000, 1.0 / 3, 664, 707},          // both, taller: 2000/760 (no bars) rounds up to 3
    };
    for (const auto& c : cases) {
        const OpeningFit fit = OpeningScale(c.w, c.h, 1000, 800, 30, 40, 150);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale) << c.w << " x " << c.h;
        EXPECT_EQ(fit.width, c.width) << c.w << " x " << c.h;
        EXPECT_EQ(fit.height, c.height) << c.w << " x " << c.h;
    }
    // a main window smaller than its own frame divides by no room: smallest step
    EXPECT_DOUBLE_EQ(OpeningScale(100, 100, 20, 20, 30, 40, 150).scale, kMinZoomScale);
}

// --- which modules the filter menu offers ------------------------------------

std::vector<std::uint8_t> pascal(const std::string& s) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(s.size())};
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

std::uint32_t code(const char* k) {
    return std::uint32_t(std::uint8_t(k[0])) << 24 | std::uint32_t(std::uint8_t(k[1])) << 16 |
           std::uint32_t(std::uint8_t(k[2])) << 8 | std::uint8_t(k[3]);
}

// A filter module with one property list; no category when `category` is null.
std::vector<std::uint8_t> module(const std::string& name, const char* category) {
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> properties = {
        {"kind", {'M', 'F', 'B', '8'}}, {"name", pascal(name)}, {"wx86", {'E', 'P', 0}}};
    if (category) properties.push_back({"catg", pascal(category)});
    std::vector<std::uint8_t> pipl{1, 0};
    testpe::put32(pipl, 0);
    testpe::put32(pipl, static_cast<std::uint32_t>(properties.size()));
    for (const auto& [key, data] : properties) {
        testpe::put32(pipl, code("8BIM"));
        testpe::put32(pipl, code(key));
        testpe::put32(pipl, 0);
        testpe::put32(pipl, static_cast<std::uint32_t>(data.size()));
        pipl.insert(pipl.end(), data.begin(), data.end());
        while (pipl.size() % 4 != 2) pipl.push_back(0);
    }
    return testpe::buildImage({{testpe::key("PIPL"), testpe::key(16000), 0x409, pipl}}).bytes;
}

// Folders holding module files, nothing else.
class Folders : public pshost::ModuleFileSystem {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;  // full path -> bytes
    std::vector<Match> find(const std::string& pattern) override {
        const std::string folder = pattern.substr(0, pattern.rfind('\\') + 1);
        std::vector<Match> matches;
        for (const auto& [path, bytes] : files)
            if (path.compare(0, folder.size(), folder) == 0 && path.find('\\', folder.size()) == std::string::npos &&
                pattern.substr(folder.size()) == "*.8BF")
                matches.push_back({path.substr(folder.size()), false, false});
        return matches;
    }
    bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        bytes = it->second;
        return true;
    }
    std::string ansiToUtf8(const std::string& text) override { return text; }
};

TEST(FilterModules, TheMakersOnlyEachPathOnceInFolderOrder) {
    Folders fs;
    fs.files["C:\\B\\velutine.8bf"] = module("Velutine 2...", "corvanthelmist");
    fs.files["C:\\B\\cvtool.8bf"] = module("Tool", "cv Tools");
    fs.files["C:\\B\\other.8bf"] = module("Other", "Other Vendor");
    fs.files["C:\\B\\bare.8bf"] = module("Bare", nullptr);
    fs.files["C:\\B\\near.8bf"] = module("Near", "corvanthelmist2");
    fs.files["C:\\B\\short.8bf"] = module("Short", "cv");
    fs.files["C:\\A\\first.8bf"] = module("First", "cv First");
    pshost::TPSPluginList list(fs, pshost::kI386Modules);
    const std::vector<std::string> folders = {"C:\\A", "C:\\B", "C:\\A", "C:\\Missing"};

    // within a folder by category ("corvanthelmist" before "cv Tools"), then name
    EXPECT_THAT(CollectFilterModules(list, folders, false),
                ElementsAre("C:\\A\\first.8bf", "C:\\B\\velutine.8bf", "C:\\B\\cvtool.8bf"));
    EXPECT_EQ(list.Count(), 0);
    // with Ctrl held every module, an empty category too
    EXPECT_EQ(CollectFilterModules(list, folders, true).size(), 7u);

    int wrapped = 0;
    CollectFilterModules(list, folders, false, [&](const std::function<void()>& listFolder) {
        ++wrapped;
        listFolder();
    });
    EXPECT_EQ(wrapped, 4);
}

TEST(FilterModules, MakerCategories) {
    const struct {
        const char* category;
        bool maker;
    } cases[] = {{"corvanthelmist", true}, {"cv ", true},   {"cv Effects", true}, {"Corvanthelmist", false},
                 {"cv", false},            {"cvx", false}, {"", false},          {" cv ", false}};
    for (const auto& c : cases) EXPECT_EQ(IsMakerCategory(c.category), c.maker) << '"' << c.category << '"';
}

TEST(FilterModules, ProgressTextEndsInOneEllipsis) {
    EXPECT_EQ(ApplyingFilterText(L"Velutine 2..."), L"Applying Filter Velutine 2...");
    EXPECT_EQ(ApplyingFilterText(L"Velutine 2"), L"Applying Filter Velutine 2...");
    EXPECT_EQ(ApplyingFilterText(L"Blur.."), L"Applying Filter Blur.....");
    EXPECT_EQ(ApplyingFilterText(L""), L"Applying Filter ...");
}

TEST(ClipboardAlpha, CountThenAlphaRowByRow) {
    pshost::Bitmap32 b;
    b.SetSize(3, 2);
    const std::uint32_t alphas[] = {0x00, 0x10, 0x20, 0x80, 0xFE, 0xFF};
    for (int i = 0; i < 6; ++i) *b.PixelPtr(i % 3, i / 3) = alphas[i] << 24 | 0x123456;
    EXPECT_THAT(AlphaChannelBlock(b), ElementsAre(6, 0, 0, 0, 0x00, 0x10, 0x20, 0x80, 0xFE, 0xFF));
    pshost::Bitmap32 empty;
    EXPECT_THAT(AlphaChannelBlock(empty), ElementsAre(0, 0, 0, 0));
}

}  // namespace
