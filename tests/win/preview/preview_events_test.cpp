// The preview's own events as a handler sees them: the drag's start and end
// for a preview that asks for them, and the right button, which never pans.
#include <windowsx.h>

#include "control_kinds.h"
#include "control_operations.h"
#include "dialog_events.h"
#include "preview_fixture.h"
#include "parameter_block.h"
#include "preview_pane.h"
#include "resource_ids.h"

namespace vel::test {
namespace {

int countOf(const std::vector<SeenEvent>& seen, int control, int code, int value) {
    int n = 0;
    for (const SeenEvent& e : seen) n += e.control == control && e.code == code && e.value == value;
    return n;
}

class PannablePreview : public DialogTest {
protected:
    // Opens on an image that at 100 % is larger than the pane, so that it
    // pans; gives the pane's centre in the dialog's client coordinates.
    POINT openPannable() {
        host.resizeImage(900, 700);
        if (!open()) return {};
        onDialogThread([] { setZoom(1, 1); });
        settle();
        RECT r{};
        GetWindowRect(item(101), &r);
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(PannablePreview, ReportsItsDragAndItsRightButton) {
    gOnInit = [] { addControlProperties(kPreviewControl, PropertyPreviewDrag); };
    const POINT c = openPannable();
    ASSERT_TRUE(dialog_);
    clearEvents();
    const LONG scrolled = previewScrollOffset().x;

    SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    SendMessageA(dialog_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x + 10, c.y));
    SendMessageA(dialog_, WM_LBUTTONUP, 0, MAKELPARAM(c.x + 10, c.y));
    SendMessageA(dialog_, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.x, c.y));
    SendMessageA(dialog_, WM_RBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    const std::vector<SeenEvent> seen = events();
    EXPECT_EQ(countOf(seen, kPreviewControl, NotifyPreviewDrag, 0), 1);
    EXPECT_EQ(countOf(seen, kPreviewControl, NotifyPreviewDrag, 1), 1);
    EXPECT_EQ(countOf(seen, kPreviewControl, NotifyPreviewRightDown, 0), 1);
    EXPECT_EQ(countOf(seen, kPreviewControl, NotifyPreviewRightUp, 0), 1);
    EXPECT_EQ(previewScrollOffset().x, scrolled - 10 * previewZoomFactor());
}

TEST_F(PannablePreview, ADragWhoseCaptureIsTakenEnds) {
    const POINT c = openPannable();
    ASSERT_TRUE(dialog_);
    SendMessageA(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    SendMessageA(dialog_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x + 10, c.y));
    ASSERT_NE(host.parameterBlock()->frameworkFlags & kFlagPreviewDragging, 0u);
    const int runs = previewRefreshCount();
    onDialogThread([this] { SetCapture(item(VEL_ITEM_ZOOM_IN)); });
    EXPECT_EQ(host.parameterBlock()->frameworkFlags & kFlagPreviewDragging, 0u);
    settle();
    EXPECT_EQ(previewRefreshCount(), runs + 1);  // the moved view is processed
    onDialogThread([] { ReleaseCapture(); });
}

}  // namespace
}  // namespace vel::test
