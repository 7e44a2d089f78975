/*
 * Builds the record a new control starts from, and applies the value rules that hold whether or
 * not its windows exist. defineControlRecord resets the slot, then fills each negative position or
 * size from per-index and per-kind defaults. The range helpers keep a value inside its range and
 * follow an inverted range (maximum below minimum): steps get a negative sign and native positions
 * are mirrored. formatEditValue and parseEditValue convert between a stored integer scaled by the
 * divisor and the text of a companion edit box.
 */
#include "control_record.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control_kinds.h"

namespace vel {

namespace {

// Style bits tested by isVerticalSlider: bit 0x1 for scroll bars and bit 0x2 for trackbars.
constexpr std::uint32_t kScrollVerticalBit = 0x1;
constexpr std::uint32_t kTrackbarVerticalBit = 0x2;
// Marks a record with no background colour of its own; only the kinds in takesButtonFace replace
// it.
constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

// List kinds start with no selection (-1) and a range of -1 to 65535.
bool listDefaults(std::int32_t kind) {
    return kind == ListBox || kind == ComboBox || kind == ListBar || kind == ListView;
}

// Kinds whose record background starts as the button-face colour passed to defineControlRecord.
bool takesButtonFace(std::int32_t kind) {
    return kind == Trackbar || kind == GroupBox || kind == ListBox ||
           kind == TrackbarWithEdit || kind == ListBar;
}

}  // namespace

bool isVerticalSlider(std::int32_t kind, std::uint32_t style) {
    if (kind == ScrollBarWithEdit || kind == ScrollBar) return style & kScrollVerticalBit;
    if (kind == Trackbar || kind == TrackbarWithEdit) return style & kTrackbarVerticalBit;
    return false;
}

// Picks a size in dialog units, falling back to 32 by 32, then swaps it for a vertical slider. For
// example, a ScrollBar with style bit 0x1 gets {90, 8} and returns {8, 90}.
SlotSize defaultControlSize(std::int32_t kind, int index, std::uint32_t style) {
    SlotSize size{32, 32};
    switch (kind) {
    case ScrollBarWithEdit:
    case ScrollBar: size = {90, 8}; break;
    case Trackbar:
    case TrackbarWithEdit: size = {90, 10}; break;
    case PushButton: size = {34, 14}; break;
    case CheckBox:
    case RadioButton:
    case CustomButton:
    case EditBox:
    case StaticText: size = {90, 8}; break;
    case GroupBox: size = {100, 32}; break;
    case ListBox:
    case ComboBox:
    case ListView: size = {90, 32}; break;
    case TabControl: size = {120, 60}; break;
    case ListBar: size = {90, 10}; break;
    case PreviewKind: size = {228, 154}; break;
    default:
        if (index == kAboutControl && kind >= 17 && kind <= 24) size.height = 43;
        break;
    }
    if (isVerticalSlider(kind, style)) std::swap(size.width, size.height);
    return size;
}

// Unlisted indices form columns of ten, 10 units apart, and each next ten moves 5 units left. For
// example, index 23 gives x = 350 - 5 * 2 = 340 and y = 10 * 3 + 5 = 35.
void defaultControlPosition(int index, std::int32_t& x, std::int32_t& y) {
    switch (index) {
    case kPreviewControl: x = 5; y = 5; return;
    case kCancelControl: x = 446; y = 160; return;
    case kOkControl: x = 408; y = 160; return;
    default:
        x = 350 - 5 * ((index / 10) % 10);
        y = 10 * (index % 10) + 5;
    }
}

// The Cancel and OK indices decide the action before the kind is looked at.
std::int32_t defaultControlAction(std::int32_t kind, int index) {
    if (index == kCancelControl) return ActionCancel;
    if (index == kOkControl) return ActionOk;
    switch (kind) {
    case RadioButton:
    case GroupBox:
    case ListBox:
    case ComboBox:
    case EditBox:
    case TabControl:
    case ListView: return ActionNone;
    default: return ActionRefreshPreview;
    }
}

// Truncates instead of overflowing. For example, "abc" with size 3 becomes "ab" followed by the
// terminator.
void copyBounded(char* target, std::size_t size, const char* text) {
    if (!text) text = "";
    std::size_t n = std::strlen(text);
    if (n > size - 1) n = size - 1;
    std::memcpy(target, text, n);
    target[n] = '\0';
}

void defineControlRecord(ControlSlot& slot, int index, const ControlDefinition& d,
                         std::uint32_t buttonFace, std::uint32_t windowText) {
    // Resets first, so every field not assigned below keeps the reset default.
    resetControlSlot(slot, windowText);
    slot.kind = d.kind;
    copyBounded(slot.text, sizeof slot.text, d.text);
    const SlotSize size = defaultControlSize(d.kind, index, d.style);
    std::int32_t x = 0, y = 0;
    defaultControlPosition(index, x, y);
    // Only negative coordinates and sizes take the defaults; zero is kept as given.
    slot.x = d.x < 0 ? x : d.x;
    slot.y = d.y < 0 ? y : d.y;
    slot.width = d.width < 0 ? size.width : d.width;
    slot.height = d.height < 0 ? size.height : d.height;
    slot.action = defaultControlAction(d.kind, index);
    slot.style = d.style;
    slot.extendedStyle = d.extendedStyle;
    slot.properties = d.properties;
    // Only the two low bits of the requested state are kept.
    slot.state = std::uint8_t(d.state & 3);
    slot.backgroundColor = kNoColor;
    if (takesButtonFace(d.kind)) slot.backgroundColor = buttonFace;
    if (listDefaults(d.kind)) {
        // Lists start with no selection in both the value and the initial value.
        slot.value = slot.initialValue = -1;
        slot.minimum = -1;
        slot.maximum = 65535;
    } else if (isButtonKind(d.kind)) {
        // The button kinds get a maximum of 2, so a check box can hold its third state.
        slot.maximum = 2;
    }
}

// Only narrows and never widens. For example, a CheckBox given 0..100 ends with 0..2, and a
// RadioButton given -5..1 ends with 0..1. Kinds that are not listed keep their range as given.
void narrowControlRange(std::int32_t kind, std::int32_t& minimum, std::int32_t& maximum) {
    switch (kind) {
    case PushButton:
    case RadioButton:
    case GroupBox:
        minimum = std::max(minimum, 0);
        maximum = std::min(maximum, 1);
        break;
    case CheckBox:
        minimum = std::max(minimum, 0);
        maximum = std::min(maximum, 2);
        break;
    case ListBox:
    case ComboBox:
    case ListBar:
        minimum = std::max(minimum, -1);
        maximum = std::min(maximum, 65535);
        break;
    default: break;
    }
}

// Returns the step's size with the sign of the range direction. For example, a step of 3 or -3
// gives -3 for the range 10..0 and 3 for 0..10.
std::int32_t directedStep(const ControlSlot& slot, std::int32_t step) {
    if (!hasClampedRange(slot.kind)) return step;
    const std::int32_t size = step < 0 ? -step : step;
    return slot.maximum < slot.minimum ? -size : size;
}

// For the slider kinds, an empty edit becomes the minimum and is then clamped between the lower
// and higher ends. With the range 10..0, the value 15 becomes 10. This call also rewrites the
// slot's line and page sizes to the range direction. For lists with a known count, anything
// outside -1..itemCount-1 becomes -1; for example, with 3 items the value 3 gives -1.
std::int32_t clampControlValue(ControlSlot& slot, std::int32_t value, int itemCount) {
    switch (slot.kind) {
    case ScrollBarWithEdit:
    case ScrollBar:
    case TrackbarWithEdit: {
        if (value == kEmptyEditValue) value = slot.minimum;
        const std::int32_t low = std::min(slot.minimum, slot.maximum);
        const std::int32_t high = std::max(slot.minimum, slot.maximum);
        slot.lineSize = directedStep(slot, slot.lineSize);
        slot.pageSize = directedStep(slot, slot.pageSize);
        return std::clamp(value, low, high);
    }
    case CheckBox: return value & 3;
    case RadioButton: return value & 1;
    case ListBox:
    case ComboBox:
    case ListBar:
    case ListView:
        if (itemCount >= 0 && (value < -1 || value >= itemCount)) return -1;
        return value;
    default: return value;
    }
}

// Mirrors the value within an inverted range. For example, with minimum 100 and maximum 0, the
// value 30 goes to 100 + 0 - 30 = 70.
std::int32_t nativeSliderPosition(const ControlSlot& slot, std::int32_t value) {
    if (hasClampedRange(slot.kind) && slot.maximum < slot.minimum)
        return slot.minimum + slot.maximum - value;
    return value;
}

// Counts newlines plus one, so a trailing newline adds an empty piece: "a\nb\n" counts 3.
int countListItems(const char* text) {
    if (!text || !*text) return 0;
    int count = 1;
    for (const char* p = text; *p; ++p)
        if (*p == '\n') ++count;
    return count;
}

std::string formatEditValue(std::int32_t value, std::int32_t divisor) {
    char text[48];
    if (divisor <= 1) {
        std::snprintf(text, sizeof text, "%d", int(value));
    } else {
        // Picks decimals by the divisor's size. For example, divisor 10 and value 123 give "12.3",
        // and divisor 5 with 123 gives "24.6".
        const char* format = divisor <= 10 ? "%.1f" : divisor <= 100 ? "%.2f" : "%.3f";
        std::snprintf(text, sizeof text, format, double(value) / divisor);
    }
    return text;
}

std::int32_t parseEditValue(const char* text, std::int32_t divisor) {
    if (!text) text = "";
    if (divisor <= 1) {
        // As the dialog manager reads an item's integer: the whole text or nothing.
        const char* p = text;
        while (*p == ' ' || *p == '\t') ++p;
        // Blank or whitespace-only text counts as an empty edit.
        if (!*p) return kEmptyEditValue;
        char* end = nullptr;
        // Cleared so that ERANGE can only come from this strtoll call.
        errno = 0;
        const long long number = std::strtoll(p, &end, 10);
        while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')) ++end;
        // Anything left over, such as "12a", or a number outside 32 bits gives the empty marker.
        if (end == p || *end || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
            return kEmptyEditValue;
        return std::int32_t(number);
    }
    // Here only a fully empty text is empty; text that does not start with a number reads as 0
    // through strtod.
    if (!*text) return kEmptyEditValue;
    char bounded[32];
    // At most 31 characters are parsed.
    copyBounded(bounded, sizeof bounded, text);
    const double number = std::strtod(bounded, nullptr) * divisor;
    // Rounds half away from zero. For example, "1.25" with divisor 10 gives 12.5 and then 13, and
    // "-1.25" gives -12.5 and then -13.
    const double rounded = number < 0 ? std::ceil(number - 0.5) : std::floor(number + 0.5);
    // The negated comparison also sends a NaN result to kEmptyEditValue.
    if (rounded <= double(INT32_MIN) || !(rounded < double(INT32_MAX))) return kEmptyEditValue;
    return std::int32_t(rounded);
}

}  // namespace vel
