// The dialog's "Open..." and "Save..." buttons (controls 40 and 41): a
// preset file chosen in the system's file dialog is loaded into the
// controls or written from the control values. Both answer 0; failures are
// told to the user and the dialog stays open.
#pragma once

#include <cstddef>

namespace vel {

int loadPreset();
int savePreset();

// The one file-name buffer both dialogs share, so the path chosen last is
// offered again in either.
constexpr std::size_t kPresetFileNameSize = 256;
char* presetFileName();

}  // namespace vel
