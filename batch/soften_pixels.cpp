/*
 * Runs the effect on one picture held in memory. The run description and buffer views are filled
 * from a PixelLayout and passed, with a CommandServices, to processEffect on its fast path. The
 * services object records whether the run stopped, and softenPixels reports that result. The
 * remaining functions convert 16-bit samples in place between the file and protocol ranges, or
 * narrow them to 8 bits.
 */
#include "soften_pixels.h"

#include <memory>
#include <new>
#include <vector>

#include "effect_process.h"
#include "effect_services.h"
#include "image_buffers.h"
#include "image_modes.h"
#include "pi_filter.h"
#include "sample_rows.h"

namespace velutine {
namespace {

namespace fx = vel::effect;

// Progress and stopping from the caller; nothing to show, no waits (they
// only keep a dialog responsive), scratch image 1 only if the blur asks.
class CommandServices : public fx::EffectServices {
  public:
    CommandServices(const PixelLayout& layout, int threads, const SoftenProgress& progress)
        : layout_(layout), threads_(threads), progress_(progress) {}

    int reportProgress(int done, int total) override {
        // Once stopped, the callback is not called again. The int result is 1 for stopped. Without
        // a callback, the run never stops here.
        if (stopped_ || !progress_) return stopped_;
        // A total of zero reports 0.0 and avoids dividing by zero. A false answer from the caller
        // stops the run.
        stopped_ = !progress_(total > 0 ? double(done) / total : 0.0);
        return stopped_;
    }
    void sleepMilliseconds(int) override {}
    void showProgressPicture(const char*) override {}
    // An unsupported image mode ends the run, so softenPixels answers false.
    void showUnsupportedMode(const char*, const char*) override { stopped_ = true; }
    void* requestScratchImage() override {
        // The buffer holds samples() + 3 zeroed samples, two bytes each at 16 bits. For example,
        // 100 x 100 x 4 at 16 bits gives (40000 + 3) * 2 = 80006 bytes. Each call replaces and
        // frees the previous buffer. If allocation fails, the result is null and the run is marked
        // stopped.
        const std::size_t bytes = (layout_.samples() + 3) * (layout_.sixteen ? 2 : 1);
        scratch_.reset(new (std::nothrow) unsigned char[bytes]());
        if (!scratch_) stopped_ = true;
        return scratch_.get();
    }
    int workerThreads() override { return threads_; }
    bool stopped() const { return stopped_; }

  private:
    // Both references must outlive the services object; in softenPixels all three live in the same
    // call.
    const PixelLayout& layout_;
    int threads_;
    const SoftenProgress& progress_;
    bool stopped_ = false;
    std::unique_ptr<unsigned char[]> scratch_;
};

int imageModeOf(const PixelLayout& layout) {
    // The picture is gray when one colour band remains after alpha: 2 bands with alpha are gray,
    // and 4 bands with alpha are RGB.
    const bool gray = layout.bands - (layout.alpha ? 1 : 0) == 1;
    if (gray) return layout.sixteen ? ps::plugInModeGray16 : ps::plugInModeGrayScale;
    return layout.sixteen ? ps::plugInModeRGB48 : ps::plugInModeRGBColor;
}

}  // namespace

bool softenPixels(const PixelLayout& layout, const void* source, void* output,
                  const fx::EffectSettings& settings, int threads, const SoftenProgress& progress) {
    fx::EffectRun run;
    run.format.imageMode = imageModeOf(layout);
    run.format.planes = layout.bands;
    run.format.colorChannels = layout.bands - (layout.alpha ? 1 : 0);
    // One tile covers the whole picture, x from 0 to width and y from 0 to height.
    run.tile = {layout.width, layout.height, layout.bands, 0, layout.width, 0, layout.height};
    run.settings = settings;

    // Rows are packed without padding. For example, 3000 pixels of 4 bands at 16 bits take 24000
    // bytes.
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(layout.width) * layout.bands * (layout.sixteen ? 2 : 1);
    fx::ImageBuffers buffers;
    buffers.source = {const_cast<void*>(source), rowBytes, layout.bands};
    buffers.output = {output, rowBytes, layout.bands};
    buffers.outputMax = layout.sixteen ? fx::kSampleMax16 : fx::kSampleMax8;

    CommandServices services(layout, threads, progress);
    fx::processEffect(run, buffers, services, fx::EffectPath::fast);
    // False covers a stop from the callback, an unsupported mode and a failed scratch allocation.
    return !services.stopped();
}

void samplesToProtocol(std::uint16_t* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) samples[i] = psrun::toProtocol16(samples[i]);
}

void samplesToFile(std::uint16_t* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) samples[i] = psrun::toFile16(samples[i]);
}

void narrowToEightBits(void* samples, std::size_t count) {
    const auto* wide = static_cast<const std::uint16_t*>(samples);
    // Narrowing computes (w + 128) / 257, rounding to the nearest 8-bit value: 65535 gives 255,
    // and 32896 gives 128.
    auto* narrow = static_cast<std::uint8_t*>(samples);
    // Each byte lands at or before the sample it comes from, which is read first.
    for (std::size_t i = 0; i < count; ++i) narrow[i] = static_cast<std::uint8_t>((wide[i] + 128u) / 257u);
}

}  // namespace velutine
