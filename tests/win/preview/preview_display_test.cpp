// What the pane hands the host's displayPixels for each kind of image, and
// the dialog's web link: its query and its pictures under the pointer.
#include <windows.h>

#include <string>

#include "control_operations.h"
#include "effect_handlers.h"
#include "host_buffers.h"
#include "preview_fixture.h"
#include "preview_pane.h"

namespace vel::test {
namespace {

// Index 6 is the preview switch, whose value 0 takes the effect out of the preview; 49 is the web
// link, whose picture name the last test reads.
constexpr int kPreviewSwitch = 6, kWebLink = 49;

// Opens on the host's synthetic pattern instead of a photo, so the shown samples can be recomputed
// with TestHost::imageSample.
class PreviewDisplay : public PreviewDialogTest {
protected:
    // Opens on the host's test pattern in `mode` with `planes`, switches the
    // effect off in the preview and gives what the pane then shows: the
    // source itself.
    TestHost::Display openPattern(ps::int16 mode, ps::int16 planes) {
        host.describeImage(mode, planes);
        host.resizeImage(160, 120);
        if (!open()) return {};
        // The opening's own preview must reach the host first, or it could be taken for the
        // repaint awaited at the end.
        waitForDisplay();
        settle();
        // Messages sent to the dialog are delivered inside a run's key check
        // too: let each step finish before the next.
        onDialogThread([] { setControlValue(kPreviewSwitch, 0); });
        settle();
        onDialogThread([] { refreshPreview(); });
        settle();
        // Clearing before invalidating makes back() the display of this repaint, drawn with the
        // effect switched off.
        host.clearDisplays();
        RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE);
        return waitForDisplay() ? host.displays().back() : TestHost::Display{};
    }
};

TEST_F(PreviewDisplay, EachImageKindIsShownAsTheHostsEightBitMode) {
    struct Case {
        const char* name;
        ps::int16 mode, planes;
        ps::int32 shownMode;
        bool masked;
    } const cases[] = {
        {"RGB", ps::plugInModeRGBColor, 3, ps::plugInModeRGBColor, false},
        {"RGB with transparency", ps::plugInModeRGBColor, 4, ps::plugInModeRGBColor, true},
        {"RGB48", ps::plugInModeRGB48, 3, ps::plugInModeRGBColor, false},
        {"Gray16", ps::plugInModeGray16, 1, ps::plugInModeGrayScale, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestHost::Display shown = openPattern(c.mode, c.planes);
        EXPECT_EQ(shown.imageMode, c.shownMode);
        EXPECT_EQ(shown.masked, c.masked);
        // The first row shown is the source pattern's, 16-bit samples divided by 128.
        const int factor = requestedFactor();
        const bool sixteen = c.mode >= ps::plugInModeGray16;
        // Colour rows carry three samples per pixel even with transparency, gray rows one; only
        // each pixel's first sample is compared.
        const std::size_t step = c.planes >= 3 ? 3 : 1;
        ASSERT_GE(shown.firstRow.size(), 20 * step);
        for (int i = 0; i < 20; ++i) {
            const int sample = TestHost::imageSample((shown.source.left + i) * factor, shown.source.top * factor, 0);
            EXPECT_EQ(shown.firstRow[i * step], sixteen ? sample * 100 / 128 : sample) << i;
        }
        // Control 254 cancels, so the next case can open the dialog again in the same host.
        click(254);
        waitForEnd();
    }
}

void* noMemory(std::int64_t) { return nullptr; }

TEST_F(PreviewDisplay, ADisplayBufferThatCannotBeHadIsReportedAndNothingIsDrawn) {
    openPattern(ps::plugInModeRGB48, 3);
    responder.clear();
    const HeapAllocator heap = gHeapAllocate;
    host.clearDisplays();
    onDialogThread([&] {
        // From factor 2 this goes to 3, and from any other to 2, so the size always changes.
        setZoom(previewZoomFactor() == 2 ? 3 : 2, 1);  // another size: a new buffer at the paint
        // Both the framework's heap hook and the host's allocations are made to fail, so the
        // buffer cannot be had from either.
        gHeapAllocate = noMemory;
        host.failAllocations = 1000;
    });
    EXPECT_TRUE(waitFor("the message about the preview buffer", [this] { return !responder.seen().empty(); }));
    // The hooks are put back on the dialog's thread, where the paint that uses them runs.
    onDialogThread([&] {
        gHeapAllocate = heap;
        host.failAllocations = 0;
    });
    const std::vector<SeenBox> boxes = responder.seen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Can't allocate proxy preview buffer for 48-bit image!");
    EXPECT_TRUE(host.displays().empty());
    // The next paint tries again and draws.
    host.clearDisplays();
    RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE);
    EXPECT_TRUE(waitForDisplay());
}

TEST_F(PreviewDisplay, WebLinkCarriesTheReferrerAsOneValueAndLightsUnderThePointer) {
    HKEY key = nullptr;
    const char* path = sizeof(void*) == 8 ? "Software\\corvanthelmist\\Velutine 2 64-bit"
                                          : "Software\\corvanthelmist\\Velutine 2";
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Removes the Referrer value and closes the key when the test ends, also after a failed
    // assertion.
    struct Forget {
        HKEY key;
        ~Forget() {
            RegDeleteValueA(key, "Referrer");
            RegCloseKey(key);
        }
    } forget{key};
    const char referrer[] = "shop&app=other #1";
    RegSetValueExA(key, "Referrer", 0, REG_SZ, reinterpret_cast<const BYTE*>(referrer), sizeof referrer);
    ASSERT_TRUE(openOn(coffeePhoto(1)));

    std::string query;
    onDialogThread([&] { query = webLinkQuery(); });
    // & becomes %26, = becomes %3D, the space %20 and # %23, so the referrer cannot add a value
    // such as a second app or cut the query short. The app value follows the pointer size.
    EXPECT_EQ(query, std::string(sizeof(void*) == 8 ? "app=velutine64" : "app=velutine") +
                         "&ver=2.11&ref=shop%26app%3Dother%20%231");

    auto linkPicture = [&] { return std::string(host.parameterBlock()->controls[kWebLink].imageName); };
    EXPECT_EQ(linkPicture(), "newurloff.bmp");
    onDialogThread([&] { SetForegroundWindow(dialog_); });
    ASSERT_TRUE(waitFor("the dialog to come to the foreground", [this] { return GetForegroundWindow() == dialog_; }));
    RECT link{};
    GetWindowRect(control(kWebLink), &link);
    ASSERT_GT(link.right, link.left) << IsWindowVisible(control(kWebLink));
    // The real system pointer is moved, so the dialog was first brought to the foreground.
    SetCursorPos((link.left + link.right) / 2, (link.top + link.bottom) / 2);
    EXPECT_TRUE(waitFor("the link to light up under the pointer", [&] { return linkPicture() == "newurlon.bmp"; }));
    RECT ok{};
    GetWindowRect(control(255), &ok);
    SetCursorPos((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    EXPECT_TRUE(waitFor("the link to go dark once the pointer left", [&] { return linkPicture() == "newurloff.bmp"; }));
}

}  // namespace
}  // namespace vel::test
