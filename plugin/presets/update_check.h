// The 32-bit module's update check through the update library, loaded at
// run time from the installation folder. The 64-bit module has none: there
// these load nothing and offer nothing.
#pragma once

namespace vel {

// Loads the library from `installFolder`, looks up its entry points and
// starts it with our details; tells the user when the library is there but
// lacks an entry point, and says nothing when there is none. A library
// still loaded from an earlier set-up is shut down first.
void startUpdateCheck(const char* installFolder);

// After the About box: asks whether to check now, and on Yes lets the
// library check with its own windows. Nothing while no library is loaded.
void offerUpdateCheck();

// On OK and Cancel, before the dialog closes: the library cleans up and is
// unloaded.
void stopUpdateCheck();

// Whether a library is loaded (for the effect and for tests).
bool updateLibraryLoaded();

}  // namespace vel
