/*
 * Keeps copies of bitmap states in slots for undo and redo. current_ is the state on show and
 * newest_ is the last one pushed. Push copies before it changes anything, discards the redo states
 * and then drops the oldest states while the kept bytes exceed the budget. Slots with no state
 * read as a shared blank placeholder.
 */
#include "undo_unit.h"

#include <algorithm>
#include <exception>

namespace {

constexpr int kInitialSlots = 4;
constexpr int kPlaceholderSide = 10;

const pshost::Bitmap32& placeholder() {
    // Built once, on first use, and shared by every unit.
    static const pshost::Bitmap32 shared = [] {
        pshost::Bitmap32 bitmap;
        bitmap.SetSize(kPlaceholderSide, kPlaceholderSide);
        return bitmap;
    }();
    return shared;
}

}  // namespace

std::size_t StateBytes(const pshost::Bitmap32& bitmap) {
    // Four bytes per pixel: 100 × 50 gives 20000.
    return static_cast<std::size_t>(bitmap.Width()) * static_cast<std::size_t>(bitmap.Height()) * 4;
}

TUndoUnit::TUndoUnit(std::size_t budgetBytes) : budget_(budgetBytes), states_(kInitialSlots) {}

TUndoUnit::~TUndoUnit() {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        try {
            states_[i].reset();
        } catch (const std::exception& e) {
            if (OnDestroyMessage) {
                OnDestroyMessage("Exception in TUndoUnit.Destroy, i:= " + std::to_string(i));
                OnDestroyMessage(e.what());
            }
        }
    }
}

const pshost::Bitmap32& TUndoUnit::Slot(int index) const {
    const auto& state = states_[static_cast<std::size_t>(index)];
    return state ? *state : placeholder();
}

std::size_t TUndoUnit::KeptBytes() const {
    std::size_t bytes = 0;
    // Only slots up to newest_ count; later slots hold no kept state.
    for (int i = 0; i <= newest_; ++i)
        if (states_[i]) bytes += StateBytes(*states_[i]);
    return bytes;
}

void TUndoUnit::SetBase(const pshost::Bitmap32& bitmap) {
    auto copy = std::make_unique<pshost::Bitmap32>(bitmap);
    states_[0] = std::move(copy);
}

void TUndoUnit::Push(const pshost::Bitmap32& bitmap) {
    // Everything that may fail comes first: the copy and the slot for it.
    auto copy = std::make_unique<pshost::Bitmap32>(bitmap);
    // The slot is reserved before current_ moves, so a failure here leaves the unit as it was, and
    // emplace_back below cannot allocate.
    if (current_ + 1 >= SlotCount()) states_.reserve(states_.size() + 1);
    // From here on nothing allocates.
    ++current_;
    if (current_ >= SlotCount()) states_.emplace_back();
    states_[current_] = std::move(copy);
    newest_ = current_;
    // Everything after the new state, the old redo states included, is released.
    for (std::size_t i = current_ + 1; i < states_.size(); ++i) states_[i].reset();
    dropOldestBeyondBudget();
}

// The oldest state goes and every later one moves down a slot; the array
// keeps its length, its last slot becoming a placeholder.
void TUndoUnit::dropOldestBeyondBudget() noexcept {
    // The loop stops at current_ 0, so the current state is kept even when it alone exceeds the
    // budget.
    while (current_ > 0 && KeptBytes() > budget_) {
        states_[0].reset();
        std::rotate(states_.begin(), states_.begin() + 1, states_.end());
        --current_;
        --newest_;
        droppedOldest_ = true;
    }
}

const pshost::Bitmap32& TUndoUnit::StepBack() { return Slot(--current_); }

const pshost::Bitmap32& TUndoUnit::StepForward() { return Slot(++current_); }

void TUndoUnit::Reset() {
    for (auto& state : states_) state.reset();
}
