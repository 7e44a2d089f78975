// The reference EventProcess: premultiply, blur, divide, style, opacity.
#include "reference_effect.h"

#include <cstdint>

#include "blur_coefficients.h"
#include "image_modes.h"
#include "style_blend.h"

namespace vel::effect {
namespace {

// One line of the blur from a (inclusive) to b (exclusive), reading S and
// keeping intermediate results in T; checkLine runs between the causal pass
// and the tail and a nonzero answer abandons the rest of the line.
// Answers checkLine's nonzero answer when it stopped the line, else 0.
template <typename ReadS, typename WriteS, typename ReadT, typename WriteT, typename CheckLine>
int blurLine(const BlurCoefficients& k, int a, int b, ReadS readS, WriteS writeS, ReadT readT,
             WriteT writeT, CheckLine checkLine) {
    // L is the warm-up length: for a = 0, b = 10 and L = 3 the filter is seeded with sample 3,
    // then steps over samples 3, 2 and 1 before the forward pass, so position 0 starts with
    // history from mirrored neighbours rather than from a cold state.
    const int L = k.warmUp;
    FilterState f;
    // Causal warm-up over the line's first L samples in reverse.
    f.reset(readS(a + L));
    for (int p = a + L; p >= a + 1; --p) f.step(k, readS(p));
    for (int n = a; n < b; ++n) writeT(n, truncateSample(f.step(k, readS(n))));
    if (int stop = checkLine()) return stop;
    // The causal filter continues backward past the line's end; its values go
    // into S at the positions it consumed.
    for (int j = 0; j < k.tailLength; ++j) {
        // Q runs b - 1, b - 2, … for tailLength samples. Each S sample is read before it is
        // overwritten, so the filter sees the line mirrored at its end, and the source line is no
        // longer intact afterwards.
        int Q = b - 1 - j;
        writeS(Q, truncateSample(f.step(k, readS(Q))));
    }
    // Anticausal warm-up reads the tail back, farthest first.
    for (int m = b - 1 - L; m <= b - 2; ++m) f.step(k, readS(m));
    // f keeps its state from the tail warm-up. The backward pass filters the causal result held in
    // T and overwrites it in place; each position is read before it is written.
    for (int n = b - 1; n >= a; --n) writeT(n, truncateSample(f.step(k, readT(n))));
    return 0;
}

// Runs the steps on one tile through PixelAccess; cc_ is both the colour channel count and the
// index of the transparency plane.
class ReferenceRun {
  public:
    ReferenceRun(const EffectRun& run, PixelAccess& px, EffectServices& svc, int sampleMax)
        : run_(run),
          tile_(run.tile),
          px_(px),
          svc_(svc),
          M_(sampleMax),
          cc_(run.format.colorChannels),
          hasAlpha_(run.format.planes > run.format.colorChannels) {}

    // Integer premultiplication, truncating: with M = 255, v = 200 and A = 128, 25600 / 255 gives
    // 100.
    void premultiply() {
        for (int y = tile_.yStart; y < tile_.yEnd; ++y) {
            rowProgress(y, 0);
            for (int x = tile_.xStart; x < tile_.xEnd; ++x) {
                std::uint32_t A = static_cast<std::uint32_t>(px_.readOutput(x, y, cc_));
                for (int c = 0; c < cc_; ++c) {
                    std::uint32_t v = static_cast<std::uint32_t>(px_.readOutput(x, y, c));
                    px_.writeOutput(x, y, c, static_cast<int>(v * A / M_));
                }
            }
        }
    }

    void blur() {
        const BlurCoefficients k =
            makeBlurCoefficients(run_.settings.radius, run_.previewMode, run_.zoom);
        // Without transparency every plane is blurred, extra planes included; the later steps only
        // touch cc_ channels in that case.
        const int channels = hasAlpha_ ? cc_ + 1 : run_.format.planes;
        // Progress runs on its own scale here. With 4 channels, P = 800 and the channels report
        // 125..200, 225..300, 325..400 and 425..500.
        const int P = 200 * channels;
        int N = 150;
        for (int c = 0; c < channels; ++c, N += 100) {
            svc_.sleepMilliseconds(1);
            for (int y = tile_.yStart; y < tile_.yEnd; ++y) {
                // The row pass leaves its result in scratch, because the scratch plane is T. The
                // column pass swaps the roles, so the blurred channel ends up back in the output
                // plane.
                int stop = blurLine(
                    k, tile_.xStart, tile_.xEnd, [&](int p) { return px_.readOutput(p, y, c); },
                    [&](int p, int v) { px_.writeOutput(p, y, c, v); },
                    [&](int p) { return px_.readScratch(p, y, c); },
                    [&](int p, int v) { px_.writeScratch(p, y, c, v); },
                    [&] { return svc_.reportProgress(N - 25, P); });
                if (stop) break;
            }
            // Once a pass ends, its channel is asked again. A nonzero answer ends the whole blur,
            // but the caller still runs the steps that follow.
            if (svc_.reportProgress(N, P)) return;
            svc_.sleepMilliseconds(1);
            for (int x = tile_.xStart; x < tile_.xEnd; ++x) {
                int stop = blurLine(
                    k, tile_.yStart, tile_.yEnd, [&](int p) { return px_.readScratch(x, p, c); },
                    [&](int p, int v) { px_.writeScratch(x, p, c, v); },
                    [&](int p) { return px_.readOutput(x, p, c); },
                    [&](int p, int v) { px_.writeOutput(x, p, c, v); },
                    [&] { return svc_.reportProgress(N + 25, P); });
                if (stop) break;
            }
            if (svc_.reportProgress(N + 50, P)) return;
        }
    }

    // Undoes premultiply. The blurred transparency is read from the output plane, and 0 is treated
    // as 1 so the division is defined. With M = 255, v = 100 and A = 128 the result is 25500 /
    // 128, which gives 199.
    void divideTransparency() {
        svc_.sleepMilliseconds(1);
        for (int y = tile_.yStart; y < tile_.yEnd; ++y) {
            rowProgress(y, 3);
            for (int x = tile_.xStart; x < tile_.xEnd; ++x) {
                std::uint32_t A = static_cast<std::uint32_t>(px_.readOutput(x, y, cc_));
                if (A == 0) A = 1;
                for (int c = 0; c < cc_; ++c) {
                    std::uint32_t v = static_cast<std::uint32_t>(px_.readOutput(x, y, c));
                    px_.writeOutput(x, y, c, static_cast<int>(v * M_ / A));
                }
            }
        }
    }

    void applyStyle() {
        svc_.sleepMilliseconds(1);
        const bool lab = isLabMode(run_.format.imageMode);
        const int channels = hasAlpha_ ? cc_ + 1 : cc_;
        for (int y = tile_.yStart; y < tile_.yEnd; ++y) {
            rowProgress(y, 4);
            for (int x = tile_.xStart; x < tile_.xEnd; ++x) {
                for (int c = 0; c < channels; ++c) {
                    std::int64_t S = px_.readSource(x, y, c);
                    std::int64_t O = px_.readOutput(x, y, c);
                    std::int64_t A = hasAlpha_ ? px_.readOutput(x, y, cc_) : 0;
                    std::int64_t Sa = hasAlpha_ ? px_.readSource(x, y, cc_) : 0;
                    // The transparency channel counts as Lab-chromatic too, since only channel 0
                    // is excluded.
                    ChannelRole role{hasAlpha_, hasAlpha_ && c == cc_, lab && c != 0};
                    std::int64_t v =
                        styledSample<std::int64_t>(run_.settings.style, role, S, O, A, Sa, M_);
                    px_.writeOutput(x, y, c, static_cast<int>(v));
                }
            }
        }
    }

    // With opacity 50 and luminosity off, S = 100 and O = 200 give (5000 + 10000) / 100 = 150.
    void mixByOpacity() {
        const int channels = hasAlpha_ ? cc_ + 1 : cc_;
        for (int y = tile_.yStart; y < tile_.yEnd; ++y) {
            rowProgress(y, 5);
            for (int x = tile_.xStart; x < tile_.xEnd; ++x) {
                for (int c = 0; c < channels; ++c) {
                    std::int64_t S = px_.readSource(x, y, c);
                    std::int64_t O = px_.readOutput(x, y, c);
                    std::int64_t v = mixedByOpacity<std::int64_t>(
                        S, O, run_.settings.opacity, run_.settings.luminosity != 0, M_);
                    px_.writeOutput(x, y, c, static_cast<int>(v));
                }
            }
        }
    }

    bool hasAlpha() const { return hasAlpha_; }

  private:
    // Row progress of the per-pixel steps: the tile's share in the preview,
    // the run's sixths otherwise. Their answers do not stop these steps.
    void rowProgress(int y, int sixth) {
        // Outside the preview, with bufferHeight 100, row 40 of the division step (sixth 3)
        // reports 340 of 600.
        if (run_.previewMode)
            svc_.reportProgress(y - tile_.yStart, tile_.yEnd - tile_.yStart);
        else
            svc_.reportProgress(y + sixth * tile_.bufferHeight, 6 * tile_.bufferHeight);
    }

    const EffectRun& run_;
    // This refers into run_, so the EffectRun must outlive the object.
    const TileGeometry& tile_;
    PixelAccess& px_;
    EffectServices& svc_;
    const std::uint32_t M_;
    const int cc_;
    const bool hasAlpha_;
};

}  // namespace

// The unsupported-mode message comes before anything else. The first progress picture is shown
// even when the later checks leave the tile untouched.
bool effectHasWork(const EffectRun& run, EffectServices& services) {
    if (sampleMaxForMode(run.format.imageMode) == 0) {
        services.showUnsupportedMode(kUnsupportedModeCaption, kUnsupportedModeText);
        return false;
    }
    services.showProgressPicture("progress02.bmp");
    if (!tileIsUsable(run)) return false;
    if (run.settings.opacity == 0) return false;
    // In preview mode, a preview setting of 0 means nothing is drawn.
    if (run.previewMode && run.settings.preview == 0) return false;
    return true;
}

int runReferenceEffect(const EffectRun& run, PixelAccess& pixels, EffectServices& services) {
    // Runs that have nothing to do still answer kEffectDone.
    if (!effectHasWork(run, services)) return kEffectDone;
    const int M = sampleMaxForMode(run.format.imageMode);
    // A scratch plane is requested only when none is attached yet; the blur needs it as its
    // intermediate plane.
    if (!pixels.hasScratch()) {
        void* memory = services.requestScratchImage();
        if (!memory) return kEffectDone;  // image untouched; the framework reported it
        pixels.attachScratch(memory);
    }

    ReferenceRun r(run, pixels, services, M);
    services.sleepMilliseconds(1);
    // Premultiply and divideTransparency run as a pair, both only with transparency.
    if (r.hasAlpha()) r.premultiply();
    r.blur();
    services.showProgressPicture("progress20.bmp");
    if (r.hasAlpha()) r.divideTransparency();
    services.showProgressPicture("progress60.bmp");
    r.applyStyle();
    services.showProgressPicture("progress80.bmp");
    r.mixByOpacity();
    services.showProgressPicture("progress100.bmp");
    services.sleepMilliseconds(100);
    return kEffectDone;
}

}  // namespace vel::effect
