// What createControl writes into a slot before any window exists, and the
// value rules every setter applies to the record. Portable: the same rules
// hold while the dialog is closed, when only the records change.
#pragma once

#include <cstdint>
#include <string>

#include "control_slot.h"

namespace vel {

// The edit box is empty: the value clamps to the minimum.
constexpr std::int32_t kEmptyEditValue = -9845783;

struct ControlDefinition {
    std::int32_t kind;
    const char* text;  // null: empty
    std::int32_t x, y, width, height;  // negative: the default
    std::uint32_t style, extendedStyle;
    std::uint32_t properties;
    std::int32_t state;
};

struct SlotSize {
    std::int32_t width, height;
};

// Default size of a kind in dialog units; vertical sliders swap it.
SlotSize defaultControlSize(std::int32_t kind, int index, std::uint32_t style);

// Default top-left corner of control `index` in dialog units.
void defaultControlPosition(int index, std::int32_t& x, std::int32_t& y);

// The action a new control performs after a user change.
std::int32_t defaultControlAction(std::int32_t kind, int index);

// True for a vertical scroll bar or trackbar.
bool isVerticalSlider(std::int32_t kind, std::uint32_t style);

// Fills the record of a new control (kind, text, position, size, styles,
// defaults of every other field); windows, brush and inUse stay clear.
void defineControlRecord(ControlSlot& slot, int index, const ControlDefinition& definition,
                         std::uint32_t buttonFace, std::uint32_t windowText);

// Copies at most size - 1 characters and always terminates; null clears.
void copyBounded(char* target, std::size_t size, const char* text);

// Narrows a range as setControlRange does for buttons and lists.
void narrowControlRange(std::int32_t kind, std::int32_t& minimum, std::int32_t& maximum);

// A step with the sign of the range direction for the clamped kinds.
std::int32_t directedStep(const ControlSlot& slot, std::int32_t step);

// The value a control of this kind stores for `value`, with the steps of the
// clamped kinds turned to the range direction. `itemCount` bounds the lists
// (-1: unknown, leave it).
std::int32_t clampControlValue(ControlSlot& slot, std::int32_t value, int itemCount);

// The native position of a clamped value: mirrored in an inverted range.
std::int32_t nativeSliderPosition(const ControlSlot& slot, std::int32_t value);

// Pieces of a "\n"-separated item list; 0 for an empty text.
int countListItems(const char* text);

// The companion edit box's text for a value: an integer for divisor 1, else
// one, two or three decimals by the divisor's size.
std::string formatEditValue(std::int32_t value, std::int32_t divisor);

// The value typed into a companion edit box: the whole text as a signed
// integer for divisor 1 (kEmptyEditValue when it is not one); otherwise the
// leading decimal number times the divisor, rounded half away from zero
// (0 when the text does not begin with a number, kEmptyEditValue when empty).
std::int32_t parseEditValue(const char* text, std::int32_t divisor);

}  // namespace vel
