// ENTRYPOINT: the one function a host calls, once per selector.
#include <cstdint>

#include "entry.h"
#include "events.h"
#include "module_effect.h"

// A 32-bit host may call with the stack aligned to 4 bytes only.
#ifdef __i386__
#define VEL_HOST_CALLBACK __attribute__((force_align_arg_pointer))
#else
#define VEL_HOST_CALLBACK
#endif

extern "C" __declspec(dllexport) VEL_HOST_CALLBACK void ENTRYPOINT(ps::int16 selector, void* record,
                                                 std::intptr_t* data, ps::int16* result) {
    vel::attachEffect(vel::moduleEffect());
    vel::runEntry(selector, record, data, result);
}
