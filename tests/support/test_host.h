// A filter host for tests: loads a built filter module with LoadLibrary and
// calls its ENTRYPOINT the way a host does, with a filter record for a small
// 8-bit RGB image, the buffer, handle and descriptor suites, and hooks that
// let a test act inside the host's callbacks. Its advanceState records every
// request and delivers real input, output and mask data as a host would,
// storing each output back into the image at the next call. Reduced
// requests (a preview's) are delivered sampled and their output is kept
// apart from the image, as hosts keep a preview's proxy apart.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fake_descriptors.h"
#include "parameter_block.h"
#include "pi_filter.h"
#include "plugin_globals.h"

namespace vel::test {

class TestHost {
public:
    // Loads `modulePath`; check loaded() before calling.
    explicit TestHost(const std::string& modulePath);
    // Or calls `entry` directly (a test that links the framework itself).
    explicit TestHost(ps::PluginMainProc entry);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    bool loaded() const { return entry_ != nullptr; }

    // One call with the filter record; `preset` is written to the result
    // word first, as a host that expects success would.
    ps::int16 call(ps::int16 selector, ps::int16 preset = 0);

    // While a Start runs, a helper presses OK in the filter dialog as soon as
    // it shows (a user who accepts the settings). Tests that drive the
    // dialog themselves switch this off.
    bool acceptFilterDialog = true;
    // The About selector with an about record naming `parent`.
    ps::int16 callAbout(HWND parent = nullptr);

    ps::FilterRecord& record() { return record_; }
    FakeDescriptors& descriptors() { return descriptors_; }
    std::intptr_t& data() { return data_; }

    // The plug-in's records as the host holds them (null until made).
    PluginGlobals* globals() const;
    ParameterBlock* parameterBlock() const;

    // Sets the image mode, plane count and the colours the host reports.
    void describeImage(ps::int16 mode, ps::int16 planes);

    // Resizes the image (filter rectangle = whole image) and refills it with
    // imageSample's pattern; sample width follows the current mode.
    void resizeImage(int width, int height);
    // Makes the image `width` x `height` 8-bit RGB pixels (rows without
    // padding), for tests on a real photo.
    void loadImage(int width, int height, const std::vector<std::uint8_t>& rgb);
    // The pattern a fresh image holds, and the image as it is now.
    static int imageSample(int x, int y, int z);
    int sampleAt(int x, int y, int z) const;
    // The image's samples as they are now (1 or 2 bytes each by mode).
    const std::vector<std::uint8_t>& image() const { return image_; }
    // A host's undo: the image as it was before the last Start, from the
    // host's own copy. The module, its data word and the parameters handle
    // stay as they are, as in a host's session.
    void undo() {
        if (!beforeStart_.empty()) image_ = beforeStart_;
    }
    // Runs inside the host's displayPixels before it draws.
    std::function<void()> onDisplay;
    // A selection: mask byte of (x, y), delivered when haveMask is set.
    std::vector<std::uint8_t>& mask() { return mask_; }

    // What the module asked for in one advanceState call.
    struct Request {
        ps::Rect16 inRect, outRect, maskRect;
        ps::int16 inLoPlane, inHiPlane, outLoPlane, outHiPlane;
        ps::int16 inputPadding, outputPadding, maskPadding;
        ps::Fixed inputRate;
    };
    const std::vector<Request>& requests() const { return requests_; }

    // What the module asked the host to show through displayPixels.
    struct Display {
        ps::VRect bounds, source;
        ps::int32 imageMode, rowBytes, colBytes;
        ps::int32 row, column;  // destination
        bool masked;
        std::vector<std::uint8_t> firstRow;  // the first row of the shown pixels
        std::uint64_t pixelHash;             // of every shown pixel (first three planes)
    };
    std::vector<Display> displays() const;
    void clearDisplays();

    // Runs inside the host's abort check, which the plug-in calls.
    std::function<void()> onAbortCheck;
    // Runs inside the host's progress callback.
    std::function<void(ps::int32 done, ps::int32 total)> onProgress;
    bool abortAnswer = false;
    // From this advanceState call on (1-based) the abort check answers
    // cancel; 0 never.
    int cancelFromRequest = 0;
    int advanceStateCalls = 0;
    // What advanceState answers (after delivering), as a host that ran out
    // of memory or failed to read the image would.
    ps::OSErr advanceStateAnswer = 0;
    // Runs after each delivery, as a host that hands out other pointers would.
    std::function<void(ps::FilterRecord&)> onAdvanceState;
    // The next this many buffer allocations fail.
    int failAllocations = 0;
    int buffersAllocated = 0;
    int buffersFreed = 0;
    // The next buffer allocated gets id 0, as some hosts number their buffers.
    bool nextBufferIdZero = false;

private:
    void* idZeroBuffer_ = nullptr;  // the memory behind id 0 while it is out
    void fillRecord();
    std::size_t sampleIndex(int x, int y, int z) const;
    void storeOutput();
    void deliver();
    static ps::Boolean abortProc();
    static void progressProc(ps::int32, ps::int32);
    static ps::OSErr advanceStateProc();
    static ps::OSErr displayPixelsProc(const ps::PSPixelMap*, const ps::VRect*, ps::int32,
                                       ps::int32, void*);
    static ps::OSErr allocateBuffer(ps::int32 size, ps::BufferID* id);
    static ps::Ptr lockBuffer(ps::BufferID id, ps::Boolean);
    static void unlockBuffer(ps::BufferID);
    static void freeBuffer(ps::BufferID id);
    static ps::int32 bufferSpace();

    HMODULE module_ = nullptr;
    ps::PluginMainProc entry_ = nullptr;
    ps::FilterRecord record_{};
    ps::PlatformData platform_{};
    ps::BufferProcs bufferProcs_{};
    ps::HandleProcs handleProcs_{};
    FakeDescriptors descriptors_;
    // Samples of 1 or 2 bytes by mode, interleaved, rows without padding.
    // Input always comes from the unfiltered source, as hosts deliver it.
    std::vector<std::uint8_t> image_, source_, beforeStart_;
    std::vector<std::uint8_t> mask_;
    int width_ = 0, height_ = 0, sampleBytes_ = 1;
    // What the last call delivered, padded at the end of every row so that
    // a module that ignores the row bytes is caught.
    std::vector<std::uint8_t> in_, out_, maskOut_;
    ps::Rect16 deliveredOut_{};
    int deliveredRate_ = 1;
    std::vector<Request> requests_;
    std::vector<Display> displays_;
    std::intptr_t data_ = 0;
};

}  // namespace vel::test
