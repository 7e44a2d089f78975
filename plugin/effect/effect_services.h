// What the effect needs from the framework besides pixels: progress with its
// cancel answer, the processor yields, the progress pictures on control 43,
// the unsupported-mode message and scratch image 1 when a run has none.
#pragma once

#include "maker.h"

namespace vel::effect {

class EffectServices {
  public:
    virtual ~EffectServices() = default;

    // Progress of the run; nonzero asks the effect to stop (a cancel).
    virtual int reportProgress(int done, int total) = 0;
    // Suspends the thread so the dialog and the host stay responsive.
    virtual void sleepMilliseconds(int ms) = 0;
    // Shows one of the "progress*.bmp" pictures on control 43.
    virtual void showProgressPicture(const char* name) = 0;
    // Shows the unsupported-image message (task-modal, error icon).
    virtual void showUnsupportedMode(const char* caption, const char* text) = 0;
    // Provides scratch image 1 for a run that has none (a scripted first run
    // before the dialog ever requested it): zero-filled memory of
    // bufferWidth * bufferHeight * bufferPlanes + 3 samples, owned by the
    // framework until the request ends. Null when it cannot be had; the
    // framework then reports the failure.
    virtual void* requestScratchImage() = 0;
    // How many threads the run may use: the processors this process may run
    // on. Progress, cancel answers and every other call here stay on the
    // calling thread whatever the count.
    virtual int workerThreads() { return 1; }
};

inline constexpr char kUnsupportedModeCaption[] = "corvanthelmist Velutine 2";
inline constexpr char kUnsupportedModeText[] =
    "Velutine was unable to correctly identify the bitdepth\n"
    "of the image you are editing.  Velutine cannot continue\n"
    "to process this image.\n\n"
    "Please check the corvanthelmist website for a\n"
    "newer version of Velutine, or if you're using the latest\n"
    "version, please report this bug to corvanthelmist at:\n\n" VEL_MAKER_SUPPORT_EMAIL;

inline constexpr int kEffectDone = 1;  // the handler's answer to the framework

}  // namespace vel::effect
