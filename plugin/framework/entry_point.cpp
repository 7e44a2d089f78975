// ENTRYPOINT: the one function a host calls, once per selector.
#include <cstdint>

#include "pi_filter.h"

extern "C" __declspec(dllexport) void ENTRYPOINT(ps::int16 selector, void* record,
                                                 std::intptr_t* data, ps::int16* result) {
    *result = ps::noErr;
}
