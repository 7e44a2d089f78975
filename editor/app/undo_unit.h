// `TUndoUnit`: a document's undo store. Slot 0 holds the base image, each
// later slot the image after one change; the store owns every copy.
#pragma once

#include "bitmap32.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TUndoUnit {
public:
    TUndoUnit();  // four slots, each a 10 x 10 placeholder
    ~TUndoUnit();
    TUndoUnit(const TUndoUnit&) = delete;
    TUndoUnit& operator=(const TUndoUnit&) = delete;

    void SetBase(const pshost::Bitmap32& bitmap);
    void Push(const pshost::Bitmap32& bitmap);  // discards every redo state
    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ < newest_; }
    // Move one step and answer the bitmap there (the store keeps it). Callers
    // ask CanUndo / CanRedo first.
    const pshost::Bitmap32& StepBack();
    const pshost::Bitmap32& StepForward();
    void Reset();  // every slot back to a placeholder, positions kept

    int Current() const { return current_; }
    int Newest() const { return newest_; }
    int SlotCount() const { return static_cast<int>(states_.size()); }
    const pshost::Bitmap32& Slot(int index) const { return *states_[index]; }

    // Where a failure while freeing the slots is told (one call per line);
    // unset, it goes nowhere.
    std::function<void(const std::string&)> OnDestroyMessage;

private:
    int current_ = 0;
    int newest_ = 0;
    std::vector<std::unique_ptr<pshost::Bitmap32>> states_;
};
