// The effect's dialog on a real photo: zoom controls and readouts, panning,
// the preview's runs, Randomize, OK against a scripted run, Cancel and the
// values kept for the next opening.
#include <windowsx.h>

#include <cstring>

#include "control_operations.h"
#include "filter_context.h"
#include "preview_fixture.h"
#include "preview_pane.h"

namespace vel::test {
namespace {

constexpr int kZoomIn = 50, kZoomOut = 51, kZoomList = 52, kRandomize = 42;

class PreviewDialog : public PreviewDialogTest {};

// User and kernel time of this process, in 100 ns steps.
std::uint64_t processorTime() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return ticks(kernel) + ticks(user);
}

TEST_F(PreviewDialog, ZoomControlsStepBetweenTheListsFactors) {
    ASSERT_TRUE(openOn(coffeePhoto(10)));

    choose(kZoomList, 11);
    settle();
    EXPECT_EQ(requestedFactor(), 12);
    EXPECT_EQ(readout(), "8%");

    click(kZoomOut);  // "7%" is factor 14: 13 is passed over
    settle();
    EXPECT_EQ(listPosition(), 12);
    EXPECT_EQ(listText(), "7%");
    EXPECT_EQ(requestedFactor(), 14);
    EXPECT_EQ(readout(), "7%");
    EXPECT_FALSE(IsWindowEnabled(control(kZoomOut)));

    click(kZoomOut);  // stays at the end of the list
    settle();
    EXPECT_EQ(listPosition(), 12);
    EXPECT_EQ(requestedFactor(), 14);

    click(kZoomIn);
    settle();
    EXPECT_EQ(listPosition(), 11);
    EXPECT_EQ(requestedFactor(), 12);
    EXPECT_TRUE(IsWindowEnabled(control(kZoomOut)));

    int answer = -1;
    onDialogThread([&] { answer = setZoom(13, 1); });
    settle();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(previewZoomFactor(), 14);
    EXPECT_EQ(requestedFactor(), 14);
    onDialogThread([&] { answer = setZoom(14, 1); });
    EXPECT_EQ(answer, 0);  // nothing changes

    // The template's buttons step 12 -> 14 -> 16 and back, their run waiting
    // for a pause in the clicks.
    onDialogThread([&] { setZoom(12, 1); });
    command(1006, BN_CLICKED);
    EXPECT_EQ(requestedFactor(), 14);
    command(1006, BN_CLICKED);
    EXPECT_EQ(requestedFactor(), 16);
    EXPECT_EQ(readout(), "6%");
    command(1005, BN_CLICKED);
    EXPECT_EQ(requestedFactor(), 14);
    settle();
}

TEST_F(PreviewDialog, KeypadPlusAndMinusZoom) {
    ASSERT_TRUE(openOn(coffeePhoto(10)));
    choose(kZoomList, 7);
    settle();
    // The keypad zooms only while the dialog is the foreground window.
    onDialogThread([&] { SetForegroundWindow(dialog_); });
    ASSERT_TRUE(waitFor("the dialog to come to the foreground", [this] { return GetForegroundWindow() == dialog_; }));
    {
        HeldKey plus(*this, VK_ADD);
        EXPECT_TRUE(waitFor("the keypad's plus to zoom in", [this] { return listPosition() != 7; }));
    }
    settle();
    EXPECT_EQ(listPosition(), 6);
    EXPECT_EQ(requestedFactor(), 7);
    {
        HeldKey minus(*this, VK_SUBTRACT);
        EXPECT_TRUE(waitFor("the keypad's minus to zoom out", [this] { return listPosition() != 6; }));
    }
    settle();
    EXPECT_EQ(listPosition(), 7);
    EXPECT_EQ(requestedFactor(), 8);
}

// Whether the pixels the host was last asked to show are the photo's own at
// the request's place (the unprocessed source) or the effect's result.
bool showsSource(const TestHost::Display& shown, const Photo& photo, int factor) {
    const int y = shown.source.top * factor;
    for (std::size_t i = 0; i + 2 < shown.firstRow.size(); i += 3) {
        const int x = (shown.source.left + int(i / 3)) * factor;
        for (int z = 0; z < 3; ++z)
            if (shown.firstRow[i + z] != photo.rgb[(std::size_t(y) * photo.width + x) * 3 + z]) return false;
    }
    return true;
}

TEST_F(PreviewDialog, DraggingPansUnprocessedAndRunsTheEffectOnRelease) {
    ASSERT_TRUE(openOn(coffeePhoto(10)));
    choose(kZoomList, 1);  // 50 %: 3000 x 2000, far larger than the pane
    settle();
    ASSERT_FALSE(host.displays().empty());
    const ps::VRect before = host.displays().back().source;
    const int runsBefore = previewRuns();
    const POINT start = paneCentre();

    SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    settle();  // the press's own painting comes before the move's
    host.clearDisplays();
    SendMessageA(dialog_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x - 40, start.y - 30));
    EXPECT_FALSE(lastRequestHadOutput());  // input only while dragging
    ASSERT_TRUE(waitForDisplay());
    settle();
    const ps::VRect moving = host.displays().back().source;
    EXPECT_EQ(moving.left, before.left + 40);
    EXPECT_EQ(moving.top, before.top + 30);
    EXPECT_TRUE(showsSource(host.displays().back(), photo_, 2));
    EXPECT_EQ(previewRuns(), runsBefore);

    host.clearDisplays();
    SendMessageA(dialog_, WM_LBUTTONUP, 0, MAKELPARAM(start.x - 40, start.y - 30));
    EXPECT_TRUE(lastRequestHadOutput());
    EXPECT_EQ(previewRuns(), runsBefore + 1);
    ASSERT_TRUE(waitForDisplay());
    EXPECT_FALSE(showsSource(host.displays().back(), photo_, 2));
    EXPECT_EQ(previewScrollOffset().x, 80);
    EXPECT_EQ(previewScrollOffset().y, 60);

    // A press without a move pans nothing and runs nothing.
    SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    SendMessageA(dialog_, WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y));
    EXPECT_EQ(previewRuns(), runsBefore + 1);

    // Dragging far past the edge stops at it.
    SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    SendMessageA(dialog_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 3000, start.y));
    host.clearDisplays();
    SendMessageA(dialog_, WM_LBUTTONUP, 0, MAKELPARAM(start.x + 3000, start.y));
    ASSERT_TRUE(waitForDisplay());
    EXPECT_EQ(host.displays().back().source.left, 0);
    settle();
}

TEST_F(PreviewDialog, EveryEffectControlRunsThePreview) {
    ASSERT_TRUE(openOn(coffeePhoto(1)));
    struct Input {
        const char* name;
        std::function<void()> act;
    } const inputs[] = {
        {"softness", [&] { SendMessageA(dialog_, WM_HSCROLL, SB_LINEDOWN, LPARAM(control(0))); }},
        {"strength", [&] { SendMessageA(dialog_, WM_HSCROLL, SB_LINEUP, LPARAM(control(1))); }},
        {"style", [&] { choose(2, 3); }},
        {"luminosity", [&] { click(3); }},
        {"preview switch", [&] { click(6); }},
        {"randomize", [&] { click(kRandomize); }},
    };
    for (const Input& input : inputs) {
        const int before = previewRuns();
        input.act();
        settle();
        EXPECT_GT(previewRuns(), before) << input.name;
    }
}

TEST_F(PreviewDialog, RandomizeKeepsTheStrengthAndAReasonableSoftness) {
    ASSERT_TRUE(openOn(coffeePhoto(1)));
    onDialogThread([] { setControlValue(1, 37); });
    bool changed = false;
    const int firstRadius = value(0);
    for (int i = 0; i < 12; ++i) {
        click(kRandomize);
        EXPECT_EQ(value(1), 37);
        EXPECT_GE(value(0), 5);
        EXPECT_LE(value(0), 994);
        EXPECT_GE(value(2), 0);
        EXPECT_LE(value(2), 8);
        if (value(0) != firstRadius) changed = true;
        // The seed is the process's processor time: spend some until it moves on.
        const std::uint64_t spent = processorTime();
        ASSERT_TRUE(waitFor("the processor-time seed to move on", [&] {
            for (const DWORD start = GetTickCount(); GetTickCount() - start < 5;) {
            }
            return processorTime() != spent;
        }));
    }
    EXPECT_TRUE(changed);
    settle();
}

std::vector<std::uint8_t> imageOf(const TestHost& host, const Photo& photo) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(photo.rgb.size());
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
            for (int z = 0; z < 3; ++z) pixels.push_back(std::uint8_t(host.sampleAt(x, y, z)));
    return pixels;
}

ps::DescriptorKeyID key(const char* text) { return ps::fourCC(text[0], text[1], text[2], text[3]); }

TEST_F(PreviewDialog, OkGivesTheScriptedRunsPixelsAndCancelChangesNothing) {
    const Photo photo = coffeePhoto(1);
    ASSERT_TRUE(openOn(photo));
    onDialogThread([] {
        setControlValue(0, 35);
        setControlValue(1, 80);
        setControlValue(2, 3);
        setControlValue(3, 1);
    });
    command(2000 + 3, BN_CLICKED);  // a user change runs the preview with them
    settle();
    click(255);
    ASSERT_EQ(waitForEnd(), ps::noErr);
    const std::vector<std::uint8_t> fromDialog = imageOf(host, photo);
    EXPECT_NE(fromDialog, photo.rgb);

    TestHost scripted(linkedEntry);
    scripted.acceptFilterDialog = false;
    scripted.loadImage(photo.width, photo.height, photo.rgb);
    scripted.descriptors().play({{key("0000"), 35}, {key("0001"), 80}, {key("0002"), 3}, {key("0003"), 1}},
                                ps::plugInDialogDontDisplay);
    ASSERT_EQ(scripted.call(ps::filterSelectorParameters), ps::noErr);
    ASSERT_EQ(scripted.call(ps::filterSelectorStart), ps::noErr);
    EXPECT_TRUE(imageOf(scripted, photo) == fromDialog);

    // The next opening shows the values given; Cancel leaves the image alone
    // (the preview, reduced, never writes into it).
    host.loadImage(photo.width, photo.height, photo.rgb);
    ASSERT_TRUE(open());
    settle();
    choose(kZoomList, 1);
    settle();
    EXPECT_EQ(windowText(editOf(0)), "35");
    EXPECT_EQ(windowText(editOf(1)), "80");
    EXPECT_EQ(int(SendMessageA(control(2), CB_GETCURSEL, 0, 0)), 3);
    EXPECT_EQ(int(SendMessageA(control(3), BM_GETCHECK, 0, 0)), BST_CHECKED);
    choose(2, 7);
    settle();
    click(254);
    EXPECT_NE(waitForEnd(), ps::noErr);
    EXPECT_TRUE(imageOf(host, photo) == photo.rgb);
}

}  // namespace
}  // namespace vel::test
