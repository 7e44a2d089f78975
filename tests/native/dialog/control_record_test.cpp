// The rules a control record follows whether or not its windows exist.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "control_kinds.h"
#include "control_record.h"

namespace vel {
namespace {

// The face and text colours handed to every definition, so tests can see which kinds take the face
// as their background.
constexpr std::uint32_t kFace = 0xC0C0C0;
constexpr std::uint32_t kText = 0x000000;

// Defines a slot with the text "Text"; passing -1 for place or size asks defineControlRecord for
// its defaults.
ControlSlot defined(int index, std::int32_t kind, std::int32_t x = -1, std::int32_t y = -1,
                    std::int32_t width = -1, std::int32_t height = -1, std::uint32_t style = 0) {
    ControlSlot slot{};
    defineControlRecord(slot, index, {kind, "Text", x, y, width, height, style, 0, 0, 3}, kFace,
                        kText);
    return slot;
}

// With no place given, the position follows from the index. Indices 0, 23, 99 and 109 land at
// (350,5), (340,35), (305,95) and (350,95), while the top indices get fixed places: 251 at (5,5),
// and 254 and 255 on the bottom row at (446,160) and (408,160). A place that is given is kept as
// it is.
TEST(ControlRecord, DefaultPlacesFollowTheIndex) {
    struct Case {
        int index;
        std::int32_t x, y;
    } const cases[] = {{23, 340, 35}, {0, 350, 5}, {99, 305, 95}, {251, 5, 5},
                       {254, 446, 160}, {255, 408, 160}, {109, 350, 95}};
    for (const Case& c : cases) {
        const ControlSlot slot = defined(c.index, PushButton);
        EXPECT_EQ(slot.x, c.x) << c.index;
        EXPECT_EQ(slot.y, c.y) << c.index;
    }
    const ControlSlot given = defined(23, PushButton, 7, 9);
    EXPECT_EQ(given.x, 7);
    EXPECT_EQ(given.y, 9);
}

// Sliders default to 90 long. A style value of 1 turns a ScrollBar upright (8 by 90) and a value
// of 2 turns a TrackbarWithEdit upright (10 by 90). A TransparentImage at index 252 is 43 high
// instead of 32.
TEST(ControlRecord, DefaultSizesByKindSwappedWhenVertical) {
    struct Case {
        std::int32_t kind;
        std::uint32_t style;
        int index;
        std::int32_t width, height;
    } const cases[] = {
        {ScrollBarWithEdit, 0, 1, 90, 8}, {ScrollBar, 1, 1, 8, 90},
        {Trackbar, 0, 1, 90, 10},         {TrackbarWithEdit, 2, 1, 10, 90},
        {Trackbar, 1, 1, 90, 10},  // bit 1 makes scroll bars vertical, not trackbars
        {PushButton, 0, 1, 34, 14},       {GroupBox, 0, 1, 100, 32},
        {TabControl, 0, 1, 120, 60},      {ListBar, 0, 1, 90, 10},
        {ListView, 0, 1, 90, 32},         {TransparentImage, 0, 1, 32, 32},
        {TransparentImage, 0, 252, 32, 43}, {PreviewKind, 0, 1, 228, 154},
    };
    for (const Case& c : cases) {
        const ControlSlot slot = defined(c.index, c.kind, -1, -1, -1, -1, c.style);
        EXPECT_EQ(slot.width, c.width) << c.kind << "/" << c.style;
        EXPECT_EQ(slot.height, c.height) << c.kind << "/" << c.style;
    }
}

// Index 255 gets the OK action and 254 the Cancel action whatever their kind, and a slider with an
// edit box at an ordinary index refreshes the preview. Lists start with value -1 and the range
// -1..65535, and check boxes top out at 2. Trackbars take the face colour as their background;
// push buttons do not, getting 0xFFFFFFFF.
TEST(ControlRecord, ActionsListDefaultsAndColoursByKindAndIndex) {
    EXPECT_EQ(defined(255, StaticText).action, ActionOk);
    EXPECT_EQ(defined(254, ComboBox).action, ActionCancel);
    EXPECT_EQ(defined(3, ScrollBarWithEdit).action, ActionRefreshPreview);
    for (std::int32_t kind : {RadioButton, GroupBox, ListBox, ComboBox, EditBox, TabControl, ListView})
        EXPECT_EQ(defined(3, kind).action, ActionNone) << kind;

    const ControlSlot list = defined(3, ComboBox);
    EXPECT_EQ(list.value, -1);
    EXPECT_EQ(list.minimum, -1);
    EXPECT_EQ(list.maximum, 65535);
    EXPECT_EQ(defined(3, CheckBox).maximum, 2);
    EXPECT_EQ(defined(3, Trackbar).backgroundColor, kFace);
    EXPECT_EQ(defined(3, PushButton).backgroundColor, 0xFFFFFFFFu);
    EXPECT_EQ(defined(3, PushButton).textColor, kText);
}

// Text is cut to 1023 characters plus the terminator. The same slot is then redefined with null
// text, which must leave an empty string rather than the old text.
TEST(ControlRecord, LongTextsAreCutAndTerminated) {
    const std::string longText(2000, 'x');
    ControlSlot slot{};
    defineControlRecord(slot, 1, {StaticText, longText.c_str(), -1, -1, -1, -1, 0, 0, 0, 3}, kFace,
                        kText);
    EXPECT_EQ(std::strlen(slot.text), 1023u);
    defineControlRecord(slot, 1, {StaticText, nullptr, -1, -1, -1, -1, 0, 0, 0, 3}, kFace, kText);
    EXPECT_STREQ(slot.text, "");
}

// clampControlValue returns the value to store; items is -1 for kinds that are not lists. An
// inverted range (100..0) bounds values to 0-100, and an empty edit box takes the minimum field
// (5, or 100 when inverted). A radio button's 2 becomes 0, not 1. A combo box with 3 items accepts
// 0-2, and anything outside that becomes -1.
TEST(ControlRecord, ValuesClampPerKind) {
    struct Case {
        std::int32_t kind, minimum, maximum, value;
        int items;
        std::int32_t stored;
    } const cases[] = {
        {ScrollBarWithEdit, 0, 255, 300, -1, 255},
        {ScrollBarWithEdit, 0, 255, -4, -1, 0},
        {ScrollBar, 100, 0, 30, -1, 30},       // inverted range keeps values inside it
        {ScrollBar, 100, 0, 130, -1, 100},
        {TrackbarWithEdit, 5, 50, kEmptyEditValue, -1, 5},
        {ScrollBar, 100, 0, kEmptyEditValue, -1, 100},  // the empty box gives the minimum
        {Trackbar, 0, 10, 99, -1, 99},                  // plain trackbars are not clamped
        {CheckBox, 0, 2, 6, -1, 2},
        {RadioButton, 0, 1, 2, -1, 0},
        {ComboBox, -1, 65535, 3, 3, -1},                // past the last item
        {ComboBox, -1, 65535, 2, 3, 2},
        {ListBox, -1, 65535, -5, 3, -1},
    };
    for (const Case& c : cases) {
        ControlSlot slot = defined(1, c.kind);
        slot.minimum = c.minimum;
        slot.maximum = c.maximum;
        EXPECT_EQ(clampControlValue(slot, c.value, c.items), c.stored)
            << c.kind << " " << c.minimum << ".." << c.maximum << " <- " << c.value;
    }
}

// The native slider position mirrors the value inside the range: 100 + 0 - 30 = 70.
// clampControlValue also sets the step sizes, to -1 and -10 for an inverted range and 1 and 10
// otherwise, so it must run before lineSize, pageSize or directedStep are read; directedStep then
// turns 4 into -4.
TEST(ControlRecord, InvertedRangesMirrorThePositionAndTurnTheSteps) {
    ControlSlot slot = defined(1, ScrollBarWithEdit);
    slot.minimum = 100;
    slot.maximum = 0;
    EXPECT_EQ(clampControlValue(slot, 30, -1), 30);
    EXPECT_EQ(nativeSliderPosition(slot, 30), 70);
    EXPECT_EQ(slot.lineSize, -1);
    EXPECT_EQ(slot.pageSize, -10);
    EXPECT_EQ(directedStep(slot, 4), -4);

    slot.minimum = 0;
    slot.maximum = 100;
    clampControlValue(slot, 30, -1);
    EXPECT_EQ(nativeSliderPosition(slot, 30), 30);
    EXPECT_EQ(slot.lineSize, 1);
    EXPECT_EQ(slot.pageSize, 10);
}

// Push and radio buttons are forced to 0..1, check boxes to 0..2 and lists to -1..65535, whatever
// range was asked for; scroll bars keep theirs.
TEST(ControlRecord, RangesNarrowForButtonsAndLists) {
    struct Case {
        std::int32_t kind, minimum, maximum, narrowedMin, narrowedMax;
    } const cases[] = {
        {PushButton, -3, 9, 0, 1},   {RadioButton, -3, 9, 0, 1}, {CheckBox, -3, 9, 0, 2},
        {ListBox, -9, 70000, -1, 65535}, {ScrollBar, -9, 70000, -9, 70000},
    };
    for (const Case& c : cases) {
        std::int32_t minimum = c.minimum, maximum = c.maximum;
        narrowControlRange(c.kind, minimum, maximum);
        EXPECT_EQ(minimum, c.narrowedMin) << c.kind;
        EXPECT_EQ(maximum, c.narrowedMax) << c.kind;
    }
}

// The value is shown as value / divisor. The divisor 101 gives three decimals, so 25 / 101 =
// 0.2475 shows as 0.248.
TEST(ControlRecord, EditBoxTextsFollowTheDivisor) {
    struct Case {
        std::int32_t value, divisor;
        const char* shown;
    } const cases[] = {{25, 1, "25"},   {25, 10, "2.5"},   {25, 1000, "0.025"},
                       {-7, 100, "-0.07"}, {-42, 1, "-42"}, {25, 101, "0.248"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatEditValue(c.value, c.divisor), c.shown) << c.value << "/" << c.divisor;
}

// Typed text is scaled by the divisor and rounded half away from zero: "2.55" × 10 = 25.5 gives
// 26, and "-2.55" gives -26. With divisor 1, text that is not wholly a number, or that does not
// fit, gives kEmptyEditValue. With a divisor above 1, a leading number is read and any trailing
// text is ignored ("3.7kg" gives 37), and text with no number gives 0.
TEST(ControlRecord, TypedNumbersAreReadAsTheEditBoxMeansThem) {
    struct Case {
        const char* text;
        std::int32_t divisor, value;
    } const cases[] = {
        {"", 1, kEmptyEditValue},  {"", 10, kEmptyEditValue}, {"abc", 1, kEmptyEditValue},
        {"abc", 10, 0},            {"12", 1, 12},             {" -12", 1, -12},
        {"12x", 1, kEmptyEditValue}, {"2.5", 10, 25},          {"2.55", 10, 26},
        {"-2.55", 10, -26},        {"0.025", 1000, 25},       {"3.7kg", 10, 37},
        {"99999999999", 1, kEmptyEditValue},
        {"1.00000000000000000000000000000009", 10, 10},  // read up to 31 characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseEditValue(c.text, c.divisor), c.value) << '"' << c.text << "\" /" << c.divisor;
}

// Non-empty text counts one item more than it has line breaks; empty and null text both give 0.
TEST(ControlRecord, ListItemsAreCountedByLineBreaks) {
    EXPECT_EQ(countListItems(""), 0);
    EXPECT_EQ(countListItems(nullptr), 0);
    EXPECT_EQ(countListItems("one"), 1);
    EXPECT_EQ(countListItems("one\ntwo\nthree"), 3);
}

}  // namespace
}  // namespace vel
