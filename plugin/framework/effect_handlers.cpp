/*
 * Builds the effect's dialog and answers the events the framework delivers to it. Init creates OK,
 * Cancel and the rows of kRows on top of the framework's own controls. Start does the dialog-only
 * work (the first set-up, the first appearance, the keypad timer) only in preview mode, but builds
 * the web link's query on every run. Control routes each control's notification, and the user
 * events this file raises for itself come back through it as control numbers. Finish resets the
 * progress display. gSetupPending, gKeypadDialog and the key flags are file-local state that
 * persists across calls to these handlers.
 */
#include "effect_handlers.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "control_kinds.h"
#include "control_operations.h"
#include "dialog_events.h"
#include "dialog_geometry.h"
#include "dialog_operations.h"
#include "dialog_rules.h"
#include "dialog_services.h"
#include "dialog_state.h"
#include "first_setup.h"
#include "maker.h"
#include "preset_commands.h"
#include "preview_pane.h"
#include "run_services.h"
#include "settings_folders.h"
#include "update_check.h"
#include "value_helpers.h"

namespace vel {

namespace {

namespace fx = vel::effect;

// Chooses the registry names and the app value of the query; a pointer of 8 bytes means a 64-bit
// build.
constexpr bool kSixtyFourBit = sizeof(void*) == 8;
constexpr char kTitle[] = "Velutine 2";
constexpr char kBackground[] = "background200-blueoriginal.bmp";
constexpr char kLinkOff[] = "newurloff.bmp";
constexpr char kLinkOn[] = "newurlon.bmp";
constexpr char kProgressEmpty[] = "progress0.bmp";
// Passed unchanged with every picture this file sets on a control.
constexpr int kImageOption = 66;

// Controls of the effect.
enum : int {
    // Control indices; the same numbers address the setControl calls and the values read back from
    // c.ctl, as in c.ctl[kZoomList].
    kRadius = 0,
    kOpacity = 1,
    kStyle = 2,
    kLuminosity = 3,
    kPreviewSwitch = 6,
    kLoad = 40,
    kSave = 41,
    kRandomize = 42,
    kProgressPicture = 43,
    kAbout = 48,
    kWebLink = 49,
    kZoomIn = 50,
    kZoomOut = 51,
    kZoomList = 52,
};

// Events the effect raises for itself.
enum : int {
    // Raised through triggerEvent and received back in onEffectControl as a control number with
    // code NotifyUser, so they must not collide with the control indices or kKeypadTimer.
    kShowControls = 311,
    kZoomInStep = 336,
    kZoomOutStep = 337,
    kFirstSetup = 339,
};

// The runtime delivers user timers 0 to 9; the keypad is polled on the last.
constexpr int kKeypadTimer = 9;
// One poll per timer tick; a key held across several ticks still counts once, because pollKeypad
// compares against the previous state.
constexpr int kKeypadPeriod = 50;

constexpr int kBlack = 0;
constexpr int kDarkBlue = 0x660000;  // packRGB(0, 0, 102)
constexpr int kWhite = 0xFFFFFF;
// Bits ORed together in kRows; a row with anchor 0 gets no setControlAnchor call at all.
constexpr std::uint32_t kAnchorLeft = 1, kAnchorRight = 2, kAnchorBottom = 8;

// The query lives in the effect's part of the persistent data, after the folders.
constexpr std::size_t kQueryOffset = kSettingsFoldersEnd;
// The size includes the terminator, so buildWebLinkQuery's snprintf keeps at most 1023 characters.
constexpr std::size_t kQuerySize = 1024;
static_assert(kQueryOffset + kQuerySize <= kPersistentDataSize, "the query must fit the persistent data");

// Cleared only by firstAppearance. Because it lives in this file alone, nothing sets it back, so
// later preview Starts skip both the set-up event and the first appearance.
bool gSetupPending = true;
// The window the keypad timer was started for; a dialog opened with a new handle gets its own
// timer.
HWND gKeypadDialog = nullptr;
// Key states at the last poll, so that holding a key raises one step rather than one per tick.
bool gKeypadPlusDown = false, gKeypadMinusDown = false;

const SettingsNames& settingsNames() { return kSixtyFourBit ? kSettingsNames64 : kSettingsNames32; }

char* queryText(FilterContext& c) { return reinterpret_cast<char*>(c.persistentData + kQueryOffset); }

// Everything buildControl sets on one control. kNone in value, defaultValue, background or
// textColor leaves that property unset. An empty text or a null tooltip adds nothing, and neither
// do zero anchor or zero properties.
struct ControlRow {
    int index, kind;
    std::uint32_t style;
    const char* text;
    const char* tooltip;
    int x, y, width, height;
    int value, defaultValue, minimum, maximum;  // minimum > maximum: no range
    int action;
    int background, textColor;                  // -1: kept
    std::uint32_t anchor;
    std::uint32_t properties;
};

// The colors are cast to uint32 only after being compared with this value, so -1 never reaches
// setControlColor.
constexpr int kNone = -1;
constexpr char kStyleNames[] =
    "Normal Blur\nAlpha Blur\nSketched\nGlow\nMoody\nMisty\nSoft Focus\nVibrant Color\nOver Exposed";
// The list position is zero-based and setZoom gets position + 1: position 0 ("100%") becomes
// setZoom(1), and position 4 ("20%") becomes setZoom(5).
constexpr char kZoomNames[] = "100%\n50%\n33%\n25%\n20%\n16%\n14%\n12%\n11%\n10%\n9%\n8%\n7%";

// The effect's controls after OK, Cancel and the preview, in creation order.
const ControlRow kRows[] = {
    {kRadius, ScrollBarWithEdit, 0, "", nullptr, 391, 88, -1, -1, 20, 20, 1, 1000, ActionRefreshPreview, kDarkBlue, kWhite, 0, 0},
    {kOpacity, ScrollBarWithEdit, 0, "", nullptr, 391, 108, -1, -1, 100, 100, 0, 100, ActionRefreshPreview, kDarkBlue, kWhite, 0, 0},
    {kStyle, ComboBox, 3, kStyleNames, nullptr, 391, 127, -1, 60, 6, 6, 1, 0, ActionRefreshPreview, kNone, kNone, 0, 0},
    {kLuminosity, CheckBox, 3, "", nullptr, 391, 147, 8, 8, 0, 0, 1, 0, ActionRefreshPreview, kBlack, kWhite, 0, 0},
    {kPreviewSwitch, CheckBox, 3, "", nullptr, 235, 321, 8, 8, 1, 1, 1, 0, ActionRefreshPreview, kBlack, kWhite, kAnchorRight | kAnchorBottom, 0},
    {kLoad, PushButton, 0, "Open...", "Open a preset/settings file", 391, 164, 52, 12, kNone, kNone, 1, 0, ActionNone, kNone, kNone, 0, 0},
    {kSave, PushButton, 0, "Save...", "Save a preset/settings file", 449, 164, 52, 12, kNone, kNone, 1, 0, ActionNone, kNone, kNone, 0, 0},
    {kRandomize, PushButton, 0, "Randomize", "Choose effect values at random", 358, 319, 50, 12, kNone, kNone, 1, 0, ActionNone, kNone, kNone, kAnchorRight | kAnchorBottom, 0},
    {kProgressPicture, BitmapKind, 14 | SS_CENTERIMAGE, "", "Progress Bar", 86, 319, 133, 13, kNone, kNone, 1, 0, ActionNone, kNone, kNone, kAnchorLeft | kAnchorBottom, 0},
    {kAbout, PushButton, 0, "Velutine v2.11", "View plugin copyright details", 5, 319, 63, 12, kNone, kNone, 1, 0, ActionNone, kNone, kNone, kAnchorLeft | kAnchorBottom, 0},
    {kWebLink, TransparentImage, 13 | SS_NOTIFY, "", "Visit corvanthelmist online", 447, 0, 78, 16, kNone, kNone, 1, 0, ActionNone, kNone, kNone, kAnchorLeft | kAnchorBottom, PropertyEnterLeave},
    {kZoomIn, PushButton, 0, "+", nullptr, 289, 319, 11, 13, kNone, kNone, 1, 0, ActionNone, kNone, kNone, kAnchorLeft | kAnchorBottom, 0},
    {kZoomOut, PushButton, 0, "-", nullptr, 333, 319, 11, 13, kNone, kNone, 1, 0, ActionNone, kNone, kNone, kAnchorLeft | kAnchorBottom, 0},
    {kZoomList, ComboBox, 3, kZoomNames, nullptr, 300, 319, 33, 120, 0, 0, 1, 0, ActionNone, kNone, kNone, kAnchorLeft | kAnchorBottom, 0},
};

// The control is created with default geometry and then filled in property by property; its
// position is set near the end, and the anchor after that.
void buildControl(const ControlRow& row) {
    createControl(row.index, row.kind, "", -1, -1, -1, -1, row.style, 0, 0, 3);
    if (row.text[0]) setControlText(row.index, row.text);
    if (row.tooltip) setControlTooltip(row.index, row.tooltip, 0);
    // The non-slider rows carry 1 and 0 and get no range; the radius gets 1 to 1000 and the
    // opacity 0 to 100.
    if (row.minimum <= row.maximum) setControlRange(row.index, row.minimum, row.maximum);
    if (row.value != kNone) setControlValue(row.index, row.value);
    if (row.defaultValue != kNone) setControlDefault(row.index, row.defaultValue);
    setControlAction(row.index, row.action);
    if (row.background != kNone) setControlColor(row.index, std::uint32_t(row.background));
    if (row.textColor != kNone) setControlTextColor(row.index, std::uint32_t(row.textColor));
    if (row.properties) addControlProperties(row.index, row.properties);
    setControlPosition(row.index, row.x, row.y, row.width, row.height);
    if (row.anchor) setControlAnchor(row.index, row.anchor);
}

// The minimum and maximum limits are both 525 by 325, which fixes the size until firstAppearance
// widens the limits at the first preview Start.
void buildDialogLook() {
    setDialogTheme(0);
    setDialogImage(kBackground);
    setDialogImageMode(2, 0);
    setDialogPosition(0, -1, -1, -1, -1);
    setDialogSizeLimits(525, 325, 525, 325);
    setDialogPosition(0, -1, -1, 525, 325);
    setDialogColor(std::uint32_t(kDarkBlue));
    setDialogDragMode(1);
    clearDialogStyle(0xC00000);
}

// Maps a rectangle starting at the origin from dialog units to pixels and keeps only the edge that
// carries the length.
int pixelsWide(int units) { return dialogToPixels({0, 0, units, 0}).right; }
int pixelsHigh(int units) { return dialogToPixels({0, 0, 0, units}).bottom; }

// Greys out the button that would step past an end: at position 0 zoom-in gets state 1, at the
// last position zoom-out does, and otherwise both get state 3.
void chooseZoomPosition(int position) {
    setControlValue(kZoomList, position);
    setControlState(kZoomIn, position != 0 ? 3 : 1);
    setControlState(kZoomOut, position != fx::kZoomListLast ? 3 : 1);
    setZoom(position + 1, 1);
}

// Runs at the first preview Start only. It hides three framework controls, replaces Init's fixed
// size limits, raises kShowControls (which onEffectControl answers with showMainControls), and
// then picks the starting zoom from the image size and the preview pane's size in pixels.
void firstAppearance(const FilterContext& c) {
    for (int index : {kProgressControl, kPreviewFrameControl, kZoomControl}) setControlState(index, 0);
    const FontMeasure font = dialogFontMeasure();
    // The maximum size is two display settings scaled down to 99% and 95% in integer arithmetic,
    // then converted to dialog units with the dialog's font; for example, 1920 pixels gives 1900.
    setDialogSizeLimits(414, 210, pixelsToDialogX(getDisplaySetting(1) * 99 / 100, font),
                        pixelsToDialogY(getDisplaySetting(2) * 95 / 100, font));
    triggerEvent(kShowControls, NotifyUser, 0);
    // The preview's position values are converted to pixels before initialZoomPosition compares
    // them with the image size.
    const int paneWidth = pixelsWide(getControlPosition(kPreviewControl, 2));
    const int paneHeight = pixelsHigh(getControlPosition(kPreviewControl, 3));
    chooseZoomPosition(fx::initialZoomPosition(c.imageWidth, c.imageHeight, paneWidth, paneHeight));
    gSetupPending = false;
}

// Keeps the referrer a value of the query: anything but the unreserved
// characters is percent-encoded, so a stored text cannot add parameters or
// change the address the shell opens.
std::string encodedQueryValue(const char* text) {
    std::string out;
    // Each byte is taken as unsigned so that std::isalnum gets a valid argument above 127; a space
    // becomes %20 and an ampersand becomes %26.
    for (const unsigned char ch : std::string(text)) {
        if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            out += char(ch);
        } else {
            char escaped[4];
            // escaped holds the percent sign, two hex digits and the terminator.
            std::snprintf(escaped, sizeof escaped, "%%%02X", ch);
            out += escaped;
        }
    }
    return out;
}

// The &ref= part is appended only when all three registry steps return 0 and the value read is not
// empty; otherwise the query stops after the version.
void buildWebLinkQuery(FilterContext& c) {
    std::string query = kSixtyFourBit ? "app=velutine64&ver=" : "app=velutine&ver=";
    query += kUpdateVersion;
    // Starts empty, so a failed read leaves no stale text for the emptiness check.
    char referrer[255] = "";
    if (setRegistryRoot(reinterpret_cast<NativeHandle>(HKEY_LOCAL_MACHINE)) == 0 &&
        setRegistryKey("%s", settingsNames().registryKey) == 0 &&
        readRegistryString(referrer, sizeof referrer, "Referrer") == 0 && referrer[0]) {
        query += "&ref=";
        query += encodedQueryValue(referrer);
    }
    std::snprintf(queryText(c), kQuerySize, "%s", query.c_str());
}

void openWebLink(FilterContext& c) {
    // The address is the site, "/?" and the stored query, so it carries whatever the most recent
    // Start wrote there.
    const std::string address = std::string(maker::kWebSite) + "/?" + queryText(c);
    if (shellOpen("open", address.c_str(), nullptr, nullptr) != -1)
        messageBox(MB_ICONEXCLAMATION, "Sorry...",
                   "I was unable to establish a connection to the\ncorvanthelmist website. Are you sure you're\n"
                   "currently connected to the Internet?");
}

// The processor time this process has used, in milliseconds.
std::uint32_t processorMilliseconds() {
    FILETIME created{}, exited{}, kernel{}, user{};
    // If the process times cannot be read, the tick count is used as the value instead.
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return GetTickCount();
    const auto ticks = [](const FILETIME& t) {
        return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // FILETIME counts 100-nanosecond units, 10000 to a millisecond: 25,000,000 units give 2500.
    // The sum is then truncated to 32 bits.
    return std::uint32_t((ticks(kernel) + ticks(user)) / 10000);
}

void randomize() {
    fx::CrtRandom random(processorMilliseconds());
    const fx::RandomSettings s = fx::randomSettings(random);
    setControlValue(kRadius, s.radius);
    setControlValue(kStyle, s.style);
    // Only the radius, style and luminosity are drawn at random; the opacity keeps its value. The
    // refresh action then redraws the preview with the new values.
    setControlValue(kLuminosity, s.luminosity);
    performAction(ActionRefreshPreview);
}

// Updates stay locked while the nine controls are shown and the link and background images are
// set, and are unlocked only after all of them.
void showMainControls() {
    lockDialogUpdate(1);
    for (int index : {kRandomize, kProgressPicture, kPreviewSwitch, kLoad, kSave, kRadius, kOpacity, kStyle,
                      kLuminosity})
        setControlState(index, 3);
    setControlImage(kWebLink, kLinkOff, kImageOption);
    setDialogImage(kBackground);
    lockDialogUpdate(0);
}

void zoomStep(bool zoomIn, const FilterContext& c) {
    // fx::zoomListStep derives the new position from the list's current value. After a step in,
    // only zoom-in can have reached its end, so zoom-out is re-enabled, and the reverse holds for
    // a step out.
    const int position = fx::zoomListStep(c.ctl[kZoomList], zoomIn);
    if (zoomIn) {
        setControlState(kZoomIn, position == 0 ? 1 : 3);
        setControlState(kZoomOut, 3);
    } else {
        setControlState(kZoomOut, position == fx::kZoomListLast ? 1 : 3);
        setControlState(kZoomIn, 3);
    }
    setControlValue(kZoomList, position);
    setZoom(position + 1, 1);
}

// One step per press of the keypad's + or -, while the dialog has the keyboard.
void pollKeypad() {
    // While another window is in front, both keys read as up, so a press made elsewhere neither
    // zooms nor counts again when the dialog returns. A negative key state means the key is down.
    const bool active = GetForegroundWindow() == static_cast<HWND>(gContext.dialogWindow);
    const bool plus = active && asyncKeyState(VK_ADD) < 0;
    const bool minus = active && asyncKeyState(VK_SUBTRACT) < 0;
    // Only a change from up to down raises a step.
    if (plus && !gKeypadPlusDown) triggerEvent(kZoomInStep, NotifyUser, 0);
    if (minus && !gKeypadMinusDown) triggerEvent(kZoomOutStep, NotifyUser, 0);
    gKeypadPlusDown = plus;
    gKeypadMinusDown = minus;
}

void startKeypadPolling() {
    HWND dialog = static_cast<HWND>(gContext.dialogWindow);
    // No dialog window means no timer. A failed setUserTimer leaves gKeypadDialog unchanged, so
    // the next Start tries again.
    if (!dialog || dialog == gKeypadDialog) return;
    if (setUserTimer(kKeypadTimer, kKeypadPeriod, 1)) gKeypadDialog = dialog;
}

// The About button reacts only to a click. The link swaps its picture on enter and leave, and
// after a click shows the off picture again. This function always answers 0.
int linkOrAboutEvent(FilterContext& c, int control, int code) {
    lockDialogUpdate(1);
    if (control == kAbout && code == NotifyClick) {
        performAction(ActionAbout);
        offerUpdateCheck();
    } else if (control == kWebLink) {
        if (code == NotifyMouseEnter) setControlImage(kWebLink, kLinkOn, kImageOption);
        if (code == NotifyMouseLeave) setControlImage(kWebLink, kLinkOff, kImageOption);
        if (code == NotifyClick) {
            openWebLink(c);
            setControlImage(kWebLink, kLinkOff, kImageOption);
        }
    }
    lockDialogUpdate(0);
    return 0;
}

}  // namespace

int onEffectInit(FilterContext& c) {
    c.handlerOptions[kFirstScratchOption] = 1;
    // The first scratch option is set to 1 and the next three to 0.
    for (int i = kFirstScratchOption + 1; i <= kFirstScratchOption + 3; ++i) c.handlerOptions[i] = 0;
    std::snprintf(c.texts[kTextTitle], kTextSize, "%s", kTitle);
    buildDialogLook();

    createControl(kOkControl, PushButton, "", -1, -1, -1, -1, 0, 0, 0, 3);
    setControlText(kOkControl, "OK");
    setControlAction(kOkControl, ActionOk);
    setControlPosition(kOkControl, 469, 319, 50, 12);
    createControl(kCancelControl, PushButton, "", -1, -1, -1, -1, 0, 0, 0, 3);
    setControlText(kCancelControl, "Cancel");
    setControlAction(kCancelControl, ActionCancel);
    setControlPosition(kCancelControl, 414, 319, 50, 12);
    setControlPosition(kPreviewControl, 5, 5, 339, 305);
    // These controls are hidden at Init; firstAppearance hides three of them again at the first
    // preview Start.
    for (int index : {253, 252, kZoomControl, kProgressControl, kPreviewFrameControl}) setControlState(index, 0);
    // Rows are created in table order, so kRows sets the creation order.
    for (const ControlRow& row : kRows) buildControl(row);
    return 1;
}

// The set-up serves the dialog alone (its preset folders, its update offer):
// a run without the dialog - a script, a batch, a repeated filter - skips it
// and so never stops on the update library's messages.
int onEffectStart(FilterContext& c) {
    if (c.previewMode) {
        // The set-up event is raised before firstAppearance runs, while gSetupPending is still
        // true; firstAppearance is the step that clears it.
        if (gSetupPending) triggerEvent(kFirstSetup, NotifyUser, 0);
        setControlImage(kWebLink, kLinkOff, kImageOption);
        if (gSetupPending) firstAppearance(c);
        startKeypadPolling();
    }
    // Built outside the preview check, so webLinkQuery has a current text even for a run without
    // the dialog.
    buildWebLinkQuery(c);
    return 1;
}

// Answers 1 for Randomize, for OK or Cancel with any code, and for a handled timer, show-controls
// or first-setup event; everything else answers 0. The last parameter is ignored.
int onEffectControl(FilterContext& c, int control, int code, int) {
    switch (control) {
    case kLoad:
        if (code == NotifyClick) loadPreset();
        return 0;
    case kSave:
        // Any code other than a click only redraws the dialog.
        if (code == NotifyClick)
            savePreset();
        else
            redrawDialog();
        return 0;
    // Runs on any code, not only on a click.
    case kRandomize: randomize(); return 1;
    case kAbout:
    case kWebLink: return linkOrAboutEvent(c, control, code);
    case kZoomIn:
        if (code == NotifyClick) triggerEvent(kZoomInStep, NotifyUser, 0);
        return 0;
    case kZoomOut:
        if (code == NotifyClick) triggerEvent(kZoomOutStep, NotifyUser, 0);
        return 0;
    case kZoomList:
        // The list's new position is read from c.ctl and applied through the same path as the
        // initial zoom.
        if (code == NotifyClick) chooseZoomPosition(c.ctl[kZoomList]);
        return 0;
    case kCancelControl:
    case kOkControl:
        if (code == NotifyClick) {
            stopUpdateCheck();
            performAction(control == kOkControl ? ActionOk : ActionCancel);
        }
        return 1;
    // Control 9 reaches this case for any code, but only NotifyTimer polls the keypad; other codes
    // answer 0.
    case kKeypadTimer:
        if (code != NotifyTimer) return 0;
        pollKeypad();
        return 1;
    case kShowControls:
        if (code != NotifyUser) return 0;
        showMainControls();
        return 1;
    case kZoomInStep:
    case kZoomOutStep:
        // Both step events share zoomStep, and the event number gives the direction.
        if (code == NotifyUser) zoomStep(control == kZoomInStep, c);
        return 0;
    case kFirstSetup:
        if (code != NotifyUser) return 0;
        runFirstSetup();
        return 1;
    default: return 0;
    }
}

int onEffectFinish(FilterContext&) {
    // The progress is reset to 0 of 100 and the empty picture, so the next run starts from an
    // empty bar.
    reportProgress(0, 100);
    setControlImage(kProgressPicture, kProgressEmpty, kImageOption);
    return 0;
}

void showProgressPicture(const char* name) {
    // Without a dialog window, as in a run that never showed the dialog, no picture is set.
    if (gContext.dialogWindow) setControlImage(kProgressPicture, name, kImageOption);
}

// Reads the persistent data of gContext, so the text is whatever the last Start's
// buildWebLinkQuery wrote there.
const char* webLinkQuery() { return queryText(gContext); }

}  // namespace vel
