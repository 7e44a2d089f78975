// psrun as a user runs it: a real process on real files, its exit status and
// the last line it leaves on stderr; images read back through the same
// Imaging Component code.
#include "psrun_process.h"
#include "sample_rows.h"
#include "wic_image.h"
#include "wide_text.h"

#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>


namespace {

using pshost::PlanarImage;

const std::string kPsrun = PSRUN_EXE;
const std::string kPlugins = TEST_PLUGINS_DIR;
const std::string kInvert = kPlugins + "/invert_bands.8bf";

using psrun_test::PsrunResult;
using psrun_test::readText;

// One temp folder is made when the program starts, and every test writes its files there. Outputs
// such as out.png are overwritten from case to case and from test to test.
const std::string kTemp = psrun_test::makeTempFolder("psrun-test");

PsrunResult runPsrun(const std::string& arguments) {
    return psrun_test::runPsrun(kPsrun, arguments, kTemp);
}

std::string q(const std::string& path) { return psrun_test::quoted(path); }

// An RGBA test picture with every kind of value, 16-bit so both depths can be read from it.
std::string makeInput() {
    // The picture is 23 by 17 with four planes. Because of the modulo, every sample lies in
    // 0..32768. For example, x=1, y=0, c=0 gives 1499, and x=0, y=1, c=2 gives 977 + 16382 =
    // 17359.
    PlanarImage picture(23, 17, 4, 2);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            for (int c = 0; c < 4; ++c)
                picture.setSample(x, y, c, static_cast<std::uint32_t>((x * 1499 + y * 977 + c * 8191) % 32769));
    const std::string path = kTemp + "input.png";
    // The input is written once per test. Each test then reads it back at the depth and plane
    // count its case asks for.
    psrun::writeImageFile(path, picture, false, true);
    return path;
}

struct PsrunTest : ::testing::Test {
    // COM is set up once for the suite so that readImageFile and writeImageFile can reach the
    // Imaging Component in this process. The return value of CoInitializeEx is not checked.
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
};

TEST_F(PsrunTest, FiltersEveryModeAndDepth) {
    const std::string input = makeInput();
    const struct {
        const char* mode;
        bool gray, sixteen, alpha;
        const char* extension;
    } cases[] = {
        {"rgb", false, false, false, ".png"},   {"gray", true, false, false, ".png"},
        {"rgb48", false, true, false, ".png"},  {"gray16", true, true, false, ".png"},
        {"rgb", false, false, true, ".png"},    {"rgb48", false, true, true, ".png"},
        {"gray", true, false, true, ".tif"},    {"rgb", false, false, false, ".bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.alpha ? " alpha " : " ") + c.extension);
        // Only the extension changes between cases, so one output name per format is reused and
        // rewritten by each run.
        const std::string output = kTemp + "out" + c.extension;
        const PsrunResult r = runPsrun("--plugin " + q(kInvert) + " --mode " + c.mode + (c.alpha ? " --alpha " : " --no-alpha ") +
                                  q(input) + " " + q(output));
        ASSERT_EQ(r.exitCode, 0u) << r.lastErrorLine;
        const PlanarImage before = psrun::readImageFile(input, c.gray, c.sixteen, c.alpha);
        const PlanarImage after = psrun::readImageFile(output, c.gray, c.sixteen, c.alpha);
        ASSERT_EQ(after.width(), before.width());
        // In 16-bit mode the top is 32768, matching the input range, not 65535. Inverting a before
        // value of 1499 therefore gives 32768 - 1499 = 31269. In 8-bit mode the top is 255.
        const std::uint32_t max = c.sixteen ? 32768 : 255;
        const int colours = c.gray ? 1 : 3;
        int wrong = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                for (int p = 0; p < after.channels(); ++p) {
                    // Only the colour planes are inverted: plane 0 for gray, planes 0 to 2 for
                    // RGB. The alpha plane, when present, must come through unchanged.
                    const std::uint32_t expected = p < colours ? max - before.sample(x, y, p) : before.sample(x, y, p);
                    // The post-increment reports only the first mismatch, so the log stays short.
                    // The count still covers every sample for the EXPECT below.
                    if (after.sample(x, y, p) != expected && wrong++ == 0) {
                        ADD_FAILURE() << "first difference at (" << x << ", " << y << ") plane " << p << ": "
                                      << after.sample(x, y, p) << " instead of " << expected << ", before "
                                      << before.sample(x, y, p);
                    }
                }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PsrunTest, ValuesReachThePlugin) {
    const std::string input = makeInput();
    const std::string output = kTemp + "brighter.png";
    // Value 0 set to 40 makes invert_bands brighten instead of invert, clamped at 255. For
    // example, a before value of 230 is expected to become 255, not 270.
    const PsrunResult r = runPsrun("--plugin " + q(kInvert) + " --set 0=40 " + q(input) + " " + q(output));
    ASSERT_EQ(r.exitCode, 0u) << r.lastErrorLine;
    const PlanarImage before = psrun::readImageFile(input, false, false, false);
    const PlanarImage after = psrun::readImageFile(output, false, false, false);
    EXPECT_EQ(after.sample(3, 4, 1), std::min(255u, before.sample(3, 4, 1) + 40));
    EXPECT_EQ(after.sample(20, 2, 0), std::min(255u, before.sample(20, 2, 0) + 40));
}

TEST_F(PsrunTest, SixteenBitSamplesAboveTheRangeComeOutWhite) {
    const std::string input = makeInput();
    // Each written value, at or above the 32768 top, must come out as exactly 32768. Both opposite
    // corners are checked, so the fill covers the whole picture.
    for (const int written : {32768, 32769, 40000, 65535}) {
        SCOPED_TRACE(written);
        const std::string output = kTemp + "filled.png";
        const PsrunResult r = runPsrun("--plugin " + q(kInvert) + " --mode gray16 --set 1=" + std::to_string(written) +
                                       " " + q(input) + " " + q(output));
        ASSERT_EQ(r.exitCode, 0u) << r.lastErrorLine;
        const PlanarImage after = psrun::readImageFile(output, true, true, false);
        EXPECT_EQ(after.sample(0, 0, 0), 32768u);
        EXPECT_EQ(after.sample(22, 16, 0), 32768u);
    }
}

TEST_F(PsrunTest, ErrorsExitNonZeroWithOneClearLine) {
    const std::string input = makeInput();
    const std::string notImage = kTemp + "not-an-image.png";
    // A text file given a .png name gets past the existence check. This way the failure comes from
    // the decoder, not from a missing file.
    std::ofstream(pshost::widen(notImage).c_str()) << "plain text";
    const std::string notModule = kTemp + "not-a-module.8bf";
    std::ofstream(pshost::widen(notModule).c_str()) << "plain text";
    const std::string out = q(kTemp + "never.png");
    const struct {
        std::string arguments;
        DWORD exitCode;
        std::string line;
    } cases[] = {
        {"--plugin " + q(kTemp + "missing.8bf") + " " + q(input) + " " + out, 1,
         "psrun: plug-in not found: " + kTemp + "missing.8bf"},
        {"--plugin " + q(kInvert) + " " + q(kTemp + "missing.png") + " " + out, 1,
         "psrun: input image not found: " + kTemp + "missing.png"},
        {"--plugin " + q(kInvert) + " " + q(notImage) + " " + out, 1,
         "psrun: cannot read image " + notImage + ": not a PNG, JPEG, BMP or TIFF file psrun can decode"},
        {"--plugin " + q(notModule) + " " + q(input) + " " + out, 1,
         "psrun: plug-in " + notModule + " is not a module: not a PE image: no MZ header"},
        {"--plugin " + q(kPlugins + "/no_entry.8bf") + " " + q(input) + " " + out, 1,
         "psrun: plug-in " + kPlugins + "/no_entry.8bf lacks its entry point NoSuchEntry"},
        {"--plugin " + q(kPlugins + "/bad_mode.8bf") + " " + q(input) + " " + out, 1,
         "psrun: The plug-in does not support the current color mode."},
        {"--plugin " + q(kInvert) + " " + q(input) + " " + q(kTemp + "out.gif"), 1,
         "psrun: cannot write " + kTemp + "out.gif: give it a .png, .jpg, .bmp or .tif name"},
        {"--plugin " + q(kInvert) + " --mode cmyk " + q(input) + " " + out, 2,
         "psrun: --mode must be gray, rgb, gray16 or rgb48, not \"cmyk\""},
    };
    // Each case is a failure: runtime failures expect exit code 1, and the bad --mode value
    // expects 2. Every case names the same never.png output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const PsrunResult r = runPsrun(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.lastErrorLine, c.line);
        // never.png must not exist after any failure. This catches a partial output left behind by
        // any case, not just the first one.
        EXPECT_EQ(GetFileAttributesW(pshost::widen(kTemp + "never.png").c_str()), INVALID_FILE_ATTRIBUTES)
            << "no output after a failure";
    }
}

TEST_F(PsrunTest, HelpDocumentsTheCommand) {
    // The help text is read from r.out, not from lastErrorLine. A successful --help returns exit
    // code 0.
    const PsrunResult r = runPsrun("--help");
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_NE(r.out.find("Usage: psrun --plugin FILE.8bf"), std::string::npos);
    EXPECT_NE(r.out.find("--mode"), std::string::npos);
}

}  // namespace
