// What the preset commands tell the user, word for word. The two version
// messages send the user to the maker's web site.
#pragma once

#include "maker.h"

namespace vel::preset_text {

// Titles of the system file dialogs that loadPreset and savePreset open.
inline constexpr char kOpenTitle[] = "Open Preset / Settings File";
inline constexpr char kSaveTitle[] = "Save Preset / Settings File";
// Description and pattern pairs, each terminated, ended by an empty string.
inline constexpr char kFileFilter[] =
    "Presets/Settings Files (*.prs;*.cv)\0*.prs;*.cv\0All Files (*.*)\0*.*\0";
inline constexpr char kDefaultExtension[] = "prs";

// Shown whenever fopen fails on the file chosen for loading, whatever the cause.
inline constexpr char kNotFoundTitle[] = "Hmmmm...";
inline constexpr char kNotFound[] = "I couldn't find that file.  Are you sure it exists?";
// Shown when the file chosen for saving fails to open for writing.
inline constexpr char kNotSavedTitle[] = "Ummm...";
inline constexpr char kNotSaved[] = "An error occurred while trying to save the file.";
// Shown after a load or save when fclose fails, and after a save whose write came up short.
inline constexpr char kCloseFailedTitle[] = "Awww nuts...";
inline constexpr char kCloseFailed[] = "Unable to close preset file.";

// Shown when the data ends before all the records the header counts; values already read remain
// set.
inline constexpr char kDamagedTitle[] = "I think it's broken...";
inline constexpr char kDamaged[] = "This preset file appears to be damaged.  Sorry!";
// Shown when the first 12 bytes are not the preset magic, which includes empty and short files.
inline constexpr char kNotPresetTitle[] = "Oopsie!";
inline constexpr char kNotPreset[] =
    "That file isn't a plug-in preset settings file.  Are you sure you chose the right one?";
inline constexpr char kNewFormatTitle[] = "New things always confuse me...";
inline constexpr char kNewFormat[] =
    "This preset settings file is in a new format that this plug-in doesn't\n"
    "yet understand.  Visit " VEL_MAKER_WEB_SITE "/\n"
    "to see if a new version of this plug-in is available.";
inline constexpr char kNewerPresetTitle[] = "Time to upgrade?";
inline constexpr char kNewerPreset[] =
    "This preset settings file is designed for use with a newer version\n"
    "of this plugin.  Visit " VEL_MAKER_WEB_SITE "/\n"
    "and download the latest version to use these settings.";
inline constexpr char kForeignTitle[] = "Hey, this isn't mine...";
// A printf format that takes the file's vendor and plugin fields as two strings, in that order.
inline constexpr char kForeignFormat[] =
    "This preset settings file is designed for use with a different plugin.\n"
    "The following information may help you identify the plugin:\n\n"
    "Vendor ID:    %s\nPlugin ID:      %s";

}  // namespace vel::preset_text
