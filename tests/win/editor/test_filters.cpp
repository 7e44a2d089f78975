// Filter modules of the editor's tests. One faults inside its run, as a
// broken module would; one does nothing and belongs to another vendor; one
// names an entry point that is not there; one asks the host for a colour
// and shows what came back.
#include "pi_filter.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

extern "C" __declspec(dllexport) void FaultInRun(ps::int16 selector, void*, std::intptr_t*, ps::int16* result) {
    *result = 0;
    if (selector == ps::filterSelectorStart) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;  // an access violation that nothing in the module handles
    }
}

extern "C" __declspec(dllexport) void DoNothing(ps::int16, void*, std::intptr_t*, ps::int16* result) { *result = 0; }

// Asks for a colour, starting from 7, 8, 9, and shows the components the
// host left; its About box is a message box.
extern "C" __declspec(dllexport) void PickColour(ps::int16 selector, void* record, std::intptr_t*, ps::int16* result) {
    *result = 0;
    if (selector == ps::filterSelectorAbout) MessageBoxA(nullptr, "A test filter.", "About Colour Picker", MB_OK);
    if (selector != ps::filterSelectorStart) return;
    ps::ColorServicesInfo info{};
    info.infoSize = sizeof info;
    info.selector = ps::plugIncolorServicesChooseColor;
    info.colorComponents[0] = 7;
    info.colorComponents[1] = 8;
    info.colorComponents[2] = 9;
    static_cast<ps::FilterRecord*>(record)->colorServices(&info);
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d", info.colorComponents[0], info.colorComponents[1],
                  info.colorComponents[2]);
    MessageBoxA(nullptr, text, "Colour Picker", MB_OK);
}
