// mingw's gcc offers no __try. A vectored handler sees every exception of the
// process first; for a fault of the guarded thread it jumps back to the
// innermost guard with __builtin_longjmp, skipping the faulting frames the
// way an __except block would. Everything else (other threads, C++ throws,
// debugger notifications) continues the normal search.
#include "fault_guard.h"

#include <windows.h>
#include <malloc.h>

namespace vel {

namespace {

struct GuardFrame {
    void* jump[5];
    GuardFrame* outer;
    DWORD thread;
    DWORD code;
};

// Plug-in calls arrive on one host thread at a time; the frame remembers
// which, and faults of any other thread are never ours.
GuardFrame* gInnermost = nullptr;
PVOID gHandler = nullptr;

bool isFault(DWORD code) { return (code & 0xF0000000u) == 0xC0000000u; }

LONG CALLBACK onException(EXCEPTION_POINTERS* info) {
    GuardFrame* frame = gInnermost;
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (!frame || frame->thread != GetCurrentThreadId() || !isFault(code))
        return EXCEPTION_CONTINUE_SEARCH;
    frame->code = code;
    __builtin_longjmp(frame->jump, 1);
}

// The handler lives only while a guard is active: a host may unload the
// module, and a handler left behind would point into freed code.
void enter(GuardFrame& frame) {
    frame.outer = gInnermost;
    frame.thread = GetCurrentThreadId();
    if (!gHandler) gHandler = AddVectoredExceptionHandler(1, onException);
    gInnermost = &frame;
}

void leave(GuardFrame& frame) {
    gInnermost = frame.outer;
    if (!gInnermost && gHandler) {
        RemoveVectoredExceptionHandler(gHandler);
        gHandler = nullptr;
    }
}

}  // namespace

__attribute__((noinline)) std::uint32_t runGuarded(GuardedCall call, void* argument) {
    GuardFrame frame{};
    enter(frame);
    if (__builtin_setjmp(frame.jump) == 0) {
        try {
            call(argument);
        } catch (...) {
            // A C++ exception passes through to a handler further out; the
            // frame must not stay registered behind it.
            leave(frame);
            throw;
        }
        leave(frame);
        return 0;
    }
    // Back from a fault: the frames between here and the fault are gone.
    GuardFrame* landed = gInnermost;
    const std::uint32_t code = landed->code;
    leave(*landed);
    // An overflow used up the stack's guard page; without a new one the
    // next overflow would end the host's process.
    if (code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
    return code;
}

}  // namespace vel
