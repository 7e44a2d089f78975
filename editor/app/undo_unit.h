// `TUndoUnit`: a document's undo store. Slot 0 holds the oldest kept image
// (the base, until memory made it go), each later slot the image after one
// change; the store owns every copy.
//
// Full copies of a large photo fill a 32-bit editor's address space after a
// dozen steps, so the store keeps its states within a byte budget: when a new
// state would pass it, the oldest states go first. The current state always
// stays, however large. A push that cannot get its copy changes nothing.
#pragma once

#include "bitmap32.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TUndoUnit {
public:
    // Four slots, each a 10 x 10 placeholder; `budgetBytes` bounds the pixels
    // the kept states hold together.
    explicit TUndoUnit(std::size_t budgetBytes = SIZE_MAX);
    ~TUndoUnit();
    TUndoUnit(const TUndoUnit&) = delete;
    TUndoUnit& operator=(const TUndoUnit&) = delete;

    // Both keep the store as it was when the copy cannot be had (bad_alloc).
    void SetBase(const pshost::Bitmap32& bitmap);
    void Push(const pshost::Bitmap32& bitmap);  // discards every redo state
    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ < newest_; }
    // Move one step and answer the bitmap there (the store keeps it). Callers
    // ask CanUndo / CanRedo first.
    const pshost::Bitmap32& StepBack();
    const pshost::Bitmap32& StepForward();
    void Reset();  // every slot back to a placeholder, positions kept

    // The image differs from the one the store started from: a change is
    // recorded and not undone, or the states before the oldest kept one went
    // for memory (undoing to the oldest kept state is no way back then).
    bool Changed() const { return current_ > 0 || droppedOldest_; }

    int Current() const { return current_; }
    int Newest() const { return newest_; }
    int SlotCount() const { return static_cast<int>(states_.size()); }
    const pshost::Bitmap32& Slot(int index) const;
    std::size_t BudgetBytes() const { return budget_; }
    // Pixel bytes of the states from slot 0 to the newest.
    std::size_t KeptBytes() const;

    // Where a failure while freeing the slots is told (one call per line);
    // unset, it goes nowhere.
    std::function<void(const std::string&)> OnDestroyMessage;

private:
    void dropOldestBeyondBudget() noexcept;

    std::size_t budget_;
    int current_ = 0;
    int newest_ = 0;
    bool droppedOldest_ = false;
    // A null slot is a placeholder: it holds no memory, so that discarding
    // states never needs any.
    std::vector<std::unique_ptr<pshost::Bitmap32>> states_;
};

// The bytes of one state of `bitmap`.
std::size_t StateBytes(const pshost::Bitmap32& bitmap);
