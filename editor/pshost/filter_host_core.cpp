/*
 * Runs a filter plug-in on the editor's bitmap through the plug-in protocol. execute builds a
 * filter record and then calls the plug-in's selectors in order: parameters (unless the last
 * filter is repeated), prepare, start, continue while any rectangle is requested, then finish.
 * Between these calls bufferWork hands out input, output and mask tiles. The plug-in calls back
 * through per-slot static functions that reach this object, and the buffer, handle and descriptor
 * callbacks map onto HostMemory. An exception thrown by an editor event inside a callback is
 * stored and rethrown once the plug-in call returns. On an error or cancel the target is copied
 * back from the backup.
 */
#include "filter_host_core.h"

#include <array>
#include <chrono>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace pshost {
namespace {

// The protocol's callbacks carry no context, so each live host takes one of
// these slots and hands out the procedures compiled for that slot: plain C
// functions that reach their own object, no generated code.
constexpr int kSlots = 16;
// Live hosts by slot. The constructor takes the first empty slot and the destructor clears it.
// Bound<N>::host dereferences its entry without a check.
FilterHostCore* gHosts[kSlots] = {};

// One full set of callback pointers, in the order Bound::procs lists them in its initializer.
struct BoundProcs {
    ps::TestAbortProc testAbort;
    ps::ProgressProc progress;
    ps::AdvanceStateProc advanceState;
    ps::DisplayPixelsProc displayPixels;
    ps::ColorServicesProc colorServices;
    ps::AllocateBufferProc allocateBuffer;
    ps::LockBufferProc lockBuffer;
    ps::UnlockBufferProc unlockBuffer;
    ps::FreeBufferProc freeBuffer;
    ps::BufferSpaceProc bufferSpace;
    ps::NewPIHandleProc newHandle;
    ps::DisposePIHandleProc disposeHandle;
    ps::GetPIHandleSizeProc handleSize;
    ps::SetPIHandleSizeProc setHandleSize;
    ps::LockPIHandleProc lockHandle;
    ps::UnlockPIHandleProc unlockHandle;
    ps::RecoverSpaceProc recoverSpace;
    ps::OpenReadDescriptorProc openRead;
    ps::CloseReadDescriptorProc closeRead;
    ps::GetKeyProc getKey;
    ps::GetIntegerProc getInteger;
    ps::OpenWriteDescriptorProc openWrite;
    ps::PutIntegerProc putInteger;
    ps::CloseWriteDescriptorProc closeWrite;
};

// Each instantiation has its own static functions, so slot N's pointers always lead to gHosts[N].
// The lock procedures drop their Boolean argument, and recoverSpace does nothing.
template <int N>
struct Bound {
    static FilterHostCore& host() { return *gHosts[N]; }
    static ps::Boolean testAbort() { return host().testAbort(); }
    static void progress(ps::int32 done, ps::int32 total) { host().progress(done, total); }
    static ps::OSErr advanceState() { return host().advanceState(); }
    static ps::OSErr displayPixels(const ps::PSPixelMap* s, const ps::VRect* r, ps::int32 row, ps::int32 col, void* c) {
        return host().displayPixels(s, r, row, col, c);
    }
    static ps::OSErr colorServices(ps::ColorServicesInfo* info) { return host().colorServices(info); }
    static ps::OSErr allocateBuffer(ps::int32 size, ps::BufferID* id) { return host().allocateBuffer(size, id); }
    static ps::Ptr lockBuffer(ps::BufferID id, ps::Boolean) { return host().lockBuffer(id); }
    static void unlockBuffer(ps::BufferID id) { host().unlockBuffer(id); }
    static void freeBuffer(ps::BufferID id) { host().freeBuffer(id); }
    static ps::int32 bufferSpace() { return host().bufferSpace(); }
    static ps::Handle newHandle(ps::int32 size) { return host().newHandle(size); }
    static void disposeHandle(ps::Handle h) { host().disposeHandle(h); }
    static ps::int32 handleSize(ps::Handle h) { return host().handleSize(h); }
    static ps::OSErr setHandleSize(ps::Handle h, ps::int32 size) { return host().setHandleSize(h, size); }
    static ps::Ptr lockHandle(ps::Handle h, ps::Boolean) { return host().lockHandle(h); }
    static void unlockHandle(ps::Handle h) { host().unlockHandle(h); }
    static void recoverSpace(ps::int32) {}
    static ps::PIReadDescriptor openRead(ps::PIDescriptorHandle d, ps::DescriptorKeyIDArray) {
        return host().openReadDescriptor(d);
    }
    static ps::OSErr closeRead(ps::PIReadDescriptor t) { return host().closeReadDescriptor(t); }
    static ps::Boolean getKey(ps::PIReadDescriptor t, ps::DescriptorKeyID* k, ps::DescType* ty, ps::int32* f) {
        return host().getKey(t, k, ty, f);
    }
    static ps::OSErr getInteger(ps::PIReadDescriptor t, ps::int32* v) { return host().getInteger(t, v); }
    static ps::PIWriteDescriptor openWrite() { return host().openWriteDescriptor(); }
    static ps::OSErr putInteger(ps::PIWriteDescriptor t, ps::DescriptorKeyID k, ps::int32 v) {
        return host().putInteger(t, k, v);
    }
    static ps::OSErr closeWrite(ps::PIWriteDescriptor t, ps::PIDescriptorHandle* d) {
        return host().closeWriteDescriptor(t, d);
    }
    static constexpr BoundProcs procs{testAbort,    progress,     advanceState,  displayPixels, colorServices,
                                      allocateBuffer, lockBuffer, unlockBuffer,  freeBuffer,    bufferSpace,
                                      newHandle,    disposeHandle, handleSize,   setHandleSize, lockHandle,
                                      unlockHandle, recoverSpace, openRead,      closeRead,     getKey,
                                      getInteger,   openWrite,    putInteger,    closeWrite};
};

// Expands the index pack so that kBound[i] is Bound<i>::procs, all built at compile time.
template <std::size_t... I>
constexpr std::array<BoundProcs, sizeof...(I)> boundTable(std::index_sequence<I...>) {
    return {Bound<static_cast<int>(I)>::procs...};
}
constexpr std::array<BoundProcs, kSlots> kBound = boundTable(std::make_index_sequence<kSlots>{});

// Descriptor tokens handed to the plug-in.
struct ReadToken {
    // A copy of the descriptor's key/value pairs, so the plug-in's handle is not read again after
    // opening. getKey advances next, and getInteger reads values[next - 1], the value of the key
    // returned last.
    std::vector<std::pair<ps::DescriptorKeyID, ps::int32>> values;
    std::size_t next = 0;  // index of the value after the current one
};
// putInteger assigns through operator[] by key.
struct WriteToken {
    ScriptValues values;
};

// Adds the time from construction to destruction to a total. Integer ticks
// only: it runs inside the plug-in's calls, under whatever floating-point
// state the plug-in has set.
class Stopwatch {
public:
    // Measures from construction to destruction, so a scope that holds one counts its buffer work
    // into bufferTime_.
    explicit Stopwatch(std::chrono::steady_clock::duration& total)
        : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~Stopwatch() { total_ += std::chrono::steady_clock::now() - start_; }

private:
    std::chrono::steady_clock::duration& total_;
    std::chrono::steady_clock::time_point start_;
};

// 72 in 16.16 fixed point: 72 << 16 = 4718592.
constexpr ps::Fixed kResolution72 = 72 << 16;
constexpr std::size_t kFilledPrefix = 202;  // the record's first bytes start as 0x33

}  // namespace

// slot_ stays negative when all 16 slots are taken, and then construction throws. The buffer,
// handle and descriptor tables take this slot's procedures, so every callback the plug-in gets
// lands on this object.
FilterHostCore::FilterHostCore(HostMemory& memory) : memory_(memory) {
    for (int i = 0; i < kSlots; ++i)
        if (!gHosts[i]) {
            gHosts[i] = this;
            slot_ = i;
            break;
        }
    if (slot_ < 0) throw std::runtime_error("Too many filter hosts at once.");
    const BoundProcs& p = kBound[static_cast<std::size_t>(slot_)];
    bufferProcs_ = {ps::kCurrentBufferProcsVersion, 5, p.allocateBuffer, p.lockBuffer, p.unlockBuffer, p.freeBuffer,
                    p.bufferSpace};
    handleProcs_ = {ps::kCurrentHandleProcsVersion, 7, p.newHandle, p.disposeHandle, p.handleSize, p.setHandleSize,
                    p.lockHandle, p.unlockHandle, p.recoverSpace, nullptr};
    readProcs_.readDescriptorProcsVersion = ps::kCurrentReadDescriptorProcsVersion;
    readProcs_.numReadDescriptorProcs = ps::kCurrentReadDescriptorProcsCount;
    readProcs_.openReadDescriptorProc = p.openRead;
    readProcs_.closeReadDescriptorProc = p.closeRead;
    readProcs_.getKeyProc = p.getKey;
    readProcs_.getIntegerProc = p.getInteger;
    writeProcs_.writeDescriptorProcsVersion = ps::kCurrentWriteDescriptorProcsVersion;
    writeProcs_.numWriteDescriptorProcs = ps::kCurrentWriteDescriptorProcsCount;
    writeProcs_.openWriteDescriptorProc = p.openWrite;
    writeProcs_.closeWriteDescriptorProc = p.closeWrite;
    writeProcs_.putIntegerProc = p.putInteger;
}

// The current parameters block is freed only if it differs from the saved one, so a shared block
// is not disposed twice. dataWord_ holds the plug-in's data block as an integer and is freed as a
// handle.
FilterHostCore::~FilterHostCore() {
    ps::Handle current = record_.parameters;  // the record is packed: no references into it
    if (current != savedParameters_) freeBlock(current);
    freeBlock(savedParameters_);
    ps::Handle data = reinterpret_cast<ps::Handle>(dataWord_);
    freeBlock(data);
    disposeScripting();
    gHosts[slot_] = nullptr;
}

// Setting the reference to null means a second call on the same variable does nothing.
void FilterHostCore::freeBlock(ps::Handle& block) {
    if (block) memory_.dispose(block);
    block = nullptr;
}

void FilterHostCore::setPlugin(ps::PluginMainProc entry, const TPSPluginInfo* info) {
    entry_ = entry;
    info_ = info;
}

// Rebuilds the record from scratch for each run. Any block the plug-in left is released first,
// because the memset below would drop the only pointer to it.
void FilterHostCore::buildRecord(const RunTarget& run) {
    // a parameters block the plug-in made in a run that stopped on an error
    // is not the saved one: free it before the record forgets it
    if (record_.parameters && record_.parameters != savedParameters_) memory_.dispose(record_.parameters);
    disposeScripting();

    const auto width = static_cast<ps::int16>(run.target.width);
    const auto height = static_cast<ps::int16>(run.target.height);
    const auto planes = static_cast<ps::int16>(run.target.planes);
    ps::FilterRecord& r = record_;
    // Zeroes the whole record, then fills its leading bytes with 0x33. The fields set below
    // overwrite their share of both.
    std::memset(&r, 0, sizeof r);
    std::memset(&r, 0x33, kFilledPrefix);
    const BoundProcs& p = kBound[static_cast<std::size_t>(slot_)];
    r.abortProc = p.testAbort;
    r.progressProc = p.progress;
    // Stays null here: runSelectors puts the saved block in only when repeating the last filter.
    r.parameters = nullptr;
    r.imageSize = {height, width};
    r.wholeSize = {height, width};
    r.planes = planes;
    r.filterRect = {0, 0, height, width};
    r.background = {0x3333, 0x3333, 0x3333};
    r.foreground = {0x3333, 0x3333, 0x3333};
    r.maxSpace = memoryFigure(memory_.physicalMemory());
    r.isFloating = 0;
    r.haveMask = run.mask ? 1 : 0;
    // filter case 3's record decides, as the editor has always done
    const bool maskedByPlugin = info_ && (info_->FilterCaseInfo[2].flags1 & 0x08);
    // Host masking is on (0xFF) only when there is a mask and the plug-in does not claim it.
    // bufferWork and the final write-back pass the mask to the exchange only when autoMask is set.
    r.autoMask = (run.mask && !maskedByPlugin) ? 0xFF : 0;
    std::memcpy(r.backColor, &run.backColor, 4);
    std::memcpy(r.foreColor, &run.foreColor, 4);
    r.hostSig = ps::fourCC('R', 'K', 'M', 'V');
    r.hostProc = nullptr;
    r.imageMode = run.imageMode;
    r.imageHRes = kResolution72;
    r.imageVRes = kResolution72;
    r.floatCoord = {0x3333, 0x3333};
    r.monitor = {0x1CCCC, 0xA000, 0x5709, 0x47AE, 0x9851, 0x27AE, 0x11EB, 0x500D, 0x5439, 0x8000};
    r.platformData = &platformData;
    r.bufferProcs = &bufferProcs_;
    r.resourceProcs = nullptr;
    r.processEvent = nullptr;
    r.displayPixels = p.displayPixels;
    r.handleProcs = &handleProcs_;
    r.supportsDummyChannels = 0;
    r.supportsAlternateLayouts = 0;
    r.filterCase = run.filterCase;
    r.dummyPlaneValue = -1;
    r.premiereHook = nullptr;
    r.advanceState = p.advanceState;
    r.supportsAbsolute = 0;
    r.wantsAbsolute = 0;
    r.getPropertyObsolete = nullptr;
    r.cannotUndo = 1;
    r.supportsPadding = 0;
    r.samplingSupport = ps::hostDoesNotSupportSampling;
    r.colorServices = p.colorServices;
    // With transparency the last plane counts as the transparency mask: 4 planes become 3 layer
    // planes plus the mask.
    if (run.transparency) {
        r.inLayerPlanes = r.outLayerPlanes = r.absLayerPlanes = static_cast<ps::int16>(planes - 1);
        r.inTransparencyMask = r.outTransparencyMask = r.absTransparencyMask = 1;
    } else {
        r.inNonLayerPlanes = r.outNonLayerPlanes = r.absNonLayerPlanes = planes;
    }
    // The tile is the whole image, so the plug-in sees a single tile each way.
    r.inTileHeight = r.absTileHeight = r.outTileHeight = r.maskTileHeight = height;
    r.inTileWidth = r.absTileWidth = r.outTileWidth = r.maskTileWidth = width;
    r.inTileOrigin = r.absTileOrigin = r.outTileOrigin = r.maskTileOrigin = {0, 0};
    r.errorString = errorString_;
    r.depth = run.depth;
    // The stored descriptor belongs to descriptorParameters_. disposeScripting frees it before the
    // next build and in the destructor.
    if (scriptValues) {
        descriptorParameters_ = {ps::kCurrentDescriptorParametersVersion, playInfo, ps::plugInDialogOptional,
                                 storeScriptValues(memory_, *scriptValues), &writeProcs_, &readProcs_};
        r.descriptorParameters = &descriptorParameters_;
    } else {
        r.descriptorParameters = nullptr;
    }
}

// Clears the pointer after disposing, so calling it again, or reading the descriptor after a run,
// finds nothing stale.
void FilterHostCore::disposeScripting() {
    if (descriptorParameters_.descriptor) {
        memory_.dispose(reinterpret_cast<ps::Handle>(descriptorParameters_.descriptor));
        descriptorParameters_.descriptor = nullptr;
    }
}

// Without an entry point the result is 0 and nothing is called. The plug-in gets dataWord_'s
// address, so its data block lives across calls. A failure stored by a callback is rethrown even
// when the plug-in reported success.
ps::OSErr FilterHostCore::callSelector(ps::int16 selector, void* record) {
    ps::int16 result = 0;
    if (entry_) {
        entry_(selector, record, &dataWord_, &result);
        if (events.afterPluginCall) events.afterPluginCall();
    }
    rethrowCallbackFailure();
    return result;
}

void FilterHostCore::rethrowCallbackFailure() {
    if (!callbackFailure_) return;
    std::exception_ptr failure = std::exchange(callbackFailure_, nullptr);
    std::rethrow_exception(failure);
}

void FilterHostCore::raise(ps::OSErr result) { throw EPhotoshopError(errorMessage(result), result); }

// None continues unless a callback has set abort_. Cancel stops the run without an error, and
// Error throws.
bool FilterHostCore::check(ps::OSErr result) {
    switch (reactionTo(result)) {
    case ResultReaction::None: return !abort_;
    case ResultReaction::Cancel: return false;
    case ResultReaction::Error: raise(result);
    }
    return false;
}

// Does nothing outside a run, when run_ is null.
void FilterHostCore::restoreBackup() {
    if (run_) copyPixels(run_->backup, run_->target);
}

// The about record is zeroed apart from platformData, and its result is not checked.
void FilterHostCore::showAbout() {
    std::memset(&about_, 0, sizeof about_);
    about_.platformData = &platformData;
    callSelector(ps::filterSelectorAbout, &about_);
}

// The size test comes before buildRecord, whose int16 casts would otherwise wrap. run_ is set
// after the record is built and cleared on every exit, so advanceState answers paramErr outside a
// run. A cancel returns normally, so its descriptor values are also loaded.
bool FilterHostCore::execute(const RunTarget& run) {
    if (run.target.width > 32767 || run.target.height > 32767)
        throw EPhotoshopError("The image is too large for a filter: at most 32767 pixels a side.");
    exchange_.reset();
    abort_ = false;
    bufferTime_ = {};
    callbackFailure_ = nullptr;
    recordedValues.clear();
    buildRecord(run);
    run_ = &run;
    bool completed = false;
    try {
        completed = runSelectors();
        if (descriptorParameters_.descriptor)
            recordedValues = loadScriptValues(memory_, descriptorParameters_.descriptor);
    } catch (...) {
        // An error stops the run at once; the picture goes back to how it
        // was, as after a cancel, so no half-filtered image is left behind.
        restoreBackup();
        exchange_.reset();
        run_ = nullptr;
        throw;
    }
    exchange_.reset();
    run_ = nullptr;
    return completed;
}

// Repeating the last filter reuses the saved parameters and skips the parameters selector.
// Otherwise the saved parameters and the plug-in's data are freed and dataWord_ is reset, so the
// plug-in starts fresh.
bool FilterHostCore::runSelectors() {
    if (executeLastFilter) {
        record_.parameters = savedParameters_;
    } else {
        freeBlock(savedParameters_);
        ps::Handle data = reinterpret_cast<ps::Handle>(dataWord_);
        freeBlock(data);
        dataWord_ = 0;
        if (!check(callSelector(ps::filterSelectorParameters, &record_))) return cancelRun();
    }
    if (!check(callSelector(ps::filterSelectorPrepare, &record_))) return cancelRun();
    if (!check(callSelector(ps::filterSelectorStart, &record_))) return cancelRun();
    progress(0, 1);
    // Each pass delivers the requested tiles before continue, and the loop ends when the plug-in
    // empties all three rectangles.
    while (!isEmpty(record_.inRect) || !isEmpty(record_.outRect) || !isEmpty(record_.maskRect)) {
        const ps::OSErr work = bufferWork();
        // A failure stored by a callback is raised ahead of bufferWork's own result.
        rethrowCallbackFailure();
        if (work != ps::noErr) raise(work);
        if (!check(callSelector(ps::filterSelectorContinue, &record_))) return cancelRun();
    }
    {
        Stopwatch stopwatch(bufferTime_);
        const ps::Rect16 written = exchange_.pendingRect();
        // The last output tile is still pending when the loop ends, so it is written back here.
        exchange_.writeBackPending(run_->target, run_->backup, record_.autoMask ? run_->mask : nullptr);
        // The last tile reaches the picture only here; a one-tile filter
        // would otherwise show nothing of its output during the run.
        if (displayOutput && !isEmpty(written) && events.onOutputWritten) events.onOutputWritten(written);
    }
    progress(1, 1);
    // A cancel at finish restores the picture but keeps the parameters for a repeat.
    if (!check(callSelector(ps::filterSelectorFinish, &record_))) {
        restoreBackup();
        savedParameters_ = record_.parameters;
        return false;
    }
    // Keeping the block lets a repeat reuse it, and the destructor frees it.
    savedParameters_ = record_.parameters;
    return true;
}

// Finish is sent even after a cancel so the plug-in can clean up. An error from finish throws
// before the restore, and execute's handler restores instead.
bool FilterHostCore::cancelRun() {
    const ps::OSErr finish = callSelector(ps::filterSelectorFinish, &record_);
    savedParameters_ = record_.parameters;
    if (reactionTo(finish) == ResultReaction::Error) raise(finish);  // restored by execute
    restoreBackup();
    return false;
}

// --- callbacks ------------------------------------------------------------------

ps::Boolean FilterHostCore::testAbort() {
    if (!events.onTestAbort) return false;
    try {
        events.onTestAbort(abort_);
    } catch (...) {
        callbackFailure_ = std::current_exception();
        abort_ = true;
    }
    return abort_;
}

// A throwing handler is stored and sets abort_, so the next check cancels the run.
void FilterHostCore::progress(ps::int32 done, ps::int32 total) {
    if (!events.onProgress) return;
    try {
        events.onProgress(done, total);
    } catch (...) {
        callbackFailure_ = std::current_exception();
        abort_ = true;
    }
}

// Allocation failure becomes memFullErr. Any other exception is stored and reported as a user
// cancel, so the plug-in stops and callSelector rethrows it.
ps::OSErr FilterHostCore::advanceState() {
    if (!run_) return ps::paramErr;
    try {
        return bufferWork();
    } catch (const std::bad_alloc&) {
        return ps::memFullErr;
    } catch (...) {
        // no exception may cross into the plug-in: stop it, raise afterwards
        callbackFailure_ = std::current_exception();
        return ps::userCanceledErr;
    }
}

// Delivers input, then output, then mask. The first error returns at once and leaves the later
// tiles unchanged.
ps::OSErr FilterHostCore::bufferWork() {
    if (events.onAdvanceState) events.onAdvanceState();
    Stopwatch stopwatch(bufferTime_);
    exchange_.beginAdvance();
    ps::FilterRecord& r = record_;
    const MaskView* autoMask = r.autoMask ? run_->mask : nullptr;
    if (!isEmpty(r.inRect)) {
        Delivery d;
        const ps::OSErr err = exchange_.deliverInput(
            run_->backup, {r.inRect, r.inLoPlane, r.inHiPlane, r.inPreDummyPlanes, r.inPostDummyPlanes, r.inputRate}, d);
        if (err != ps::noErr) return err;
        r.inData = d.data;
        r.inRowBytes = d.rowBytes;
        r.inColumnBytes = d.columnBytes;
        r.inPlaneBytes = d.planeBytes;
    }
    if (!isEmpty(r.outRect)) {
        // The rectangle pending before deliverOutput is the one reported as written. It is
        // reported even if delivery then fails.
        const ps::Rect16 written = exchange_.pendingRect();
        Delivery d;
        const ps::OSErr err = exchange_.deliverOutput(
            run_->target, run_->backup, autoMask,
            {r.outRect, r.outLoPlane, r.outHiPlane, r.outPreDummyPlanes, r.outPostDummyPlanes, 0}, d);
        if (displayOutput && !isEmpty(written) && events.onOutputWritten) events.onOutputWritten(written);
        if (err != ps::noErr) return err;
        r.outData = d.data;
        r.outRowBytes = d.rowBytes;
        r.outColumnBytes = d.columnBytes;
        r.outPlaneBytes = d.planeBytes;
    }
    // A mask tile goes out only when the record says there is a mask and the run has one.
    if (!isEmpty(r.maskRect) && r.haveMask && run_->mask) {
        void* data = nullptr;
        ps::int32 rowBytes = 0;
        const ps::OSErr err = exchange_.deliverMask(*run_->mask, r.maskRect, r.maskRate, data, rowBytes);
        if (err != ps::noErr) return err;
        r.maskData = data;
        r.maskRowBytes = rowBytes;
    }
    return ps::noErr;
}

// Copies the rectangle, taken relative to the pixel map's bounds. Bytes 0, 1 and 2 of each pixel
// go to bits 16, 8 and 0, and alpha is 0. An empty or inverted rectangle gives an empty bitmap.
Bitmap32 pixelMapToBitmap(const ps::PSPixelMap& source, const ps::VRect& rect) {
    Bitmap32 bitmap;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return bitmap;
    bitmap.SetSize(width, height);
    const auto* base = static_cast<const std::uint8_t*>(source.baseAddr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = base +
                                    static_cast<std::ptrdiff_t>(rect.top - source.bounds.top + y) * source.rowBytes +
                                    static_cast<std::ptrdiff_t>(rect.left - source.bounds.left + x) * source.colBytes;
            *bitmap.PixelPtr(x, y) = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        }
    return bitmap;
}

// Exceptions other than allocation failure are stored while noErr is returned, so they surface
// after the plug-in call. An empty bitmap is not drawn.
ps::OSErr FilterHostCore::displayPixels(const ps::PSPixelMap* source, const ps::VRect* rect, ps::int32 row,
                                        ps::int32 column, void* context) {
    if (!source || !rect || !source->baseAddr) return ps::paramErr;
    try {
        const Bitmap32 pixels = pixelMapToBitmap(*source, *rect);
        if (events.drawPixels && pixels.Width() > 0) events.drawPixels(pixels, column, row, context);
    } catch (const std::bad_alloc&) {
        return ps::memFullErr;
    } catch (...) {
        callbackFailure_ = std::current_exception();
    }
    return ps::noErr;
}

// The handler runs first, and then the size and both spaces are overwritten, so RGB is reported
// whatever the handler set.
ps::OSErr FilterHostCore::colorServices(ps::ColorServicesInfo* info) {
    if (!info) return ps::paramErr;
    if (events.onColorServices) {
        try {
            events.onColorServices(*info);
        } catch (...) {
            callbackFailure_ = std::current_exception();
        }
    }
    info->infoSize = 36;
    info->sourceSpace = ps::plugIncolorServicesRGBSpace;
    info->resultSpace = ps::plugIncolorServicesRGBSpace;
    info->reservedSourceSpaceInfo = nullptr;
    info->reservedResultSpaceInfo = nullptr;
    info->reserved = nullptr;
    return ps::noErr;
}

// A size of 0 is nilHandleErr, not paramErr. The buffer ID is the memory handle itself, which is
// why the lock, unlock and free calls cast it back.
ps::OSErr FilterHostCore::allocateBuffer(ps::int32 size, ps::BufferID* id) {
    if (size == 0) return ps::nilHandleErr;
    if (size < 0 || !id) return ps::paramErr;
    ps::Handle block = memory_.allocate(static_cast<std::size_t>(size));
    if (!block) return ps::memFullErr;
    *id = reinterpret_cast<ps::BufferID>(block);
    return ps::noErr;
}

ps::Ptr FilterHostCore::lockBuffer(ps::BufferID id) {
    return id ? memory_.lock(reinterpret_cast<ps::Handle>(id)) : nullptr;
}
void FilterHostCore::unlockBuffer(ps::BufferID id) {
    if (id) memory_.unlock(reinterpret_cast<ps::Handle>(id));
}
void FilterHostCore::freeBuffer(ps::BufferID id) {
    if (id) memory_.dispose(reinterpret_cast<ps::Handle>(id));
}
// Reports the same figure as the record's maxSpace.
ps::int32 FilterHostCore::bufferSpace() { return memoryFigure(memory_.physicalMemory()); }

// A negative size gives null. Zero is passed on to the allocator.
ps::Handle FilterHostCore::newHandle(ps::int32 size) {
    return size < 0 ? nullptr : memory_.allocate(static_cast<std::size_t>(size));
}
void FilterHostCore::disposeHandle(ps::Handle h) {
    if (h) memory_.dispose(h);
}
ps::int32 FilterHostCore::handleSize(ps::Handle h) {
    return h ? static_cast<ps::int32>(memory_.size(h)) : 0;
}
// A null handle is nilHandleErr, and a failed resize becomes memFullErr.
ps::OSErr FilterHostCore::setHandleSize(ps::Handle h, ps::int32 size) {
    if (!h) return ps::nilHandleErr;
    if (size < 0) return ps::paramErr;
    return memory_.resize(h, static_cast<std::size_t>(size)) ? ps::noErr : ps::memFullErr;
}
ps::Ptr FilterHostCore::lockHandle(ps::Handle h) { return h ? memory_.lock(h) : nullptr; }
void FilterHostCore::unlockHandle(ps::Handle h) {
    if (h) memory_.unlock(h);
}

// Returns null on a null descriptor, on allocation failure, or if loading throws. The token is
// freed in that last case.
ps::PIReadDescriptor FilterHostCore::openReadDescriptor(ps::PIDescriptorHandle descriptor) {
    if (!descriptor) return nullptr;
    auto* token = new (std::nothrow) ReadToken;
    if (!token) return nullptr;
    try {
        for (const auto& value : loadScriptValues(memory_, descriptor)) token->values.push_back(value);
    } catch (...) {
        delete token;
        return nullptr;
    }
    return reinterpret_cast<ps::PIReadDescriptor>(token);
}

// Deleting a null token does nothing.
ps::OSErr FilterHostCore::closeReadDescriptor(ps::PIReadDescriptor token) {
    delete reinterpret_cast<ReadToken*>(token);
    return ps::noErr;
}

// Returns the keys in the order loadScriptValues gave them, each typed as an integer with flags 0.
// With two values, the third call returns false.
ps::Boolean FilterHostCore::getKey(ps::PIReadDescriptor token, ps::DescriptorKeyID* key, ps::DescType* type,
                                   ps::int32* flags) {
    auto* read = reinterpret_cast<ReadToken*>(token);
    if (!read || read->next >= read->values.size()) return false;
    if (key) *key = read->values[read->next].first;
    if (type) *type = ps::typeInteger;
    if (flags) *flags = 0;
    ++read->next;
    return true;
}

// next of 0 means no key has been read yet, so there is no current value.
ps::OSErr FilterHostCore::getInteger(ps::PIReadDescriptor token, ps::int32* value) {
    auto* read = reinterpret_cast<ReadToken*>(token);
    if (!read || read->next == 0 || !value) return ps::paramErr;
    *value = read->values[read->next - 1].second;
    return ps::noErr;
}

// Null when allocation fails. putInteger and closeWrite then answer paramErr.
ps::PIWriteDescriptor FilterHostCore::openWriteDescriptor() {
    return reinterpret_cast<ps::PIWriteDescriptor>(new (std::nothrow) WriteToken);
}

// An exception while storing, such as an allocation failure, becomes memFullErr.
ps::OSErr FilterHostCore::putInteger(ps::PIWriteDescriptor token, ps::DescriptorKeyID key, ps::int32 value) {
    auto* write = reinterpret_cast<WriteToken*>(token);
    if (!write) return ps::paramErr;
    try {
        write->values[key] = value;
    } catch (...) {
        return ps::memFullErr;
    }
    return ps::noErr;
}

// The token is deleted whether or not storing succeeds. When the caller gives no place for the
// descriptor, the stored handle is disposed straight away.
ps::OSErr FilterHostCore::closeWriteDescriptor(ps::PIWriteDescriptor token, ps::PIDescriptorHandle* descriptor) {
    auto* write = reinterpret_cast<WriteToken*>(token);
    if (!write) return ps::paramErr;
    ps::PIDescriptorHandle stored = storeScriptValues(memory_, write->values);
    delete write;
    if (!stored) return ps::memFullErr;
    if (descriptor) {
        *descriptor = stored;
    } else {
        memory_.dispose(reinterpret_cast<ps::Handle>(stored));
    }
    return ps::noErr;
}

}  // namespace pshost
