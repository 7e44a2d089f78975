// The effect's first set-up (its user event 339), raised at every start
// until the dialog has been shown once after the module was loaded: picks
// the presets folder, reads the installation folder from the registry and
// starts the update check where the system and the build have one.
// Answers 1, as the effect's handler does.
#pragma once

namespace vel {

int runFirstSetup();

}  // namespace vel
