// Sound through the system's PlaySound: resources first, then files.
#include "play_sound.h"

#include <windows.h>
#include <mmsystem.h>

#include "module_file.h"

namespace vel {

void playSound(const char* name) {
    if (!name) {
        PlaySoundA(nullptr, nullptr, 0);
        return;
    }
    constexpr DWORD kAsync = SND_ASYNC | SND_NODEFAULT;
    if (PlaySoundA(name, moduleInstance(), SND_RESOURCE | kAsync)) return;
    // Until the dialog runtime's folder search exists, a name is looked up
    // as given (a full path, or relative to the current folder).
    if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES) PlaySoundA(name, nullptr, SND_FILENAME | kAsync);
}

}  // namespace vel
