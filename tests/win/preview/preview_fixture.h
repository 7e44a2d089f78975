// The real effect's dialog opened through the test host on a real photo:
// the framework and the softening effect linked into the test, the photo
// read from the test photos and, where asked, enlarged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../dialog/dialog_fixture.h"

namespace vel::test {

struct Photo {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// coffee.png enlarged `scale` times (bilinear), or its top-left corner of
// `width` x `height` pixels.
Photo coffeePhoto(int scale);
Photo coffeeCorner(int width, int height);

// A whole session outside a test: the effect's dialog opened on `photo`
// through a host of its own, `whileOpen` run on a helper thread once it
// shows, then the dialog ended with `endCommand` (IDOK or IDCANCEL).
struct DialogSession {
    bool shown;
    ps::int16 result;
    std::vector<SeenBox> boxes;
};
DialogSession driveEffectDialog(const Photo& photo, const std::function<void(TestHost&, HWND)>& whileOpen,
                                int endCommand);

class PreviewDialogTest : public DialogTest {
protected:
    void SetUp() override;

    // Opens the dialog on `photo` and waits for its first preview.
    HWND openOn(const Photo& photo);

    // Waits until the host has been asked to show a preview after the last
    // clearDisplays().
    ::testing::AssertionResult waitForDisplay();

    // The reduction factor of the host's last request.
    // (Read on the dialog's thread, which adds requests.)
    TestHost::Request lastRequest();
    int requestedFactor() { return int(lastRequest().inputRate >> 16); }
    bool lastRequestHadOutput();

    int listPosition() { return int(SendMessageA(control(52), CB_GETCURSEL, 0, 0)); }
    std::string listText();
    std::string readout() const;
    int value(int index) const { return host.parameterBlock()->controls[index].value; }
    int previewRuns();

    void click(int index) { SendMessageA(control(index), BM_CLICK, 0, 0); }
    // Chooses a list entry as the user does.
    void choose(int index, int position);
    // The centre of the preview pane in the dialog's client coordinates.
    POINT paneCentre() const;

    Photo photo_;
};

}  // namespace vel::test
