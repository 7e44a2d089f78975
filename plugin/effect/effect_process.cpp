// EventProcess: the steps in their order, on the fast path or the reference.
#include "effect_process.h"

#include <algorithm>

#include "blur_coefficients.h"
#include "buffer_pixel_access.h"
#include "fast_blur.h"
#include "fast_pixel_steps.h"
#include "image_modes.h"
#include "reference_effect.h"
#include "worker_pool.h"

namespace vel::effect {
namespace {

int runReferenceOnBuffers(const EffectRun& run, ImageBuffers& buffers, EffectServices& services) {
    BufferPixelAccess pixels(run.format, run.tile, buffers);
    return runReferenceEffect(run, pixels, services);
}

// Every processor the process may use, up to 16: each thread takes lane
// buffers of a few megabytes for a large image.
int threadsFor(int processors) {
    constexpr int kMostThreads = 16;
    return std::clamp(processors, 1, kMostThreads);
}

}  // namespace

int processEffect(const EffectRun& run, ImageBuffers& buffers, EffectServices& services,
                  EffectPath path) {
    // A tile whose planes cannot hold the colour channels gains nothing from
    // the fast path; the reference handles it by the accessors' rules.
    if (path == EffectPath::reference || run.format.planes < run.format.colorChannels)
        return runReferenceOnBuffers(run, buffers, services);

    if (!effectHasWork(run, services)) return kEffectDone;
    const int M = sampleMaxForMode(run.format.imageMode);

    const int cc = run.format.colorChannels;
    const bool hasAlpha = run.format.planes > cc;
    const LaneChoice lanes = path == EffectPath::fastBaseline ? LaneChoice::baseline
                             : path == EffectPath::fastAvx2   ? LaneChoice::avx2
                                                              : LaneChoice::widest;
    FastBlurJob job{&run,
                    &buffers,
                    makeBlurCoefficients(run.settings.radius, run.previewMode, run.zoom),
                    M,
                    hasAlpha ? cc + 1 : run.format.planes,
                    lanes};

    const int threads = threadsFor(services.workerThreads());
    FastBlur blur(job, threads);
    // Without memory for its own buffers the fast path cannot run; the
    // reference needs none and nothing has been touched yet. It asks for
    // scratch image 1 itself.
    if (!blur.ready()) return runReferenceOnBuffers(run, buffers, services);
    // A run that has no scratch image 1 asks for it only when the blur reads
    // it: a whole image blurred all channels at once never does, and is
    // spared an image-sized block (a scripted run, before any dialog has
    // asked for one up front).
    if (!buffers.scratch && blur.readsScratch()) {
        buffers.scratch = services.requestScratchImage();
        if (!buffers.scratch) return kEffectDone;
    }
    WorkerPool pool(threads);

    // After a cancel in the final run the host restores its copy, so the
    // steps still to come are skipped; the preview goes on as the reference does.
    services.sleepMilliseconds(1);
    bool goOn = !hasAlpha || fastPremultiply(run, buffers, pool, services, lanes);
    goOn = goOn && (blur.run(services, pool) || run.previewMode);
    services.showProgressPicture("progress20.bmp");
    if (goOn && hasAlpha) goOn = fastDivideTransparency(run, buffers, pool, services, lanes);
    services.showProgressPicture("progress60.bmp");
    if (goOn) goOn = fastStyleAndOpacity(run, buffers, pool, services, lanes);
    if (!goOn) services.showProgressPicture("progress80.bmp");
    services.showProgressPicture("progress100.bmp");
    services.sleepMilliseconds(100);
    return kEffectDone;
}

}  // namespace vel::effect
