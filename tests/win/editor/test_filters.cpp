// Filter modules of the editor's tests. One faults inside its run, as a
// broken module would; one does nothing and belongs to another vendor; one
// names an entry point that is not there.
#include "pi_filter.h"

#include <cstdint>

extern "C" __declspec(dllexport) void FaultInRun(ps::int16 selector, void*, std::intptr_t*, ps::int16* result) {
    *result = 0;
    if (selector == ps::filterSelectorStart) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;  // an access violation that nothing in the module handles
    }
}

extern "C" __declspec(dllexport) void DoNothing(ps::int16, void*, std::intptr_t*, ps::int16* result) { *result = 0; }
