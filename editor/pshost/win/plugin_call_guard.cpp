#include "plugin_call_guard.h"

#include "photoshop_error.h"

#include <windows.h>

#include <cstdio>

namespace pshost {

#if defined(__i386__)
namespace {

ps::PluginMainProc gEntry = nullptr;

// An exception registration record as the thread's chain at %fs:0 links
// them, with the host's way back behind it.
struct GuardRecord {
    GuardRecord* previous;
    void* handler;
    void* resume[5];  // __builtin_setjmp's buffer
    DWORD code;
};

GuardRecord* chainHead() {
    GuardRecord* head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}
void setChainHead(GuardRecord* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

extern "C" EXCEPTION_DISPOSITION __cdecl guardHandler(EXCEPTION_RECORD* exception, void* frame, CONTEXT*, void*) {
    if (exception->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    // only error-severity codes: faults, not notices such as debug output
    if ((exception->ExceptionCode & 0xC0000000u) != 0xC0000000u) return ExceptionContinueSearch;
    auto* guard = static_cast<GuardRecord*>(frame);
    guard->code = exception->ExceptionCode;
    // lets the module's own registrations inside the call see the unwind
    RtlUnwind(frame, nullptr, exception, nullptr);
    __builtin_longjmp(guard->resume, 1);
}

// Separate so that the registration's frame outlives the call only here.
__attribute__((noinline)) DWORD callGuarded(ps::PluginMainProc entry, ps::int16 selector, void* record,
                                            std::intptr_t* data, ps::int16* result) {
    GuardRecord guard{};
    guard.handler = reinterpret_cast<void*>(&guardHandler);
    guard.previous = chainHead();
    if (__builtin_setjmp(guard.resume) == 0) {
        setChainHead(&guard);
        entry(selector, record, data, result);
        setChainHead(guard.previous);
        return 0;
    }
    setChainHead(guard.previous);
    return guard.code ? guard.code : 1;
}

void guardedMain(ps::int16 selector, void* record, std::intptr_t* data, ps::int16* result) {
    const DWORD code = callGuarded(gEntry, selector, record, data, result);
    if (code == 0) return;
    char text[120];
    std::snprintf(text, sizeof text, "The filter stopped with a fault (exception %08lX) and was unloaded.",
                  static_cast<unsigned long>(code));
    throw EPhotoshopError(text);
}

}  // namespace

ps::PluginMainProc GuardedEntry(ps::PluginMainProc entry) {
    gEntry = entry;
    return entry ? &guardedMain : nullptr;
}
#else
ps::PluginMainProc GuardedEntry(ps::PluginMainProc entry) { return entry; }
#endif

}  // namespace pshost
