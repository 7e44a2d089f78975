// ENTRYPOINT: the one function a host calls, once per selector.
#include <cstdint>

#include "entry.h"
#include "events.h"
#include "module_effect.h"

extern "C" __declspec(dllexport) void ENTRYPOINT(ps::int16 selector, void* record,
                                                 std::intptr_t* data, ps::int16* result) {
    vel::attachEffect(vel::moduleEffect());
    vel::runEntry(selector, record, data, result);
}
