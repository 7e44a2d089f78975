/*
 * Supplies the photos the preview tests open on and the helpers that drive the effect's dialog.
 * coffee.png is decoded into packed 8-bit RGB, then either enlarged bilinearly or cut down to its
 * top-left corner. driveEffectDialog gives a session its own host and effect. A helper thread acts
 * once the dialog shows, and the session ends with a posted command. PreviewDialogTest attaches
 * the softening effect at SetUp and wraps DialogTest's opening, waiting and messaging, reading the
 * host's request list on the dialog's thread.
 */
#include "preview_fixture.h"

#include <algorithm>
#include <thread>

#include "effect_binding.h"
#include "events.h"
#include "message_box_responder.h"
#include "preview_pane.h"
#include "wic_image.h"

namespace vel::test {

namespace {

constexpr int kPreviewItem = 101;

Photo readCoffee() {
    psrun::ComApartment com;
    const pshost::PlanarImage image =
        psrun::readImageFile(std::string(VEL_TESTDATA_DIR) + "/coffee.png", false, false, false);
    Photo photo{image.width(), image.height(), {}};
    photo.rgb.assign(image.data(), image.data() + std::size_t(image.width()) * image.height() * 3);
    return photo;
}

}  // namespace

// Bilinear with pixel centres aligned: at scale 10, x 7 maps to 7.5 / 10 - 0.5 = 0.25, which
// blends columns 0 and 1 as 0.75 and 0.25. The last columns and rows reuse the photo's edge, and
// the final + 0.5 rounds.
Photo coffeePhoto(int scale) {
    const Photo small = readCoffee();
    if (scale == 1) return small;
    Photo big{small.width * scale, small.height * scale, {}};
    big.rgb.resize(std::size_t(big.width) * big.height * 3);
    for (int y = 0; y < big.height; ++y) {
        const double sy = std::max(0.0, (y + 0.5) / scale - 0.5);
        const int y0 = std::min(int(sy), small.height - 1), y1 = std::min(y0 + 1, small.height - 1);
        const double fy = sy - y0;
        for (int x = 0; x < big.width; ++x) {
            const double sx = std::max(0.0, (x + 0.5) / scale - 0.5);
            const int x0 = std::min(int(sx), small.width - 1), x1 = std::min(x0 + 1, small.width - 1);
            const double fx = sx - x0;
            for (int z = 0; z < 3; ++z) {
                auto at = [&](int px, int py) { return small.rgb[(std::size_t(py) * small.width + px) * 3 + z]; };
                const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
                const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
                big.rgb[(std::size_t(y) * big.width + x) * 3 + z] = std::uint8_t(top * (1 - fy) + bottom * fy + 0.5);
            }
        }
    }
    return big;
}

// Copies the first width pixels of each of the first height rows, so both must fit within the
// photo.
Photo coffeeCorner(int width, int height) {
    const Photo whole = readCoffee();
    Photo corner{width, height, {}};
    for (int y = 0; y < height; ++y)
        corner.rgb.insert(corner.rgb.end(), whole.rgb.begin() + std::ptrdiff_t(y) * whole.width * 3,
                          whole.rgb.begin() + (std::ptrdiff_t(y) * whole.width + width) * 3);
    return corner;
}

// filterSelectorStart runs the modal dialog on this thread and returns only after it ends, so the
// caller's actions run on the driver thread. That thread waits up to 15000 ms for a window holding
// item 101; if none shows, shown stays false and nothing is posted.
DialogSession driveEffectDialog(const Photo& photo, const std::function<void(TestHost&, HWND)>& whileOpen,
                                int endCommand) {
    attachEffect(&softeningEffectHandlers());
    MessageBoxResponder responder;
    TestHost host(linkedEntry);
    host.acceptFilterDialog = false;
    host.loadImage(photo.width, photo.height, photo.rgb);
    DialogSession session{false, 0, {}};
    std::thread driver([&] {
        HWND dialog = waitForDialog([](HWND w) { return GetDlgItem(w, kPreviewItem) != nullptr; }, 15000);
        if (!dialog) return;
        session.shown = true;
        whileOpen(host, dialog);
        // Posted, not sent, so the ending command is handled by the dialog's own message loop.
        PostMessageA(dialog, WM_COMMAND, WPARAM(endCommand), 0);
    });
    host.call(ps::filterSelectorParameters);
    session.result = host.call(ps::filterSelectorStart);
    driver.join();
    session.boxes = responder.seen();
    attachEffect(nullptr);
    return session;
}

void PreviewDialogTest::SetUp() {
    DialogTest::SetUp();
    attachEffect(&softeningEffectHandlers());
}

// Displays are cleared before opening, so waitForDisplay waits for this opening's first preview;
// photo_ is kept for the tests that compare shown pixels.
HWND PreviewDialogTest::openOn(const Photo& photo) {
    photo_ = photo;
    host.loadImage(photo.width, photo.height, photo.rgb);
    host.clearDisplays();
    if (!open()) return nullptr;
    waitForDisplay();
    settle();
    return dialog_;
}

::testing::AssertionResult PreviewDialogTest::waitForDisplay() {
    return waitFor("the host to be asked to show the preview", [this] { return !host.displays().empty(); });
}

// The dialog's thread appends to the request list, so the list is read there.
TestHost::Request PreviewDialogTest::lastRequest() {
    TestHost::Request last{};
    onDialogThread([&] {
        if (!host.requests().empty()) last = host.requests().back();
    });
    return last;
}

bool PreviewDialogTest::lastRequestHadOutput() {
    const ps::Rect16 r = lastRequest().outRect;
    return r.right > r.left && r.bottom > r.top;
}

std::string PreviewDialogTest::listText() {
    char text[32] = "";
    const int position = listPosition();
    SendMessageA(control(52), CB_GETLBTEXT, WPARAM(position), reinterpret_cast<LPARAM>(text));
    return text;
}

std::string PreviewDialogTest::readout() const { return windowText(item(498)); }

int PreviewDialogTest::previewRuns() {
    int runs = 0;
    onDialogThread([&] { runs = previewRefreshCount(); });
    return runs;
}

// CB_SETCURSEL sends no notification, so the CBN_SELENDOK that a user's choice produces is sent to
// the dialog for control id 2000 + index.
void PreviewDialogTest::choose(int index, int position) {
    SendMessageA(control(index), CB_SETCURSEL, WPARAM(position), 0);
    command(2000 + index, CBN_SELENDOK);
}

POINT PreviewDialogTest::paneCentre() const {
    RECT r{};
    GetWindowRect(item(kPreviewItem), &r);
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace vel::test
