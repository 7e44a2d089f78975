// The thin adapter between FilterContext and the portable effect: builds the
// effect's view of the request, lends it the framework's services and turns
// its answers back into the run's result.
#include "effect_binding.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "context_setup.h"
#include "dialog_services.h"
#include "effect_handlers.h"
#include "effect_process.h"
#include "pixel_accessors.h"
#include "plugin_globals.h"
#include "process_request.h"
#include "run_services.h"

namespace vel {

namespace {

namespace fx = vel::effect;

constexpr int kFirstScratchOption = 3;

class FrameworkServices final : public fx::EffectServices {
  public:
    explicit FrameworkServices(FilterContext& context) : context_(context) {}

    int reportProgress(int done, int total) override {
        return vel::reportProgress(done, total > 0 ? total : 1);
    }
    void sleepMilliseconds(int ms) override { Sleep(DWORD(ms)); }
    // Control 43 lives in the dialog; a run without it has nowhere to show them.
    void showProgressPicture(const char* name) override { vel::showProgressPicture(name); }
    void showUnsupportedMode(const char* caption, const char* text) override {
        messageBox(MB_OK | MB_ICONERROR | MB_TASKMODAL, caption, "%s", text);
    }
    // Remembered in the options, so that later runs are given it up front.
    void* requestScratchImage() override {
        void* scratch = provideFirstScratchImage(context_);
        if (!scratch) return nullptr;
        std::memset(scratch, 0, scratchBytes());
        context_.handlerOptions[kFirstScratchOption] = 1;
        if (gParams) gParams->handlerOptions[kFirstScratchOption] = 1;
        return scratch;
    }

  private:
    // Host buffers come as they are; the effect is promised zeros.
    std::size_t scratchBytes() const {
        const FilterContext& c = context_;
        const std::size_t wide = isSixteenBitMode(c.imageMode) ? 2 : 1;
        return (std::size_t(c.bufferWidth) * c.bufferHeight * c.bufferPlanes + 3) * wide;
    }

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
    buffers.output = {c.outData, c.outRowBytes, c.outPixelStride};
    buffers.scratch = c.scratch[0].address;
    buffers.outputMax = outputSampleMax(c.imageMode, c.hostSig, sizeof(void*) == 4);
    return buffers;
}

int onProcess(FilterContext& c) {
    try {
        const fx::EffectRun run = describeRun(c);
        fx::ImageBuffers buffers = describeBuffers(c);
        FrameworkServices services(c);
        return fx::processEffect(run, buffers, services, fx::EffectPath::fast);
    } catch (const std::bad_alloc&) {
        errorBox("Not enough memory to soften the image.");
        setResult(ps::memFullErr);
    } catch (...) {
        // Nothing the effect throws on purpose; still no exception may reach the host.
        errorBox("The image could not be softened.");
        setResult(ps::paramErr);
    }
    return 0;
}

const EffectHandlers kHandlers{onEffectInit, onEffectControl, onEffectStart, onProcess, onEffectFinish,
                               applyEffectControlDefaults};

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
