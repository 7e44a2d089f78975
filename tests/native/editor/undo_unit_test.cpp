#include "undo_unit.h"

#include "failing_allocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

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

// Every state the store holds, oldest first, as marks; placeholders as 0.
std::vector<std::uint32_t> marks(const TUndoUnit& store) {
    std::vector<std::uint32_t> kept;
    for (int i = 0; i <= store.Newest(); ++i)
        kept.push_back(isPlaceholder(store.Slot(i)) ? 0 : markOf(store.Slot(i)));
    return kept;
}

// A budget of whole 2 x 1 states (8 bytes each).
TEST(UndoUnit, WithinItsBudgetTheOldestStatesGoFirst) {
    struct Case {
        const char* name;
        std::size_t budgetStates;
        int pushes;
        std::vector<std::uint32_t> kept;  // oldest first; the last one is current
    };
    const Case cases[] = {
        {"room for all", 6, 5, {100, 101, 102, 103, 104, 105}},
        {"room for three", 3, 5, {103, 104, 105}},
        {"room for one keeps the current state", 1, 5, {105}},
        {"a budget below one state still keeps the current one", 0, 2, {102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUndoUnit store(c.budgetStates * 8);
        store.SetBase(image(100));
        for (int i = 1; i <= c.pushes; ++i) store.Push(image(100 + i));
        EXPECT_EQ(marks(store), c.kept);
        EXPECT_LE(store.KeptBytes(), std::max<std::size_t>(c.budgetStates, 1) * 8);
        EXPECT_EQ(store.Changed(), true);
        // Undo steps back through every kept state, Redo forward again.
        std::vector<std::uint32_t> back;
        while (store.CanUndo()) back.push_back(markOf(store.StepBack()));
        EXPECT_EQ(back, std::vector<std::uint32_t>(c.kept.rbegin() + 1, c.kept.rend()));
        std::vector<std::uint32_t> forward;
        while (store.CanRedo()) forward.push_back(markOf(store.StepForward()));
        EXPECT_EQ(forward, std::vector<std::uint32_t>(c.kept.begin() + 1, c.kept.end()));
    }
}

// After undoing, a new state replaces the redo states first; only then do
// old ones go, and a state dropped before undoing to the oldest kept one
// still counts as a change (the close question must come).
TEST(UndoUnit, APushAfterUndoFreesTheRedoStatesBeforeTheOldest) {
    TUndoUnit store(3 * 8);
    store.SetBase(image('A'));
    store.Push(image('B'));
    store.Push(image('C'));
    store.StepBack();
    store.Push(image('D'));
    EXPECT_EQ(marks(store), (std::vector<std::uint32_t>{'A', 'B', 'D'}));
    store.Push(image('E'));
    EXPECT_EQ(marks(store), (std::vector<std::uint32_t>{'B', 'D', 'E'}));
    store.StepBack();
    store.StepBack();
    EXPECT_FALSE(store.CanUndo());
    EXPECT_TRUE(store.Changed());
}

// A push or a base that cannot get its copy leaves the store as it was:
// the allocation refused is each of the push's own in turn.
TEST(UndoUnit, AFailedPushOrBaseChangesNothing) {
    struct Case {
        const char* name;
        int pushes;
        bool undo;
    };
    const Case cases[] = {
        {"a redo state to discard", 2, true},
        {"the array has to grow", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto arrange = [&c](TUndoUnit& store) {
            store.SetBase(image(1));
            for (int i = 0; i < c.pushes; ++i) store.Push(image(2 + i));
            if (c.undo) store.StepBack();
        };
        const pshost::Bitmap32 next = image(9);
        long requests = 0;
        {
            TUndoUnit probe;
            arrange(probe);
            vel::test::FailingAllocations counting(0);
            probe.Push(next);
            requests = counting.requests();
        }
        ASSERT_GT(requests, 0);
        for (long failAt = 1; failAt <= requests; ++failAt) {
            SCOPED_TRACE(failAt);
            TUndoUnit store;
            arrange(store);
            const std::vector<std::uint32_t> before = marks(store);
            const int current = store.Current(), newest = store.Newest(), slots = store.SlotCount();
            {
                vel::test::FailingAllocations failing(failAt);
                EXPECT_THROW(store.Push(next), std::bad_alloc);
                EXPECT_TRUE(failing.failed());
            }
            EXPECT_EQ(marks(store), before);
            EXPECT_EQ(store.Current(), current);
            EXPECT_EQ(store.Newest(), newest);
            EXPECT_EQ(store.SlotCount(), slots);
            {
                vel::test::FailingAllocations failing(1);
                EXPECT_THROW(store.SetBase(next), std::bad_alloc);
            }
            EXPECT_EQ(marks(store), before);
            // and the store works on
            store.Push(next);
            EXPECT_EQ(markOf(store.StepBack()), before[current]);
        }
    }
}

}  // namespace
