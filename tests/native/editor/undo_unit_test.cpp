#include "undo_unit.h"

#include <gtest/gtest.h>

namespace {

// A 2 x 1 bitmap whose first pixel carries `mark`, so each state is told apart.
pshost::Bitmap32 image(std::uint32_t mark) {
    pshost::Bitmap32 b;
    b.SetSize(2, 1);
    *b.PixelPtr(0, 0) = mark;
    return b;
}

std::uint32_t markOf(const pshost::Bitmap32& b) { return *b.PixelPtr(0, 0); }

bool isPlaceholder(const pshost::Bitmap32& b) { return b.Width() == 10 && b.Height() == 10; }

TEST(UndoUnit, StartsWithFourPlaceholdersAndNothingToUndo) {
    TUndoUnit store;
    EXPECT_EQ(store.SlotCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(isPlaceholder(store.Slot(i)));
    store.SetBase(image('A'));
    EXPECT_FALSE(store.CanUndo());
    EXPECT_FALSE(store.CanRedo());
}

TEST(UndoUnit, WorkedSequenceDiscardsRedoStatesOnANewChange) {
    TUndoUnit store;
    store.SetBase(image('A'));
    store.Push(image('B'));  // resize
    store.Push(image('C'));  // rotate
    EXPECT_EQ(store.Current(), 2);
    EXPECT_EQ(store.Newest(), 2);

    EXPECT_EQ(markOf(store.StepBack()), 'B');
    EXPECT_EQ(markOf(store.StepBack()), 'A');
    EXPECT_FALSE(store.CanUndo());
    EXPECT_TRUE(store.CanRedo());

    store.Push(image('D'));  // flip
    EXPECT_EQ(store.Current(), 1);
    EXPECT_EQ(store.Newest(), 1);
    EXPECT_EQ(markOf(store.Slot(1)), 'D');
    EXPECT_TRUE(isPlaceholder(store.Slot(2)));  // C was freed
    EXPECT_FALSE(store.CanRedo());
    EXPECT_TRUE(store.CanUndo());
}

TEST(UndoUnit, FiveChangesGrowToSixSlotsAndFiveStepsReturnToTheBase) {
    TUndoUnit store;
    store.SetBase(image(100));
    for (std::uint32_t i = 1; i <= 5; ++i) store.Push(image(100 + i));
    EXPECT_EQ(store.SlotCount(), 6);
    for (int i = 4; i >= 0; --i) {
        ASSERT_TRUE(store.CanUndo());
        EXPECT_EQ(markOf(store.StepBack()), 100u + i);
    }
    EXPECT_FALSE(store.CanUndo());
    // and forward again to the newest
    for (std::uint32_t i = 1; i <= 5; ++i) EXPECT_EQ(markOf(store.StepForward()), 100 + i);
    EXPECT_FALSE(store.CanRedo());
    EXPECT_EQ(store.SlotCount(), 6);
}

TEST(UndoUnit, ThePushedCopyIsTheStoresOwn) {
    TUndoUnit store;
    pshost::Bitmap32 view = image(1);
    store.SetBase(view);
    *view.PixelPtr(0, 0) = 2;
    store.Push(view);
    *view.PixelPtr(0, 0) = 3;  // the caller keeps drawing into its own bitmap
    EXPECT_EQ(markOf(store.StepBack()), 1u);
    EXPECT_EQ(markOf(store.StepForward()), 2u);
}

TEST(UndoUnit, ResetKeepsPositionsAndTheArray) {
    TUndoUnit store;
    store.SetBase(image('A'));
    for (int i = 0; i < 4; ++i) store.Push(image('B' + i));
    store.Reset();
    EXPECT_EQ(store.SlotCount(), 5);
    EXPECT_EQ(store.Current(), 4);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(isPlaceholder(store.Slot(i)));
}

}  // namespace
