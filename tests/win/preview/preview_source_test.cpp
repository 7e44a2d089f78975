// The preview's requests to the host: the whole reduced image first when a
// host wants it so, and the messages when the host cannot deliver.
#include "parameter_block.h"
#include "preview_fixture.h"
#include "preview_pane.h"

namespace vel::test {
namespace {

using PreviewSource = PreviewDialogTest;

TEST_F(PreviewSource, BigGulpAsksForTheWholeReducedImageOncePerZoom) {
    ASSERT_TRUE(openOn(coffeePhoto(10)));
    onDialogThread([&] {
        host.parameterBlock()->frameworkFlags |= kFlagBigGulp;
        setZoom(2, 1);
    });
    settle();
    std::vector<TestHost::Request> requests;
    onDialogThread([&] { requests = host.requests(); });
    // The zoom change's two requests: the whole 3000 x 2000, then the visible part.
    int gulps = 0;
    for (const TestHost::Request& r : requests)
        gulps += r.inputRate == 2 << 16 && r.inRect.right - r.inRect.left == 3000 && r.inRect.bottom - r.inRect.top == 2000 &&
                 r.outRect.right - r.outRect.left == 3000;
    EXPECT_EQ(gulps, 1);
    onDialogThread([&] { host.parameterBlock()->frameworkFlags &= ~std::uint32_t(kFlagBigGulp); });
}

TEST_F(PreviewSource, AHostThatCannotDeliverIsReportedAndTheRunEnds) {
    struct Case {
        ps::OSErr answer;
        const char* text;
    } const cases[] = {
        {ps::memFullErr, "Not enough memory to generate a preview\nimage at this zoom level."},
        {-30, "Unknown error (-30) while trying to generate\na preview image."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(openOn(coffeePhoto(1)));
        responder.clear();
        const int runs = previewRuns();
        host.advanceStateAnswer = c.answer;
        // The zoom runs the preview at once, its box answered before this returns.
        onDialogThread([] { setZoom(previewZoomFactor() == 2 ? 3 : 2, 1); });
        host.advanceStateAnswer = ps::noErr;
        settle();
        const std::vector<SeenBox> boxes = responder.seen();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Velutine 2");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(previewRuns(), runs);  // no run on a request the host refused
        click(255);
        EXPECT_EQ(waitForEnd(), c.answer);
    }
}

}  // namespace
}  // namespace vel::test
