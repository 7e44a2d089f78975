// The shipped filter module softening a real photo end to end: psrun loads
// the module of this tree, hands it the values as a script would (no dialog)
// and writes the result; every sample must equal what the effect's reference
// gives for the same input held in memory.
#include "psrun_process.h"
#include "softened_reference.h"
#include "wic_image.h"
#include "wide_text.h"

#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fx = vel::effect;
using pshost::PlanarImage;

const std::string kPsrun = PSRUN_EXE;
const std::string kModule = VEL_FILTER_MODULE;
const std::string kPhoto = VEL_TESTDATA_DIR "/astronaut.png";

const std::string kTemp = psrun_test::makeTempFolder("softening-test");

std::string q(const std::string& path) { return psrun_test::quoted(path); }

DWORD runPsrun(const std::string& arguments) {
    return psrun_test::runPsrun(kPsrun, arguments, kTemp).exitCode;
}

// The reference over the whole image as one tile, the output starting as a
// copy of the input as the framework leaves it.
PlanarImage referenceResult(const PlanarImage& input, int imageMode, int colours, const fx::EffectSettings& settings) {
    PlanarImage output = input;
    vel::test::softenByReference(input.data(), output.data(), input.sampleBytes(), imageMode, input.width(),
                                 input.height(), input.channels(), colours, settings);
    return output;
}

int countDifferences(const PlanarImage& actual, const PlanarImage& expected) {
    if (actual.width() != expected.width() || actual.height() != expected.height() ||
        actual.channels() != expected.channels()) {
        ADD_FAILURE() << "size " << actual.width() << "x" << actual.height() << "x" << actual.channels();
        return -1;
    }
    int wrong = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            for (int p = 0; p < expected.channels(); ++p)
                if (actual.sample(x, y, p) != expected.sample(x, y, p) && wrong++ == 0)
                    ADD_FAILURE() << "first difference at (" << x << ", " << y << ") plane " << p << ": "
                                  << actual.sample(x, y, p) << " instead of " << expected.sample(x, y, p);
    return wrong;
}

// A part of the photo with transparency that runs from clear to opaque
// across it and a fully clear band, written as an RGBA file.
std::string makeTransparentCrop() {
    const PlanarImage photo = psrun::readImageFile(kPhoto, false, false, false);
    PlanarImage crop(200, 160, 4, 1);
    for (int y = 0; y < crop.height(); ++y)
        for (int x = 0; x < crop.width(); ++x) {
            for (int c = 0; c < 3; ++c) crop.setSample(x, y, c, photo.sample(x + 150, y + 60, c));
            crop.setSample(x, y, 3, y >= 70 && y < 80 ? 0 : std::uint32_t(x * 255 / (crop.width() - 1)));
        }
    const std::string path = kTemp + "transparent.png";
    psrun::writeImageFile(path, crop, false, true);
    return path;
}

struct Case {
    const char* name;
    std::string setArguments;  // what the script supplies
    fx::EffectSettings settings;  // what the reference runs with
};

fx::EffectSettings settings(int radius, int opacity, int style, int luminosity) {
    fx::EffectSettings s;
    s.radius = radius;
    s.opacity = opacity;
    s.style = style;
    s.luminosity = luminosity;
    return s;
}

struct SofteningEndToEnd : ::testing::Test {
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }

    void expectReference(const std::string& input, const std::string& modeArguments, bool sixteen, bool alpha,
                         const Case& c) {
        SCOPED_TRACE(c.name);
        const std::string output = kTemp + "softened.png";
        DeleteFileW(pshost::widen(output).c_str());
        ASSERT_EQ(runPsrun("--plugin " + q(kModule) + " " + modeArguments + " " + c.setArguments + " " + q(input) +
                           " " + q(output)),
                  0u);
        const PlanarImage before = psrun::readImageFile(input, false, sixteen, alpha);
        const PlanarImage after = psrun::readImageFile(output, false, sixteen, alpha);
        const int mode = sixteen ? 11 : 3;  // RGB48, RGB
        EXPECT_EQ(countDifferences(after, referenceResult(before, mode, 3, c.settings)), 0);
    }
};

TEST_F(SofteningEndToEnd, PhotoMatchesTheReference) {
    const Case cases[] = {
        {"radius 20, Soft Focus", "--set 0=20 --set 1=100 --set 2=6 --set 3=0", settings(20, 100, 6, 0)},
        {"radius 20, Soft Focus, one thread", "--threads 1 --set 0=20 --set 1=100 --set 2=6 --set 3=0",
         settings(20, 100, 6, 0)},
        {"radius 3, Normal Blur, half opacity", "--set 0=3 --set 1=50 --set 2=0 --set 3=0", settings(3, 50, 0, 0)},
        {"radius 60, Glow with luminosity", "--set 0=60 --set 1=80 --set 2=3 --set 3=1", settings(60, 80, 3, 1)},
        {"radius 400, Over Exposed", "--set 0=400 --set 1=100 --set 2=8 --set 3=0", settings(400, 100, 8, 0)},
        {"radius 1000, Moody, luminosity", "--set 0=1000 --set 1=35 --set 2=4 --set 3=1", settings(1000, 35, 4, 1)},
    };
    for (const Case& c : cases) expectReference(kPhoto, "--mode rgb", false, false, c);
}

// A scripted first run before the dialog was ever opened: the controls the
// script leaves out take the dialog's defaults (radius 20, opacity 100,
// Soft Focus, no luminosity), never zero, which would leave the photo as it
// was while reporting success.
TEST_F(SofteningEndToEnd, UnsuppliedControlsTakeTheDialogsDefaults) {
    const Case cases[] = {
        {"radius only, the default one", "--set 0=20", fx::EffectSettings{}},
        {"radius only", "--set 0=45", settings(45, 100, 6, 0)},
        {"style only", "--set 2=5", settings(20, 100, 5, 0)},
        {"nothing at all", "", fx::EffectSettings{}},
    };
    for (const Case& c : cases) expectReference(kPhoto, "--mode rgb", false, false, c);

    const PlanarImage before = psrun::readImageFile(kPhoto, false, false, false);
    const PlanarImage after = psrun::readImageFile(kTemp + "softened.png", false, false, false);
    EXPECT_FALSE(after == before) << "a run with the defaults changes the photo";
}

TEST_F(SofteningEndToEnd, TransparencyMatchesTheReference) {
    const std::string input = makeTransparentCrop();
    const Case cases[] = {
        {"Normal Blur", "--set 0=12 --set 1=100 --set 2=0", settings(12, 100, 0, 0)},
        {"Alpha Blur", "--set 0=30 --set 1=100 --set 2=1", settings(30, 100, 1, 0)},
        {"Misty, luminosity", "--set 0=200 --set 1=70 --set 2=5 --set 3=1", settings(200, 70, 5, 1)},
    };
    for (const Case& c : cases) expectReference(input, "--mode rgb --alpha", false, true, c);
}

TEST_F(SofteningEndToEnd, SixteenBitsMatchTheReference) {
    const Case cases[] = {
        {"Soft Focus", "--set 0=25 --set 1=100 --set 2=6", settings(25, 100, 6, 0)},
        {"Vibrant Color, luminosity", "--set 0=150 --set 1=60 --set 2=7 --set 3=1", settings(150, 60, 7, 1)},
    };
    for (const Case& c : cases) expectReference(kPhoto, "--mode rgb48", true, false, c);
    const std::string transparent = makeTransparentCrop();
    expectReference(transparent, "--mode rgb48 --alpha", true, true,
                    {"Sketched with transparency", "--set 0=40 --set 1=90 --set 2=2", settings(40, 90, 2, 0)});
}

}  // namespace
