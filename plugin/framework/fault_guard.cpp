// mingw's gcc offers no __try, so the guard is built the way a compiler
// builds one. i686: a registration record linked into the thread's chain at
// %fs:0 for the length of the call; its handler unwinds the frames above it
// with RtlUnwind and jumps back to the guard point. x86_64: a wrapper whose
// unwind information names the handler, which unwinds to a recovery label in
// the wrapper with RtlUnwindEx. Either way nothing is registered once the
// call is over, and the system's own unwinding (not a long jump past it)
// leaves the exception dispatch in order.
#include "fault_guard.h"

#include <windows.h>
#include <malloc.h>

#include <exception>

namespace vel {

namespace {

struct GuardState {
    GuardedCall call;
    void* argument;
    UnwindNotice unwound;
    TakesCode takes;
    std::uint32_t code;
    bool recovering;
    std::exception_ptr thrown;
#ifdef __i386__
    void* jump[5];
#else
    void* frame;       // the wrapper's establisher frame
    void* outerFrame;  // the guard that was innermost before this one
    bool entered;
#endif
};

// Error severity from the system (the customer bit clear): processor faults
// and the like. A C++ exception of a host compiler carries the customer bit
// (0xE06D7363) and is the host's business.
bool isFault(DWORD code) { return (code & 0xF0000000u) == 0xC0000000u; }

// C++ exceptions never travel through the guard's frame: on i686 they unwind
// without the system's help and would leave the registration behind.
__attribute__((noinline)) void runCall(void* argument) {
    auto& state = *static_cast<GuardState*>(argument);
    try {
        state.call(state.argument);
    } catch (...) {
        state.thrown = std::current_exception();
    }
}

// Shared by both handlers: EXCEPTION_DISPOSITION for one exception seen at
// the guard's frame; `recover` unwinds to the guard point and does not return.
template <typename Recover>
EXCEPTION_DISPOSITION decide(GuardState& state, const EXCEPTION_RECORD& record, Recover recover) {
    if (record.ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) {
        // Our own recovery passes here too; only someone else's unwind is news.
        if (!state.recovering && state.unwound) state.unwound(state.argument);
        return ExceptionContinueSearch;
    }
    const bool taken = state.takes ? state.takes(record.ExceptionCode) : isFault(record.ExceptionCode);
    if (state.recovering || !taken) return ExceptionContinueSearch;
    state.recovering = true;
    state.code = record.ExceptionCode;
    recover();
    return ExceptionContinueSearch;
}

std::uint32_t finish(GuardState& state) {
    // An overflow used up the stack's guard page; without a new one the
    // next overflow would end the host's process.
    if (state.code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
    if (state.thrown) std::rethrow_exception(state.thrown);
    return state.code;
}

}  // namespace

#if defined(__i386__)

namespace {

struct Registration {
    Registration* next;
    void* handler;
    GuardState* state;
};

Registration* chainHead() {
    Registration* head;
    asm volatile("movl %%fs:0, %0" : "=r"(head));
    return head;
}

void setChainHead(Registration* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

extern "C" EXCEPTION_DISPOSITION __cdecl velGuardHandler(EXCEPTION_RECORD* record, void* frame,
                                                          CONTEXT*, void*) {
    GuardState& state = *static_cast<Registration*>(frame)->state;
    return decide(state, *record, [&] {
        // Unlinks and tells every registration above ours, then comes back.
        RtlUnwind(frame, nullptr, record, nullptr);
        __builtin_longjmp(state.jump, 1);
    });
}

}  // namespace

__attribute__((noinline)) std::uint32_t runGuarded(GuardedCall call, void* argument,
                                                   UnwindNotice unwound, TakesCode takes) {
    GuardState state{call, argument, unwound, takes, 0, false, nullptr, {}};
    Registration registration{chainHead(), reinterpret_cast<void*>(velGuardHandler), &state};
    setChainHead(&registration);
    if (__builtin_setjmp(state.jump) == 0) runCall(&state);
    setChainHead(registration.next);
    return finish(state);
}

#elif defined(__x86_64__)

extern "C" {
// velGuardedCall(entry, state): calls entry(state) under velGuardHandler;
// answers 0, or the fault code when the call was abandoned at
// velGuardRecover. It keeps every register a callee must preserve, so that
// it can also be resumed at velGuardRecover with nothing but its frame.
using WrappedEntry = void (*)(GuardState* state, void* frame);
std::uint32_t velGuardedCall(WrappedEntry entry, GuardState* state);
extern char velGuardRecover[];
EXCEPTION_DISPOSITION velGuardHandler(EXCEPTION_RECORD*, void*, CONTEXT*, DISPATCHER_CONTEXT*);
}

// Frame (%rbp, the establisher frame): 0-31 the callee's home area, 32 the
// state pointer, 48-207 xmm6-xmm15; above them the saved general registers.
asm(R"(
    .text
    .p2align 4
    .globl velGuardedCall
    .def velGuardedCall; .scl 2; .type 32; .endef
    .seh_proc velGuardedCall
velGuardedCall:
    pushq %rbp
    .seh_pushreg %rbp
    pushq %rbx
    .seh_pushreg %rbx
    pushq %rsi
    .seh_pushreg %rsi
    pushq %rdi
    .seh_pushreg %rdi
    pushq %r12
    .seh_pushreg %r12
    pushq %r13
    .seh_pushreg %r13
    pushq %r14
    .seh_pushreg %r14
    pushq %r15
    .seh_pushreg %r15
    subq $216, %rsp
    .seh_stackalloc 216
    movaps %xmm6, 48(%rsp)
    .seh_savexmm %xmm6, 48
    movaps %xmm7, 64(%rsp)
    .seh_savexmm %xmm7, 64
    movaps %xmm8, 80(%rsp)
    .seh_savexmm %xmm8, 80
    movaps %xmm9, 96(%rsp)
    .seh_savexmm %xmm9, 96
    movaps %xmm10, 112(%rsp)
    .seh_savexmm %xmm10, 112
    movaps %xmm11, 128(%rsp)
    .seh_savexmm %xmm11, 128
    movaps %xmm12, 144(%rsp)
    .seh_savexmm %xmm12, 144
    movaps %xmm13, 160(%rsp)
    .seh_savexmm %xmm13, 160
    movaps %xmm14, 176(%rsp)
    .seh_savexmm %xmm14, 176
    movaps %xmm15, 192(%rsp)
    .seh_savexmm %xmm15, 192
    leaq 0(%rsp), %rbp
    .seh_setframe %rbp, 0
    .seh_endprologue
    .seh_handler velGuardHandler, @except, @unwind
    movq %rdx, 32(%rbp)
    movq %rcx, %rax
    movq %rdx, %rcx
    movq %rbp, %rdx
    callq *%rax
    xorl %eax, %eax
    .globl velGuardRecover
velGuardRecover:
    movq %rbp, %rsp
    movaps 48(%rsp), %xmm6
    movaps 64(%rsp), %xmm7
    movaps 80(%rsp), %xmm8
    movaps 96(%rsp), %xmm9
    movaps 112(%rsp), %xmm10
    movaps 128(%rsp), %xmm11
    movaps 144(%rsp), %xmm12
    movaps 160(%rsp), %xmm13
    movaps 176(%rsp), %xmm14
    movaps 192(%rsp), %xmm15
    addq $216, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rdi
    popq %rsi
    popq %rbx
    popq %rbp
    retq
    .seh_endproc
)");

namespace {

constexpr std::size_t kStateOffset = 32;

GuardState& stateOfFrame(void* frame) {
    return **reinterpret_cast<GuardState**>(static_cast<char*>(frame) + kStateOffset);
}

// A stack overflow leaves a few kilobytes of stack, and under Wine the
// search for a frame handler needs more than that: the process would end
// before velGuardHandler is asked. For that one code, and only while a guard
// of this thread is active, a vectored handler resumes the innermost guard's
// wrapper at its recovery label instead; it returns through the dispatcher,
// so the dispatcher lets go of it, and it is removed when the outermost
// guard ends or is unwound.
struct ActiveGuards {
    void* innermostFrame = nullptr;  // establisher frame of the innermost wrapper
    DWORD thread = 0;
    int depth = 0;
    void* handler = nullptr;
};
ActiveGuards gActive;

LONG CALLBACK onStackOverflow(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_STACK_OVERFLOW || !gActive.innermostFrame ||
        gActive.thread != GetCurrentThreadId())
        return EXCEPTION_CONTINUE_SEARCH;
    GuardState& state = stateOfFrame(gActive.innermostFrame);
    if (state.recovering) return EXCEPTION_CONTINUE_SEARCH;
    state.recovering = true;
    state.code = record.ExceptionCode;
    CONTEXT& context = *info->ContextRecord;
    context.Rsp = context.Rbp = reinterpret_cast<DWORD64>(gActive.innermostFrame);
    context.Rip = reinterpret_cast<DWORD64>(velGuardRecover);
    context.Rax = record.ExceptionCode;
    return EXCEPTION_CONTINUE_EXECUTION;
}

// False for a guard on another thread while the record belongs to a thread
// inside a guard (the effect's workers during the host thread's call): the
// record is unlocked and that thread's alone, so such a guard leaves it be
// and takes no stack overflow.
bool enterGuard(GuardState& state, void* frame) {
    if (gActive.depth == 0) {
        gActive.thread = GetCurrentThreadId();
        gActive.handler = AddVectoredExceptionHandler(1, onStackOverflow);
    } else if (gActive.thread != GetCurrentThreadId()) {
        return false;
    }
    ++gActive.depth;
    state.outerFrame = gActive.innermostFrame;
    gActive.innermostFrame = frame;
    return true;
}

void leaveGuard(GuardState& state) {
    gActive.innermostFrame = state.outerFrame;
    if (--gActive.depth == 0) {
        if (gActive.handler) RemoveVectoredExceptionHandler(gActive.handler);
        gActive = ActiveGuards{};
    }
}

}  // namespace

extern "C" EXCEPTION_DISPOSITION velGuardHandler(EXCEPTION_RECORD* record, void* frame,
                                                 CONTEXT* context, DISPATCHER_CONTEXT* dispatch) {
    GuardState& state = stateOfFrame(frame);
    if ((record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) &&
        !state.recovering && state.entered) {
        // Someone further out took the exception: this guard ends here.
        state.entered = false;
        leaveGuard(state);
    }
    return decide(state, *record, [&] {
        RtlUnwindEx(frame, velGuardRecover, record,
                    reinterpret_cast<PVOID>(std::uintptr_t(record->ExceptionCode)), context,
                    dispatch->HistoryTable);
    });
}

namespace {

void enterAndRun(GuardState* state, void* frame) {
    state->frame = frame;
    state->entered = enterGuard(*state, frame);
    runCall(state);
}

}  // namespace

std::uint32_t runGuarded(GuardedCall call, void* argument, UnwindNotice unwound, TakesCode takes) {
    GuardState state{call, argument, unwound, takes, 0, false, nullptr, nullptr, nullptr, false};
    state.code = velGuardedCall(enterAndRun, &state);
    if (state.entered) leaveGuard(state);
    return finish(state);
}

#else
#error "the fault guard knows i686 and x86_64 only"
#endif

}  // namespace vel
