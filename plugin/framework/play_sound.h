// Sounds the effect may play while the dialog is open.
#pragma once

namespace vel {

// Plays the module's sound resource `name` asynchronously (no default
// sound); failing that, `name` as a sound file. Null stops any sound.
void playSound(const char* name);

}  // namespace vel
