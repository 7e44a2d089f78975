#include "undo_unit.h"

#include <exception>

namespace {

constexpr int kInitialSlots = 4;
constexpr int kPlaceholderSide = 10;

std::unique_ptr<pshost::Bitmap32> placeholder() {
    auto bitmap = std::make_unique<pshost::Bitmap32>();
    bitmap->SetSize(kPlaceholderSide, kPlaceholderSide);
    return bitmap;
}

}  // namespace

TUndoUnit::TUndoUnit() {
    for (int i = 0; i < kInitialSlots; ++i) states_.push_back(placeholder());
}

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

void TUndoUnit::SetBase(const pshost::Bitmap32& bitmap) {
    states_[0] = std::make_unique<pshost::Bitmap32>(bitmap);
}

void TUndoUnit::Push(const pshost::Bitmap32& bitmap) {
    ++current_;
    if (current_ >= SlotCount()) states_.push_back(nullptr);
    states_[current_] = std::make_unique<pshost::Bitmap32>(bitmap);
    newest_ = current_;
    for (std::size_t i = current_ + 1; i < states_.size(); ++i) states_[i] = placeholder();
}

const pshost::Bitmap32& TUndoUnit::StepBack() { return *states_[--current_]; }

const pshost::Bitmap32& TUndoUnit::StepForward() { return *states_[++current_]; }

void TUndoUnit::Reset() {
    for (auto& state : states_) state = placeholder();
}
