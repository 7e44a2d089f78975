// What one EventProcess call of the softening effect works on: the image's
// format, the tile inside the sampled filter rectangle, the preview state and
// the control values. The framework fills it from its FilterContext.
#pragma once

#include <cstdint>

namespace vel::effect {

// Control indices the effect reads from the control-value mirror.
inline constexpr int kRadiusControl = 0;
inline constexpr int kOpacityControl = 1;
inline constexpr int kStyleControl = 2;
inline constexpr int kLuminosityControl = 3;
inline constexpr int kPreviewControl = 6;

// The dialog's defaults. A run that never saw the dialog (a scripted first
// run, a host repeating the filter) must take these for every control the
// script did not supply: left at 0, the opacity would leave the image
// unchanged while the run reports success.
inline constexpr int kDefaultRadius = 20;
inline constexpr int kDefaultOpacity = 100;
inline constexpr int kDefaultStyle = 6;
inline constexpr int kDefaultLuminosity = 0;
inline constexpr int kDefaultPreview = 1;

struct ControlDefault {
    int control;
    int value;
};
inline constexpr ControlDefault kControlDefaults[] = {
    {kRadiusControl, kDefaultRadius},   {kOpacityControl, kDefaultOpacity},
    {kStyleControl, kDefaultStyle},     {kLuminosityControl, kDefaultLuminosity},
    {kPreviewControl, kDefaultPreview},
};

// Styles, in the order of the dialog's list.
enum Style : int {
    kNormalBlur = 0,
    kAlphaBlur = 1,
    kSketched = 2,
    kGlow = 3,
    kMoody = 4,
    kMisty = 5,
    kSoftFocus = 6,
    kVibrantColor = 7,
    kOverExposed = 8,
};

struct EffectSettings {
    int radius = kDefaultRadius;    // 1..1000
    int opacity = kDefaultOpacity;  // 0..100
    int style = kDefaultStyle;      // 0..8; anything else fills mid-grey
    int luminosity = kDefaultLuminosity;
    int preview = kDefaultPreview;
};

// Reads the settings from the control-value mirror (256 entries). The radius
// and opacity are brought into their controls' ranges: a script can hand in
// any integer, and outside those ranges the blur's power function or the
// opacity mix would compute garbage or overflow.
EffectSettings settingsFromControls(const std::int32_t* ctl);

struct TileGeometry {
    int bufferWidth = 0;  // the sampled filter rectangle
    int bufferHeight = 0;
    int bufferPlanes = 0;
    int xStart = 0, xEnd = 0;  // the tile to process, ends exclusive
    int yStart = 0, yEnd = 0;
};

struct ImageFormat {
    int imageMode = 3;  // the protocol's image-mode number
    int planes = 3;     // planes delivered
    int colorChannels = 3;
};

struct EffectRun {
    ImageFormat format;
    TileGeometry tile;
    bool previewMode = false;
    int zoom = 1;  // preview reduction factor
    EffectSettings settings;
};

// A non-empty tile inside the buffer, with planes for every channel. A run
// that fails this has nothing the effect could process and is left untouched.
bool tileIsUsable(const EffectRun& run);

}  // namespace vel::effect
