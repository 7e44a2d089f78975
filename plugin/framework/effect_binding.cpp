// The thin adapter between FilterContext and the portable effect: builds the
// effect's view of the request, lends it the framework's services and turns
// its answers back into the run's result.
#include "effect_binding.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "context_setup.h"
#include "dialog_services.h"
#include "effect_handlers.h"
#include "effect_process.h"
#include "fault_guard.h"
#include "pixel_accessors.h"
#include "plugin_globals.h"
#include "process_request.h"
#include "run_services.h"
#include "worker_pool.h"

// The effect's own buffers (the fast blur's lines and plane) are taken with
// new[] (nothrow) and given back by destructors, which a fault that the
// event dispatcher catches skips. While EventProcess runs, such blocks are
// noted here, and releaseAfterFault frees whatever is still noted. Every
// form goes to malloc and free, as the library's own forms do, so blocks
// from either side may meet.
namespace {

constexpr int kNotedBlocks = 64;

struct NotedBlocks {
    SRWLOCK lock = SRWLOCK_INIT;
    bool noting = false;
    int count = 0;
    void* blocks[kNotedBlocks] = {};
};
NotedBlocks gNoted;

void note(void* block) {
    if (!block || !gNoted.noting) return;
    AcquireSRWLockExclusive(&gNoted.lock);
    if (gNoted.noting && gNoted.count < kNotedBlocks) gNoted.blocks[gNoted.count++] = block;
    ReleaseSRWLockExclusive(&gNoted.lock);
}

void forget(void* block) {
    if (!block || gNoted.count == 0) return;
    AcquireSRWLockExclusive(&gNoted.lock);
    for (int i = 0; i < gNoted.count; ++i) {
        if (gNoted.blocks[i] != block) continue;
        gNoted.blocks[i] = gNoted.blocks[--gNoted.count];
        break;
    }
    ReleaseSRWLockExclusive(&gNoted.lock);
}

void startNoting() {
    AcquireSRWLockExclusive(&gNoted.lock);
    gNoted.noting = true;
    gNoted.count = 0;
    ReleaseSRWLockExclusive(&gNoted.lock);
}

// Normal end: the blocks' owners freed them or still hold them.
void stopNoting() {
    AcquireSRWLockExclusive(&gNoted.lock);
    gNoted.noting = false;
    gNoted.count = 0;
    ReleaseSRWLockExclusive(&gNoted.lock);
}

void releaseNotedBlocks() {
    AcquireSRWLockExclusive(&gNoted.lock);
    for (int i = 0; i < gNoted.count; ++i) std::free(gNoted.blocks[i]);
    gNoted.noting = false;
    gNoted.count = 0;
    ReleaseSRWLockExclusive(&gNoted.lock);
}

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    void* block = std::malloc(size ? size : 1);
    note(block);
    return block;
}

void operator delete[](void* block) noexcept {
    forget(block);
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    forget(block);
    std::free(block);
}

namespace vel {

namespace {

namespace fx = vel::effect;


class FrameworkServices final : public fx::EffectServices {
  public:
    explicit FrameworkServices(FilterContext& context) : context_(context) {}

    int reportProgress(int done, int total) override {
        return vel::reportProgress(done, total > 0 ? total : 1);
    }
    void sleepMilliseconds(int ms) override { Sleep(DWORD(ms)); }
    // The processors the process may run on: a host (or psrun --threads)
    // that narrows its affinity gets fewer threads. The host's callbacks stay
    // on this thread, made between the workers' batches.
    int workerThreads() override {
        DWORD_PTR process = 0, system = 0;
        if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
        int count = 0;
        for (; process != 0; process &= process - 1) ++count;
        return count > 0 ? count : 1;
    }
    // Control 43 lives in the dialog; a run without it has nowhere to show them.
    void showProgressPicture(const char* name) override { vel::showProgressPicture(name); }
    void showUnsupportedMode(const char* caption, const char* text) override {
        messageBox(MB_OK | MB_ICONERROR | MB_TASKMODAL, caption, "%s", text);
    }
    // Remembered in the options, so that later runs are given it up front.
    void* requestScratchImage() override {
        void* scratch = provideFirstScratchImage(context_);
        if (!scratch) return nullptr;
        // Host buffers come as they are; the effect is promised zeros.
        std::memset(scratch, 0, std::size_t(scratchImageBytes(context_)));
        context_.handlerOptions[kFirstScratchOption] = 1;
        if (gParams) gParams->handlerOptions[kFirstScratchOption] = 1;
        return scratch;
    }

  private:
    FilterContext& context_;
};

fx::EffectRun describeRun(const FilterContext& c) {
    fx::EffectRun run;
    run.format = {c.imageMode, c.planes, c.colorChannels};
    run.tile = {c.bufferWidth, c.bufferHeight, c.bufferPlanes, c.xStart, c.xEnd, c.yStart, c.yEnd};
    run.previewMode = c.previewMode != 0;
    run.zoom = c.zoom > 0 ? c.zoom : 1;
    run.settings = fx::settingsFromControls(c.ctl);
    return run;
}

fx::ImageBuffers describeBuffers(const FilterContext& c) {
    fx::ImageBuffers buffers;
    buffers.source = {c.MyAdjustedInData, c.inRowBytes, c.inPixelStride};
    buffers.delivered = gSourceWindow;
    buffers.output = {c.outData, c.outRowBytes, c.outPixelStride};
    buffers.scratch = c.scratch[0].address;
    buffers.outputMax = outputSampleMax(c.imageMode, c.hostSig, sizeof(void*) == 4);
    return buffers;
}

// The effect's worker threads run their bands inside the same kind of guard
// as the host's thread, so a bad image pointer faults into the pool, not the host.
std::uint32_t guardForThePool(fx::GuardedBody body, void* argument) {
    return runGuarded(body, argument);
}

// Answers the effect's result; a fault the pool caught comes back in `fault`,
// with every worker stopped and the effect's frames closed.
int processOrCatch(FilterContext& c, std::uint32_t& fault) {
    try {
        const fx::EffectRun run = describeRun(c);
        fx::ImageBuffers buffers = describeBuffers(c);
        FrameworkServices services(c);
        startNoting();
        const int answer = fx::processEffect(run, buffers, services, fx::EffectPath::fast);
        stopNoting();
        return answer;
    } catch (const fx::CaughtFault& caught) {
        // Still noting: what the fault's frames held is freed with the report.
        fault = caught.code;
    } catch (const std::bad_alloc&) {
        stopNoting();
        errorBox("Not enough memory to soften the image.");
        setResult(kErrorAlreadyShown);
    } catch (...) {
        stopNoting();
        // Nothing the effect throws on purpose; still no exception may reach the host.
        errorBox("The image could not be softened.");
        setResult(kErrorAlreadyShown);
    }
    return 0;
}

int onProcess(FilterContext& c) {
    fx::setGuardedRunner(guardForThePool);
    std::uint32_t fault = 0;
    const int answer = processOrCatch(c, fault);
    // Raised again on this thread, outside any catch, so the event's guard
    // reports it exactly as a fault of this thread: one box, the same result.
    if (fault != 0) RaiseException(fault, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return answer;
}

// Workers first: they may still use the noted blocks.
void releaseAfterFault() {
    fx::abandonRunningPools();
    releaseNotedBlocks();
}

const EffectHandlers kHandlers{onEffectInit, onEffectControl, onEffectStart, onProcess, onEffectFinish,
                               applyEffectControlDefaults, releaseAfterFault};

}  // namespace

const EffectHandlers& softeningEffectHandlers() { return kHandlers; }

void applyEffectControlDefaults(ParameterBlock& block) {
    for (const fx::ControlDefault& d : fx::kControlDefaults) {
        block.controls[d.control].value = d.value;
        block.controls[d.control].initialValue = d.value;
        block.controls[d.control].defaultValue = d.value;
    }
}

}  // namespace vel
