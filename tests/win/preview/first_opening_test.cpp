// The zoom the dialog chooses at its first opening after the module was
// loaded. Each case runs in a process of its own (see CMakeLists.txt), since
// later openings keep the zoom of the one before.
#include "preview_fixture.h"

namespace vel::test {
namespace {

using FirstOpening = PreviewDialogTest;

TEST_F(FirstOpening, LargePhotoFitsThePaneByItsHeight) {
    ASSERT_TRUE(openOn(coffeePhoto(10)));
    EXPECT_EQ(listPosition(), 7);
    EXPECT_EQ(listText(), "12%");
    EXPECT_EQ(requestedFactor(), 8);
    EXPECT_EQ(readout(), "12%");
    EXPECT_TRUE(IsWindowEnabled(control(50)));
    EXPECT_TRUE(IsWindowEnabled(control(51)));
}

TEST_F(FirstOpening, ImageSmallerThanThePaneIsShownWhole) {
    ASSERT_TRUE(openOn(coffeeCorner(300, 300)));
    EXPECT_EQ(listPosition(), 0);
    EXPECT_EQ(listText(), "100%");
    EXPECT_EQ(requestedFactor(), 1);
    EXPECT_FALSE(IsWindowEnabled(control(50)));
    EXPECT_TRUE(IsWindowEnabled(control(51)));
    // Drawn centred in the pane, whole.
    const auto shown = host.displays().back();
    EXPECT_EQ(shown.bounds.right - shown.bounds.left, 300);
    RECT pane{};
    GetWindowRect(item(101), &pane);
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&pane), 2);
    EXPECT_EQ(shown.column, pane.left + (pane.right - pane.left - 300) / 2);
    EXPECT_EQ(shown.row, pane.top + (pane.bottom - pane.top - 300) / 2);
}

}  // namespace
}  // namespace vel::test
