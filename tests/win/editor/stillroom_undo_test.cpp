// Undo and Redo in the real brightwell.exe under Wine when there is nothing
// to step to: a box that says so once a photo is open, and with no document
// nothing but the status bar.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "main_commands.h"
#include "registry_fixture.h"
#include "stillroom_process.h"

namespace {

using vel::test::MessageBoxResponder;
using vel::test::SeenBox;
using vel::test::Stillroom;

std::wstring photo() {
    const std::string path = VEL_TESTDATA_DIR "/chelsea.png";
    return std::wstring(path.begin(), path.end());
}

// The boxes the commands bring up, each answered with OK, in order.
std::vector<SeenBox> boxesOf(const Stillroom& app, std::initializer_list<UINT> commands) {
    MessageBoxResponder ok([](const SeenBox&) { return IDOK; }, app.ProcessId());
    for (UINT command : commands) app.Command(command);
    app.Settle();
    return ok.seen();
}

TEST(StillroomUndo, NothingToUndoOrRedoSaysSorryWithAPhotoAndNothingWithout) {
    vel::test::PluginFolders registry;
    {
        Stillroom app;
        ASSERT_TRUE(app.Started());
        // Resize's refusal comes after them: had Undo or Redo shown a box,
        // it would stand before this one
        const std::vector<SeenBox> seen = boxesOf(app, {cmUndo, cmRedo, cmResize});
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, "You must have an image open first.");
        EXPECT_EQ(app.Status(), L"No Image Loaded.");
    }
    Stillroom app({photo()});
    ASSERT_TRUE(app.Started());
    ASSERT_EQ(app.Documents().size(), 1u);
    const std::vector<SeenBox> seen = boxesOf(app, {cmUndo, cmRedo});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, "Sorry!");
    EXPECT_EQ(seen[0].text, "There is nothing to undo.");
    EXPECT_EQ(seen[1].caption, "Sorry!");
    EXPECT_EQ(seen[1].text, "There is nothing to redo.");
    EXPECT_EQ(app.Status().substr(0, 16), L"451 x 300 pixels");
    EXPECT_TRUE(app.Running());
}

}  // namespace
