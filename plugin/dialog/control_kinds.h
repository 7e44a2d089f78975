// The control kinds of the dialog's table and the indices with a fixed role.
// Portable: shared by the record arithmetic and the window code.
#pragma once

#include <cstdint>

namespace vel {

enum ControlKind : std::int32_t {
    NoControl = 0,
    ScrollBarWithEdit = 1,
    ScrollBar = 2,
    Trackbar = 3,
    PushButton = 6,
    CheckBox = 7,
    RadioButton = 8,
    GroupBox = 9,
    CustomButton = 10,
    ListBox = 11,
    ComboBox = 12,
    TrackbarWithEdit = 13,
    ProgressBarKind = 14,
    EditBox = 15,
    StaticText = 16,
    StaticKind17 = 17,
    StaticKind18 = 18,
    TransparentImage = 19,
    BitmapKind = 20,
    IconKind = 21,
    Metafile = 22,
    StaticKind24 = 24,
    PreviewKind = 25,
    ZoomKind = 26,
    TabControl = 27,
    ListBar = 28,
    ListView = 29,
};

// Indices that stand for the template's fixed items or have a fixed role.
constexpr int kBackgroundControl = 246;
constexpr int kPreviewFrameControl = 247;
constexpr int kZoomControl = 248;
constexpr int kProgressControl = 250;
constexpr int kPreviewControl = 251;
constexpr int kAboutControl = 252;
constexpr int kCancelControl = 254;
constexpr int kOkControl = 255;

// Dialog item ids of a control's windows.
constexpr int kControlItemBase = 2000;
constexpr int kEditItemBase = 5000;
constexpr int kLabelItemBase = 6000;

// Action codes a control performs after a user change.
enum ControlAction : std::int32_t {
    ActionNone = 0,
    ActionCancel = 1,
    ActionOk = 2,
    ActionRefreshPreview = 3,
    ActionAbout = 5,
    ActionResetPreviewSource = 7,
};

// Behaviour bits of a control's properties.
enum ControlProperty : std::uint32_t {
    PropertyContinuousDrag = 0x0001,
    PropertyTipBottom = 0x0020,
    PropertyTipLeft = 0x0040,
    PropertyTipRight = 0x0080,
    PropertyExtendedCombo = 0x0100,
    PropertyEnterLeave = 0x0200,
    PropertyContextMenu = 0x0400,
    PropertyDrawItem = 0x0800,
    PropertyMouseOver = 0x1000,
    PropertyPreviewDrag = 0x2000,
};

// Scroll bars and trackbars, with or without their edit box.
inline bool isSlider(std::int32_t kind) {
    return kind == ScrollBarWithEdit || kind == ScrollBar || kind == Trackbar ||
           kind == TrackbarWithEdit;
}

// The kinds whose value clamps to their range and whose steps follow it.
inline bool hasClampedRange(std::int32_t kind) {
    return kind == ScrollBarWithEdit || kind == ScrollBar || kind == TrackbarWithEdit;
}

inline bool hasEditBox(std::int32_t kind) {
    return kind == ScrollBarWithEdit || kind == TrackbarWithEdit;
}

inline bool hasLabel(std::int32_t kind) {
    return kind == ScrollBarWithEdit || kind == ComboBox || kind == TrackbarWithEdit ||
           kind == ListBar;
}

// Lists whose value is an item number, -1 for none.
inline bool isItemList(std::int32_t kind) {
    return kind == ListBox || kind == ComboBox || kind == ListBar || kind == ListView;
}

inline bool isButtonKind(std::int32_t kind) { return kind >= PushButton && kind <= CustomButton; }

inline bool isSheetKind(std::int32_t kind) { return kind == TabControl || kind == ListBar; }

}  // namespace vel
