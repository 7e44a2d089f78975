// The EventProcess handler as the framework sees it: early returns, the
// unsupported-mode message, scratch image 1 on request, progress figures,
// pictures, yields, cancel, and the settings a run takes from the controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "effect_fixtures.h"

namespace vel::effect {
namespace {

using testing::fillSource;
using testing::formatOf;
using testing::process;
using testing::RecordingServices;
using testing::settings;

// Each HandlerSteps test runs once for every path in this list; the instantiation further down
// turns each path into a test-name suffix.
const EffectPath kPaths[] = {EffectPath::fast, EffectPath::fastBaseline, EffectPath::reference};

class HandlerSteps : public ::testing::TestWithParam<EffectPath> {};

// In each case the handler must answer kEffectDone, report no progress figure and leave the buffer
// as it was filled: opacity 0 in or out of the preview, or the preview control at 0 while the run
// is a preview.
TEST_P(HandlerSteps, ReturnsEarlyWithTheImageUntouched) {
    struct Case {
        const char* what;
        int opacity, preview;
        bool previewMode;
    };
    const Case cases[] = {
        {"opacity 0", 0, 1, false},
        {"opacity 0 in the preview", 0, 1, true},
        {"preview switched off", 100, 0, true},
    };
    for (const Case& c : cases) {
        MemoryRequest r(formatOf(3, true), 12, 9);
        testing::fillRandom(r, 1);
        // Radius 20 with Soft Focus is the pair that changes a random image in the defaults test,
        // so an untouched buffer here shows that the return came before any work.
        EffectSettings s = settings(20, kSoftFocus, c.opacity);
        s.preview = c.preview;
        RecordingServices svc;
        // makeRun's second and third arguments mark the run as a preview and give the zoom, here
        // 2.
        EXPECT_EQ(process(r, r.makeRun(s, c.previewMode, 2), svc, GetParam()), kEffectDone);
        MemoryRequest untouched = r;
        untouched.setTile(0, 0, 12, 9);
        EXPECT_EQ(r.outputSamples(), untouched.outputSamples()) << c.what;
        EXPECT_TRUE(svc.progress.empty()) << c.what;
        // Even on an early return the first picture, progress02.bmp, is shown, and it is the only
        // one.
        EXPECT_EQ(svc.pictures, std::vector<std::string>{"progress02.bmp"}) << c.what;
    }
}

TEST_P(HandlerSteps, RefusesUnsupportedModes) {
    // Each of these modes is refused: the handler still answers kEffectDone, shows exactly one
    // message and no picture, and every sample keeps the 100 it was filled with.
    for (int mode : {0, 2, 5, 6, 7, 8, 14, 15}) {
        MemoryRequest r(ImageFormat{mode, 1, 1}, 5, 5);
        fillSource(r, [](int, int, int) { return 100; });
        RecordingServices svc;
        EXPECT_EQ(process(r, r.makeRun(settings(20, kSoftFocus)), svc, GetParam()), kEffectDone);
        ASSERT_EQ(svc.messages.size(), 1u) << mode;
        EXPECT_EQ(svc.messages[0].first, "corvanthelmist Velutine 2");
        // rfind from position 0 can only match at the start, so a result of 0 means the text
        // begins with this sentence; whatever follows it is left unchecked.
        EXPECT_EQ(svc.messages[0].second.rfind("Velutine was unable to correctly identify the "
                                               "bitdepth\nof the image you are editing.",
                                               0),
                  0u);
        EXPECT_TRUE(svc.pictures.empty());
        for (int v : r.outputSamples()) EXPECT_EQ(v, 100);
    }
}

// A tile short of the buffer's top and bottom rows: every path reads the
// rows around it from scratch image 1.
TEST_P(HandlerSteps, RequestsScratchImageOneWhenTheRunHasNone) {
    // A 17 by 13 buffer whose tile covers rows 2 to 10 (the end is exclusive), so two rows above
    // and two below lie outside the tile.
    MemoryRequest withScratch(formatOf(3, false), 17, 13);
    testing::fillRandom(withScratch, 4);
    withScratch.setTile(0, 2, 17, 11);
    MemoryRequest without = withScratch;
    // Only this copy loses its scratch image, so only its run has to ask the services for one.
    without.dropScratch();

    // Given its request, requestScratchImage can allocate scratch from it while grantScratch is
    // set.
    RecordingServices a(&withScratch), b(&without);
    process(withScratch, withScratch.makeRun(settings(20, kSoftFocus)), a, GetParam());
    process(without, without.makeRun(settings(20, kSoftFocus)), b, GetParam());
    EXPECT_EQ(a.scratchRequests, 0);
    EXPECT_EQ(b.scratchRequests, 1);
    // Scratch obtained during the run must give the same pixels as scratch present from the start.
    EXPECT_EQ(without.outputSamples(), withScratch.outputSamples());
}

TEST_P(HandlerSteps, LeavesTheImageAloneWhenNoScratchImageCanBeHad) {
    MemoryRequest r(formatOf(3, false), 8, 8);
    testing::fillRandom(r, 4);
    // The tile covers rows 1 to 6 of 8, so the run needs rows outside it.
    r.setTile(0, 1, 8, 7);
    // The copy is taken before dropScratch, so it holds the filled samples that the output must
    // still match.
    MemoryRequest before = r;
    r.dropScratch();
    RecordingServices svc(&r);
    // With grantScratch off, requestScratchImage answers nullptr; the handler must still return
    // kEffectDone, write nothing and report no progress.
    svc.grantScratch = false;
    EXPECT_EQ(process(r, r.makeRun(settings(20, kSoftFocus)), svc, GetParam()), kEffectDone);
    EXPECT_EQ(r.outputSamples(), before.outputSamples());
    EXPECT_TRUE(svc.progress.empty());
}

// A whole image blurred all channels at once never reads scratch image 1:
// the fast paths neither ask for it nor need it, and give the reference's
// pixels.
TEST(FastPathScratch, AWholeImageNeedsNoScratchImageOne) {
    struct Case {
        int mode;
        bool alpha;
        int radius;
    };
    // The cases cover modes 3, 11 and 1, with and without transparency, and radii up to 1000, the
    // largest radius the controls allow.
    const Case cases[] = {{3, false, 20}, {3, true, 200}, {11, true, 20}, {1, false, 1000}};
    for (const Case& c : cases) {
        for (EffectPath path : {EffectPath::fast, EffectPath::fastBaseline}) {
            SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (c.alpha ? " with" : " without")
                                              << " transparency, radius " << c.radius);
            MemoryRequest reference(formatOf(c.mode, c.alpha), 23, 19);
            testing::fillRandom(reference, 7);
            MemoryRequest fast = reference;
            // With scratch dropped and refused, any request would be counted and answered with
            // nullptr, so a count of 0 together with equal pixels shows that the fast path does
            // its work without scratch.
            fast.dropScratch();
            RecordingServices referenceServices(&reference), fastServices(&fast);
            fastServices.grantScratch = false;
            process(reference, reference.makeRun(settings(c.radius, kSoftFocus)), referenceServices,
                    EffectPath::reference);
            process(fast, fast.makeRun(settings(c.radius, kSoftFocus)), fastServices, path);
            EXPECT_EQ(fastServices.scratchRequests, 0);
            EXPECT_EQ(fast.outputSamples(), reference.outputSamples());
        }
    }
}

// The reference's progress call by call; the fast path keeps its ranges and
// end figures (see the fast-against-reference test).
TEST(ReferenceSteps, Gray16WithTransparencyBlursTwoChannelsOutOf400) {
    // On a 6 by 4 image the row steps report against 24, six sixths of 4 rows each, and the blur
    // reports against 400.
    MemoryRequest r(formatOf(10, true), 6, 4);
    testing::fillRandom(r, 8);
    RecordingServices svc;
    process(r, r.makeRun(settings(20, kSoftFocus)), svc, EffectPath::reference);

    // Rows of premultiplication first, in sixths of the run.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(svc.progress[y], std::make_pair(y, 24));
    // The blur's calls lie between the 4 premultiplication calls and the last 12, which are three
    // row steps of 4 rows each.
    std::vector<std::pair<int, int>> blur(svc.progress.begin() + 4, svc.progress.end() - 12);
    std::vector<std::pair<int, int>> expected;
    // Each of the two blurred channels reports around a centre N, 150 for the first and 250 for
    // the second: one call per row at N − 25, one at N, one per column at N + 25 and one at N +
    // 50, so 4 + 1 + 6 + 1 = 12 calls per channel.
    for (int N : {150, 250}) {
        for (int y = 0; y < 4; ++y) expected.emplace_back(N - 25, 400);
        expected.emplace_back(N, 400);
        for (int x = 0; x < 6; ++x) expected.emplace_back(N + 25, 400);
        expected.emplace_back(N + 50, 400);
    }
    EXPECT_EQ(blur, expected);
    // Division, style and opacity rows: the fourth to sixth sixths.
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(svc.progress[svc.progress.size() - 12 + y], std::make_pair(y + 12, 24));
        EXPECT_EQ(svc.progress[svc.progress.size() - 8 + y], std::make_pair(y + 16, 24));
        EXPECT_EQ(svc.progress[svc.progress.size() - 4 + y], std::make_pair(y + 20, 24));
    }
    const std::vector<std::string> pictures = {"progress02.bmp", "progress20.bmp", "progress60.bmp",
                                               "progress80.bmp", "progress100.bmp"};
    EXPECT_EQ(svc.pictures, pictures);
    // 1 ms before premultiplying, per channel, per vertical pass, before the
    // division and the style; 100 ms at the end.
    EXPECT_EQ(svc.sleeps, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 100}));
}

TEST(ReferenceSteps, PreviewProgressCountsTheTilesRows) {
    MemoryRequest r(formatOf(1, false), 10, 10);
    // The tile runs from (2, 3) to (7, 8) with exclusive ends, which is 5 rows, so in the preview
    // the style and opacity steps report against the tile's 5 rows and not the buffer's 10.
    r.setTile(2, 3, 7, 8);
    RecordingServices svc;
    process(r, r.makeRun(settings(20, kSoftFocus), true, 2), svc, EffectPath::reference);
    // Style and opacity rows report 0..4 of 5.
    for (int i = 0; i < 5; ++i) {
        // The last ten calls are five for the style rows followed by five for the opacity rows.
        EXPECT_EQ(svc.progress[svc.progress.size() - 10 + i], std::make_pair(i, 5));
        EXPECT_EQ(svc.progress[svc.progress.size() - 5 + i], std::make_pair(i, 5));
    }
}

TEST_P(HandlerSteps, FullyTransparentPixelsAreDividedByOne) {
    MemoryRequest r(formatOf(3, true), 9, 9);
    // Transparency 0 under colour 200: premultiplying makes the colour 0, the zero divisor is
    // taken as 1, and with Alpha Blur at full opacity every sample, transparency included, comes
    // out 0.
    fillSource(r, [](int, int, int z) { return z == 3 ? 0 : 200; });
    RecordingServices svc;
    process(r, r.makeRun(settings(20, kAlphaBlur)), svc, GetParam());
    for (int v : r.outputSamples()) EXPECT_EQ(v, 0);
}

TEST_P(HandlerSteps, ACancelInThePreviewEndsTheBlurButNotTheRun) {
    MemoryRequest r(formatOf(3, false), 12, 10);
    testing::fillRandom(r, 12);
    RecordingServices svc;
    // From the first progress call on, every answer is -128.
    svc.cancelFromCall = 0;
    // Style 9 is outside the known styles, the opacity is 50, and the run is a preview at zoom 1.
    process(r, r.makeRun(settings(20, 9, 50), true, 1), svc, GetParam());
    // The style and opacity still ran: an unknown style lays mid-grey at half opacity.
    EXPECT_EQ(svc.pictures.back(), "progress100.bmp");
    // Mid-grey 127 is mixed at half opacity with truncation, so a source of 200 gives (200 + 127)
    // / 2 = 163.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            for (int z = 0; z < 3; ++z) EXPECT_EQ(r.output(x, y, z), (r.source(x, y, z) + 127) / 2);
}

// In the final run the host restores its copy after a cancel, so the fast
// path stops: wherever the cancel comes, on one thread or several, at most
// one more progress call follows and the run still ends as usual.
TEST(FastSteps, ACancelInTheFinalRunStopsTheWork) {
    // Every cancel point is tried for each combination of transparency and of one or two worker
    // threads.
    for (const bool alpha : {false, true})
        for (const int threads : {1, 2}) {
            MemoryRequest r(formatOf(3, alpha), 40, 70);
            testing::fillRandom(r, 13);
            const EffectRun run = r.makeRun(settings(20, kSoftFocus));
            RecordingServices whole;
            whole.threads = threads;
            MemoryRequest uncancelled = r;
            // The uncancelled run on the default path only counts the progress calls, which fixes
            // the range of cancel points to try.
            process(uncancelled, run, whole);
            for (int cancel = 0; cancel < static_cast<int>(whole.progress.size()); ++cancel) {
                SCOPED_TRACE(::testing::Message() << "alpha " << alpha << ", threads " << threads
                                                  << ", cancel from call " << cancel);
                MemoryRequest cancelled = r;
                RecordingServices svc;
                svc.threads = threads;
                // Every call from index cancel on answers -128; with cancel 0 the first call is
                // already cancelled, so at most 2 calls may be recorded.
                svc.cancelFromCall = cancel;
                EXPECT_EQ(process(cancelled, run, svc), kEffectDone);
                EXPECT_LE(svc.progress.size(), static_cast<std::size_t>(cancel) + 2);
                // However early the cancel comes, the final picture and the closing 100 ms sleep
                // still follow.
                EXPECT_EQ(svc.pictures.back(), "progress100.bmp");
                EXPECT_EQ(svc.sleeps.back(), 100);
            }
        }
}

// The third argument names each instance Fast, FastBaseline or Reference instead of by its index.
INSTANTIATE_TEST_SUITE_P(BothPaths, HandlerSteps, ::testing::ValuesIn(kPaths),
                         [](const auto& info) {
                             return info.param == EffectPath::fast           ? "Fast"
                                    : info.param == EffectPath::fastBaseline ? "FastBaseline"
                                                                             : "Reference";
                         });

// The dialog defaults are radius 20, opacity 100, Soft Focus, luminosity off and preview on, and
// together they must visibly change an image.
TEST(Settings, DialogDefaultsChangeTheImage) {
    EffectSettings s;
    EXPECT_EQ(s.radius, 20);
    EXPECT_EQ(s.opacity, 100);
    EXPECT_EQ(s.style, kSoftFocus);
    EXPECT_EQ(s.luminosity, 0);
    EXPECT_EQ(s.preview, 1);
    std::set<int> defaults;
    // The set of controls that kControlDefaults gives values to must be exactly 0, 1, 2, 3 and 6.
    for (const ControlDefault& d : kControlDefaults) defaults.insert(d.control);
    EXPECT_EQ(defaults, (std::set<int>{0, 1, 2, 3, 6}));

    MemoryRequest r(formatOf(3, false), 16, 16);
    testing::fillRandom(r, 6);
    MemoryRequest before = r;
    RecordingServices svc;
    // The run uses the default path, and a random 16 by 16 image must come out different.
    process(r, r.makeRun(s), svc);
    EXPECT_NE(r.outputSamples(), before.outputSamples());
}

// Radius is clamped into 1 to 1000 and opacity into 0 to 100, so 0 and -7 both become radius 1,
// and an opacity of 250 becomes 100.
TEST(Settings, ScriptValuesAreBroughtIntoTheControlsRanges) {
    struct Case {
        std::int32_t radius, opacity;
        int expectedRadius, expectedOpacity;
    };
    const Case cases[] = {{0, 0, 1, 0},
                          {-7, -1, 1, 0},
                          {1000, 100, 1000, 100},
                          {5000, 250, 1000, 100},
                          {20, 50, 20, 50}};
    for (const Case& c : cases) {
        // The array is zeroed, so every control not set below reads 0.
        std::int32_t ctl[256] = {};
        ctl[kRadiusControl] = c.radius;
        ctl[kOpacityControl] = c.opacity;
        // Style 42 passes through unclamped; an unknown style later fills mid-grey, as the style
        // tests show.
        ctl[kStyleControl] = 42;
        EffectSettings s = settingsFromControls(ctl);
        EXPECT_EQ(s.radius, c.expectedRadius);
        EXPECT_EQ(s.opacity, c.expectedOpacity);
        EXPECT_EQ(s.style, 42);  // out-of-range styles have their own rule
    }
}

}  // namespace
}  // namespace vel::effect
