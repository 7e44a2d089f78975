// The softening filter across a host's session: the host keeps the module,
// its data word and the parameters handle, undoes a run from its own copy
// of the image and opens the dialog again, as a photographer does who
// applies the filter, undoes it and tries again. Each case runs in a
// process of its own (see CMakeLists.txt): the first opening after loading
// differs from the later ones.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "filter_context.h"
#include "plugin_globals.h"
#include "preview_fixture.h"
#include "preview_pane.h"
#include "process_request.h"
#include "resource_ids.h"
#include "waiting.h"

namespace vel::test {
namespace {

struct ShownItem {
    int id;
    RECT rect;
    bool operator==(const ShownItem& o) const {
        return id == o.id && EqualRect(&rect, &o.rect);
    }
};

std::ostream& operator<<(std::ostream& out, const ShownItem& item) {
    return out << item.id << " at " << item.rect.left << "," << item.rect.top << " " << item.rect.right - item.rect.left
               << "x" << item.rect.bottom - item.rect.top;
}

// What the photographer sees of an opening.
struct Opening {
    std::vector<ShownItem> shown;  // visible child windows in client coordinates
    RECT pane;                     // item 101, where the preview is drawn
    TestHost::Display preview;     // what the pane hands the host to draw
    int factor;                    // of the preview's request
    int contextZoom;               // what the handlers and !z read
    std::string zoomText;
};

class HostSession : public PreviewDialogTest {
protected:
    // Parameters and Start, as a host's menu entry does; waits for the
    // opening's first preview run.
    HWND openAgain() {
        const int before = previewRefreshCount();
        if (!open()) return nullptr;
        // The first opening's first run may come before the effect chose
        // its zoom: wait for the run at the zoom the list shows.
        EXPECT_TRUE(waitFor("the opening's preview run at the listed zoom",
                            [&] { return previewRuns() > before && readout() == listText(); }));
        return dialog_;
    }

    // On the dialog's thread: what the pane draws now.
    void capture(Opening& seen) {
        host.clearDisplays();
        RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const std::vector<TestHost::Display> displays = host.displays();
        if (!displays.empty()) seen.preview = displays.back();
        seen.contextZoom = gContext.zoom;
        if (!host.requests().empty()) seen.factor = int(host.requests().back().inputRate >> 16);
    }

    Opening look() {
        Opening seen{};
        // The preview run's abort check lets the dialog's messages through:
        // the capture waits for a moment between runs.
        bool betweenRuns = false;
        EXPECT_TRUE(waitFor("a moment between preview runs", [&] {
            onDialogThread([&] {
                betweenRuns = gRequest.nesting == 0;
                if (betweenRuns) capture(seen);
            });
            return betweenRuns;
        }));
        for (HWND child = GetWindow(dialog_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child)) continue;
            RECT r{};
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&r), 2);
            seen.shown.push_back({GetDlgCtrlID(child), r});
        }
        std::sort(seen.shown.begin(), seen.shown.end(),
                  [](const ShownItem& a, const ShownItem& b) { return a.id < b.id; });
        GetWindowRect(item(VEL_ITEM_PREVIEW), &seen.pane);
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&seen.pane), 2);
        seen.zoomText = listText();
        return seen;
    }

    ps::int16 endWith(int command) {
        PostMessageA(dialog_, WM_COMMAND, WPARAM(command), 0);
        return waitForEnd();
    }

    void expectSameOpening(const Opening& later, const Opening& first) {
        EXPECT_EQ(later.shown, first.shown);
        EXPECT_TRUE(EqualRect(&later.pane, &first.pane));
        EXPECT_EQ(later.preview.pixelHash, first.preview.pixelHash) << "the preview's pixels";
        EXPECT_EQ(later.preview.column, first.preview.column);
        EXPECT_EQ(later.preview.row, first.preview.row);
        EXPECT_EQ(later.factor, first.factor);
        EXPECT_EQ(later.contextZoom, later.factor) << "the factor the effect blurs for";
        EXPECT_EQ(later.zoomText, first.zoomText);
    }
};

bool shows(const Opening& o, int id) {
    for (const ShownItem& item : o.shown)
        if (item.id == id) return true;
    return false;
}

TEST_F(HostSession, OpeningAfterAnUndoLooksAndFiltersAsTheFirst) {
    const Photo photo = coffeePhoto(10);
    host.loadImage(photo.width, photo.height, photo.rgb);
    const std::vector<std::uint8_t> original = host.image();
    ASSERT_TRUE(openAgain());
    const Opening first = look();
    EXPECT_EQ(first.factor, 8);
    EXPECT_EQ(first.contextZoom, 8);
    for (int templateItem : {VEL_ITEM_PREVIEW_FRAME, VEL_ITEM_ZOOM_IN, VEL_ITEM_ZOOM_OUT, VEL_ITEM_ZOOM_READOUT,
                             VEL_ITEM_PROGRESS})
        EXPECT_FALSE(shows(first, templateItem)) << templateItem;
    ASSERT_EQ(endWith(IDOK), 0);
    const std::vector<std::uint8_t> filtered = host.image();
    EXPECT_NE(filtered, original);

    host.undo();
    ASSERT_EQ(host.image(), original);
    ASSERT_TRUE(openAgain());
    expectSameOpening(look(), first);
    ASSERT_EQ(endWith(IDOK), 0);
    EXPECT_EQ(host.image(), filtered);
}

// The zoom is chosen from another thread while the opening's first preview
// run may still be working: the run's key check delivers the sent message
// inside that run, and the new view must wait for the run instead of asking
// the host for new data under it (a read of freed memory, or the proxy
// drawn unprocessed).
TEST_F(HostSession, ZoomChosenBeforeACancelIsWhereTheNextOpeningStarts) {
    const Photo photo = coffeePhoto(10);
    host.loadImage(photo.width, photo.height, photo.rgb);
    ASSERT_TRUE(openAgain());
    const int before = previewRuns();
    choose(52, 1);  // 50 %
    ASSERT_TRUE(waitFor("the preview at the chosen zoom", [&] { return previewRuns() > before; }));
    const Opening chosen = look();
    EXPECT_EQ(chosen.factor, 2);
    ASSERT_EQ(endWith(IDCANCEL), 1);
    EXPECT_EQ(host.image(), photo.rgb);

    ASSERT_TRUE(openAgain());
    expectSameOpening(look(), chosen);
    EXPECT_EQ(endWith(IDCANCEL), 1);
}

TEST_F(HostSession, FiveOpeningsInARowLookTheSame) {
    const Photo photo = coffeePhoto(10);
    host.loadImage(photo.width, photo.height, photo.rgb);
    Opening first{};
    for (int opening = 1; opening <= 5; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(openAgain());
        const Opening now = look();
        if (opening == 1)
            first = now;
        else
            expectSameOpening(now, first);
        ASSERT_EQ(endWith(IDOK), 0);
        host.undo();
    }
}

}  // namespace
}  // namespace vel::test
