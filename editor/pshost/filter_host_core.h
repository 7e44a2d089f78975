// The host side of the filter protocol, free of platform calls: the filter
// record, the callback suites bound to their host object, advanceState's
// buffer work and the order of the selector calls. The Windows filter host
// adds module loading, global memory, drawing and the floating-point state;
// the native tests drive the same code with plug-ins linked in.
#pragma once

#include "bitmap32.h"
#include "host_image.h"
#include "host_memory.h"
#include "photoshop_error.h"
#include "pi_filter.h"
#include "pixel_exchange.h"
#include "plugin_info.h"
#include "script_values.h"

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace pshost {

struct HostEvents {
    std::function<void()> onAdvanceState;
    std::function<void(ps::int32 done, ps::int32 total)> onProgress;
    std::function<void(bool& abort)> onTestAbort;
    std::function<void(ps::ColorServicesInfo& info)> onColorServices;
    // displayPixels: draw `pixels` unscaled at (column, row) on the device context.
    std::function<void(const Bitmap32& pixels, ps::int32 column, ps::int32 row, void* context)> drawPixels;
    // With displayOutput: a tile of output has reached the target.
    std::function<void(const ps::Rect16& written)> onOutputWritten;
    // After every call into the plug-in: the platform puts back the
    // floating-point state the host runs under.
    std::function<void()> afterPluginCall;
};

// What one run works on and how the image is described to the plug-in.
struct RunTarget {
    ImageView target;  // the document's pixels, changed by the run
    ImageView backup;  // the same pixels from before the run, same layout
    const MaskView* mask = nullptr;
    ps::int16 imageMode = ps::plugInModeRGBColor;
    ps::int32 depth = 8;
    bool transparency = false;  // the last plane is a transparency plane
    ps::int16 filterCase = ps::filterCaseFlatImageWithSelection;
    std::uint32_t foreColor = 0;  // 0x00BBGGRR
    std::uint32_t backColor = 0;
};

class FilterHostCore {
public:
    explicit FilterHostCore(HostMemory& memory);
    ~FilterHostCore();
    FilterHostCore(const FilterHostCore&) = delete;
    FilterHostCore& operator=(const FilterHostCore&) = delete;

    // The entry procedure and the entry describing it; null entry: no module.
    void setPlugin(ps::PluginMainProc entry, const TPSPluginInfo* info);

    // Runs the filter on run.target. True when it completed, false when it
    // was cancelled (the target then holds its pixels from before). Raises
    // EPhotoshopError for an error result, after restoring the target too.
    bool execute(const RunTarget& run);
    void showAbout();

    HostEvents events;
    bool executeLastFilter = false;
    bool displayOutput = false;
    ps::PlatformData platformData{};
    // Scripting: when set, the values go to the plug-in with `playInfo`, and
    // recordedValues receives what it writes at finish.
    std::optional<ScriptValues> scriptValues;
    ps::int16 playInfo = ps::plugInDialogDisplay;
    ScriptValues recordedValues;

    const ps::FilterRecord& record() const { return record_; }
    ps::FilterRecord& record() { return record_; }
    std::intptr_t dataWord() const { return dataWord_; }
    ps::Handle savedParameters() const { return savedParameters_; }
    const PixelExchange& exchange() const { return exchange_; }
    HostMemory& memory() { return memory_; }
    // Time the last run spent in the host's own buffer work (fill, write-back).
    double hostBufferSeconds() const { return std::chrono::duration<double>(bufferTime_).count(); }
    // Fills the record for `run` as a run would (tests look at it).
    void buildRecord(const RunTarget& run);

    // --- the callbacks, reached through this object's bound procedures -----
    ps::Boolean testAbort();
    void progress(ps::int32 done, ps::int32 total);
    ps::OSErr advanceState();
    ps::OSErr displayPixels(const ps::PSPixelMap* source, const ps::VRect* rect, ps::int32 row, ps::int32 column,
                            void* context);
    ps::OSErr colorServices(ps::ColorServicesInfo* info);
    ps::OSErr allocateBuffer(ps::int32 size, ps::BufferID* id);
    ps::Ptr lockBuffer(ps::BufferID id);
    void unlockBuffer(ps::BufferID id);
    void freeBuffer(ps::BufferID id);
    ps::int32 bufferSpace();
    ps::Handle newHandle(ps::int32 size);
    void disposeHandle(ps::Handle h);
    ps::int32 handleSize(ps::Handle h);
    ps::OSErr setHandleSize(ps::Handle h, ps::int32 size);
    ps::Ptr lockHandle(ps::Handle h);
    void unlockHandle(ps::Handle h);
    ps::PIReadDescriptor openReadDescriptor(ps::PIDescriptorHandle descriptor);
    ps::OSErr closeReadDescriptor(ps::PIReadDescriptor token);
    ps::Boolean getKey(ps::PIReadDescriptor token, ps::DescriptorKeyID* key, ps::DescType* type, ps::int32* flags);
    ps::OSErr getInteger(ps::PIReadDescriptor token, ps::int32* value);
    ps::PIWriteDescriptor openWriteDescriptor();
    ps::OSErr putInteger(ps::PIWriteDescriptor token, ps::DescriptorKeyID key, ps::int32 value);
    ps::OSErr closeWriteDescriptor(ps::PIWriteDescriptor token, ps::PIDescriptorHandle* descriptor);

private:
    ps::OSErr callSelector(ps::int16 selector, void* record);
    ps::OSErr bufferWork();
    bool runSelectors();
    bool cancelRun();
    // Reacts to a result: true to go on, false to cancel; raises for errors.
    bool check(ps::OSErr result);
    void raise(ps::OSErr result);
    void rethrowCallbackFailure();
    void restoreBackup();
    void disposeScripting();
    void freeBlock(ps::Handle& block);

    HostMemory& memory_;
    int slot_ = -1;
    ps::PluginMainProc entry_ = nullptr;
    const TPSPluginInfo* info_ = nullptr;
    ps::FilterRecord record_{};
    ps::AboutRecord about_{};
    ps::BufferProcs bufferProcs_{};
    ps::HandleProcs handleProcs_{};
    ps::ReadDescriptorProcs readProcs_{};
    ps::WriteDescriptorProcs writeProcs_{};
    ps::PIDescriptorParameters descriptorParameters_{};
    std::uint8_t errorString_[256]{};
    std::intptr_t dataWord_ = 0;
    ps::Handle savedParameters_ = nullptr;
    bool abort_ = false;
    std::exception_ptr callbackFailure_;
    const RunTarget* run_ = nullptr;
    PixelExchange exchange_;
    std::chrono::steady_clock::duration bufferTime_{};
};

// The pixel map region of displayPixels as a bitmap: three bytes per source
// pixel (red, green, blue), alpha 0.
Bitmap32 pixelMapToBitmap(const ps::PSPixelMap& source, const ps::VRect& rect);

}  // namespace pshost
