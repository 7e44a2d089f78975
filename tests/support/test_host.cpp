/*
 * Plays the host's side for a filter module. The constructors fill the filter record and its
 * suites and build a patterned image; call passes the record to the module's entry point, and the
 * module calls back into the static procs below. Those procs get no context argument, so they
 * reach the host through gHost, which every constructor and call sets. advanceStateProc links the
 * buffers: it copies the previous output back into image_, then fills in_, out_ and maskOut_ for
 * the new request from source_, image_ and mask_.
 */
#include "test_host.h"

#include <algorithm>
#include <mutex>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "message_box_responder.h"
#include "plugin_handle.h"

namespace vel::test {

namespace {

// The callbacks act on whichever host set this last.
TestHost* gHost = nullptr;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Our plug-in handles are the module's movable memory; the host frees them
// as a handle, with one free of the master's memory.
void freePluginHandle(void* master) {
    // A null handle, such as one the module never made, frees nothing.
    if (!master) return;
    // GlobalHandle maps the locked pointer back to its memory handle, which is then unlocked and
    // freed.
    if (HGLOBAL memory = GlobalHandle(master)) {
        GlobalUnlock(memory);
        GlobalFree(memory);
    }
}

}  // namespace

TestHost::TestHost(const std::string& modulePath) {
    gHost = this;
    module_ = LoadLibraryA(modulePath.c_str());
    // entry_ stays null when the module or its ENTRYPOINT export is missing; loaded() reports
    // this.
    if (module_)
        entry_ = reinterpret_cast<ps::PluginMainProc>(
            reinterpret_cast<void*>(GetProcAddress(module_, "ENTRYPOINT")));
    // fillRecord must come first, because resizeImage reads the mode and plane count that
    // fillRecord sets through describeImage.
    fillRecord();
    resizeImage(kWidth, kHeight);
}

TestHost::TestHost(ps::PluginMainProc entry) : entry_(entry) {
    gHost = this;
    fillRecord();
    resizeImage(kWidth, kHeight);
}

TestHost::~TestHost() {
    // The module must be gone before its memory: it may hold pointers into it.
    if (module_) FreeLibrary(module_);
    // Both the parameters handle and the data word are plug-in handles made by the module.
    freePluginHandle(record_.parameters);
    freePluginHandle(reinterpret_cast<void*>(data_));
    std::free(idZeroBuffer_);
    // Cleared only if this host is still current, so a newer host stays reachable.
    if (gHost == this) gHost = nullptr;
}

void TestHost::fillRecord() {
    record_.serialNumber = 0;
    record_.abortProc = abortProc;
    record_.progressProc = progressProc;
    record_.imageSize = {kHeight, kWidth};
    record_.filterRect = {0, 0, kHeight, kWidth};
    // 64 << 20 is 67,108,864 bytes, the same figure bufferSpace reports.
    record_.maxSpace = 64 << 20;
    record_.bufferSpace = 12345;
    record_.hostSig = ps::fourCC('T', 'S', 'T', 'H');
    // Resolutions are 16.16 fixed point, so 72 << 16 is 72.0.
    record_.imageHRes = 72 << 16;
    record_.imageVRes = 72 << 16;
    record_.wholeSize = {kHeight, kWidth};
    record_.platformData = &platform_;
    // The version, a count of 5, and then the five buffer callbacks.
    bufferProcs_ = {ps::kCurrentBufferProcsVersion, 5, allocateBuffer, lockBuffer, unlockBuffer,
                    freeBuffer, bufferSpace};
    record_.bufferProcs = &bufferProcs_;
    handleProcs_.handleProcsVersion = ps::kCurrentHandleProcsVersion;
    handleProcs_.numHandleProcs = 8;
    // Of the handle procs, only dispose is set; it goes to the fake descriptor store.
    handleProcs_.disposeProc = FakeDescriptors::dispose;
    record_.handleProcs = &handleProcs_;
    record_.displayPixels = displayPixelsProc;
    record_.advanceState = advanceStateProc;
    record_.filterCase = ps::filterCaseFlatImageNoSelection;
    // 1 << 16 is 1.0 in 16.16, which makes a full-size request.
    record_.inputRate = 1 << 16;
    record_.maskRate = 1 << 16;
    record_.descriptorParameters = descriptors_.parameters();
    // describeImage skips resizing here because width_ is still 0; the constructor sizes the image
    // right after.
    describeImage(ps::plugInModeRGBColor, 3);
}

void TestHost::resizeImage(int width, int height) {
    width_ = width;
    height_ = height;
    // Modes from plugInModeGray16 upward take 2-byte samples and the rest take 1 byte, which
    // relies on that mode order.
    sampleBytes_ = record_.imageMode >= ps::plugInModeGray16 ? 2 : 1;
    image_.assign(std::size_t(width) * height * record_.planes * sampleBytes_, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int z = 0; z < record_.planes; ++z) {
                const std::size_t at = sampleIndex(x, y, z);
                const int v = imageSample(x, y, z);
                // 16-bit images store the pattern times 100, so a sample of 83 becomes 8300.
                if (sampleBytes_ == 2)
                    reinterpret_cast<std::uint16_t*>(image_.data())[at] = std::uint16_t(v * 100);
                else
                    image_[at] = std::uint8_t(v);
            }
    // source_ keeps the unfiltered copy that deliver reads input from, while image_ receives the
    // output.
    source_ = image_;
    // The mask starts fully selected, with one byte of 255 per pixel.
    mask_.assign(std::size_t(width) * height, 255);
    record_.imageSize = {ps::int16(height), ps::int16(width)};
    record_.wholeSize = record_.imageSize;
    record_.filterRect = {0, 0, ps::int16(height), ps::int16(width)};
}

void TestHost::loadImage(int width, int height, const std::vector<std::uint8_t>& rgb) {
    describeImage(ps::plugInModeRGBColor, 3);
    resizeImage(width, height);
    // rgb must hold width * height * 3 interleaved bytes, since sampleIndex assumes that layout
    // from here on.
    image_ = rgb;
    source_ = rgb;
}

// Example: pixel (1, 2), plane 1 gives 7 + 26 + 50 = 83, and & 0xFF wraps larger sums into 0..255.
int TestHost::imageSample(int x, int y, int z) { return (x * 7 + y * 13 + z * 50) & 0xFF; }

// Counts samples, not bytes; callers multiply by sampleBytes_. Example: 64 wide with 3 planes, (1,
// 2, 1) gives (2 * 64 + 1) * 3 + 1 = 388.
std::size_t TestHost::sampleIndex(int x, int y, int z) const {
    return (std::size_t(y) * width_ + x) * record_.planes + z;
}

int TestHost::sampleAt(int x, int y, int z) const {
    const std::size_t at = sampleIndex(x, y, z);
    return sampleBytes_ == 2 ? reinterpret_cast<const std::uint16_t*>(image_.data())[at] : image_[at];
}

void TestHost::describeImage(ps::int16 mode, ps::int16 planes) {
    record_.imageMode = mode;
    record_.planes = planes;
    const std::uint8_t back[4] = {0x11, 0x22, 0x33, 0x44};
    const std::uint8_t fore[4] = {0xA1, 0xB2, 0xC3, 0xD4};
    std::memcpy(record_.backColor, back, 4);
    std::memcpy(record_.foreColor, fore, 4);
    record_.background = {0x1100, 0x2200, 0x3300};
    record_.foreground = {0xAA00, 0xBB00, 0xCC00};
    // Once an image exists, a new mode refills it with the pattern in the matching sample width,
    // so earlier content is lost.
    if (width_ > 0) resizeImage(width_, height_);
}

namespace {

// The filter dialog is the dialog of this process with the preview item.
constexpr int kPreviewItem = 101;

// Presses OK in every filter dialog that shows until the call is over.
class FilterDialogAcceptor {
public:
    FilterDialogAcceptor() {
        // Loads the display driver on this thread before the helper starts searching windows.
        loadDisplayDriver();
        thread_ = std::thread([this] { watch(); });
    }
    ~FilterDialogAcceptor() {
        stop_ = true;
        thread_.join();
    }

private:
    void watch() {
        while (!stop_) {
            // Each wait lasts at most 50 ms, so stop_ is seen soon after the call ends. The filter
            // dialog is recognised by its preview item.
            HWND dialog = waitForDialog(
                [](HWND window) { return GetDlgItem(window, kPreviewItem) != nullptr; }, 50);
            // The loop keeps running after this, so a dialog shown again during the same call is
            // accepted too.
            if (dialog) PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
    }
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

ps::int16 TestHost::call(ps::int16 selector, ps::int16 preset) {
    // Makes this host the one the callbacks reach.
    gHost = this;
    ps::int16 result = preset;
    // Keeps the image as it was before Start, for undo().
    if (selector == ps::filterSelectorStart) beforeStart_ = image_;
    if (selector == ps::filterSelectorStart && acceptFilterDialog) {
        // The acceptor lives only for the entry call; leaving the block stops and joins its
        // helper.
        FilterDialogAcceptor acceptor;
        entry_(selector, &record_, &data_, &result);
    } else {
        entry_(selector, &record_, &data_, &result);
    }
    return result;
}

ps::int16 TestHost::callAbout(HWND parent) {
    gHost = this;
    // The about record gets its own platform data holding the parent window as an integer; the
    // filter record is not passed.
    ps::PlatformData platform{reinterpret_cast<std::intptr_t>(parent)};
    ps::AboutRecord about{};
    about.platformData = &platform;
    ps::int16 result = 0;
    entry_(ps::filterSelectorAbout, &about, &data_, &result);
    return result;
}

PluginGlobals* TestHost::globals() const {
    return static_cast<PluginGlobals*>(pluginHandleData(reinterpret_cast<void*>(data_)));
}

ParameterBlock* TestHost::parameterBlock() const {
    return static_cast<ParameterBlock*>(pluginHandleData(record_.parameters));
}

ps::Boolean TestHost::abortProc() {
    // onAbortCheck runs first. Example: with cancelFromRequest 3, the check answers cancel once
    // the third advanceState has been made, whatever abortAnswer says; before that, abortAnswer is
    // returned.
    if (gHost->onAbortCheck) gHost->onAbortCheck();
    if (gHost->cancelFromRequest > 0 && gHost->advanceStateCalls >= gHost->cancelFromRequest)
        return true;
    return gHost->abortAnswer;
}

void TestHost::progressProc(ps::int32 done, ps::int32 total) {
    if (gHost->onProgress) gHost->onProgress(done, total);
}

ps::OSErr TestHost::advanceStateProc() {
    TestHost& host = *gHost;
    ++host.advanceStateCalls;
    const ps::FilterRecord& r = host.record_;
    // Every request is recorded, including empty ones.
    host.requests_.push_back({r.inRect, r.outRect, r.maskRect, r.inLoPlane, r.inHiPlane,
                              r.outLoPlane, r.outHiPlane, r.inputPadding, r.outputPadding,
                              r.maskPadding, r.inputRate});
    // storeOutput must run before deliver, because deliver refills out_ and would overwrite what
    // the module wrote since the last call.
    host.storeOutput();
    host.deliver();
    // The hook runs after delivery, so it can replace the pointers just set.
    if (host.onAdvanceState) host.onAdvanceState(host.record_);
    return host.advanceStateAnswer;
}

namespace {

constexpr int kRowSlack = 8;
// The dialog's thread records displays while the test thread reads them.
std::mutex gDisplaysMutex;

// An inverted or empty rectangle counts as 0 wide or high, so the loops skip it.
int rectWidth(const ps::Rect16& r) { return r.right > r.left ? r.right - r.left : 0; }
int rectHeight(const ps::Rect16& r) { return r.bottom > r.top ? r.bottom - r.top : 0; }

}  // namespace

void TestHost::storeOutput() {
    // Only full-rate output returns to the image; a reduced request's output is dropped.
    const ps::Rect16 r = deliveredRate_ == 1 ? deliveredOut_ : ps::Rect16{};
    const int planes = record_.planes;
    const std::size_t rowBytes = std::size_t(record_.outRowBytes);
    for (int y = 0; y < rectHeight(r); ++y)
        for (int x = 0; x < rectWidth(r); ++x)
            std::memcpy(&image_[sampleIndex(r.left + x, r.top + y, 0) * sampleBytes_],
                        &out_[y * rowBytes + std::size_t(x) * planes * sampleBytes_],
                        std::size_t(planes) * sampleBytes_);
    // Cleared so that a second store without a new delivery copies nothing.
    deliveredOut_ = {};
}

void TestHost::deliver() {
    ps::FilterRecord& r = record_;
    const int planes = r.planes;
    const int pixelBytes = planes * sampleBytes_;
    // inputRate is 16.16, so 2 << 16 gives a rate of 2, and anything below 1.0 becomes 1.
    const int rate = std::max(1, int(r.inputRate >> 16));
    deliveredRate_ = rate;
    // A reduced request names sampled coordinates: pixel (x, y) of it is
    // pixel (x * rate, y * rate) of the image.
    auto inImage = [&](int x, int y) { return x >= 0 && y >= 0 && x * rate < width_ && y * rate < height_; };

    // Input: outside the image the padding value (0) fills in.
    const int inPlanes = r.inHiPlane - r.inLoPlane + 1;
    // Example: a request 10 pixels wide with 3 one-byte planes gives 10 * 3 + 8 = 38 bytes per
    // row.
    r.inRowBytes = rectWidth(r.inRect) * inPlanes * sampleBytes_ + kRowSlack;
    // The extra byte keeps the buffer non-empty even for an empty rectangle. Samples outside the
    // image stay 0.
    in_.assign(std::size_t(r.inRowBytes) * rectHeight(r.inRect) + 1, 0);
    for (int y = 0; y < rectHeight(r.inRect); ++y)
        for (int x = 0; x < rectWidth(r.inRect); ++x) {
            const int ix = r.inRect.left + x, iy = r.inRect.top + y;
            if (!inImage(ix, iy)) continue;
            // Planes inLoPlane..inHiPlane sit side by side in the interleaved source, so one
            // memcpy per pixel copies them.
            std::memcpy(&in_[std::size_t(y) * r.inRowBytes + std::size_t(x) * inPlanes * sampleBytes_],
                        &source_[sampleIndex(ix * rate, iy * rate, r.inLoPlane) * sampleBytes_],
                        std::size_t(inPlanes) * sampleBytes_);
        }
    // An empty rectangle gets a null pointer, not the one-byte buffer.
    r.inData = rectWidth(r.inRect) && rectHeight(r.inRect) ? in_.data() : nullptr;

    r.outRowBytes = rectWidth(r.outRect) * pixelBytes + kRowSlack;
    out_.assign(std::size_t(r.outRowBytes) * rectHeight(r.outRect) + 1, 0);
    // out_ starts as image_'s current pixels with every plane, sampled for a reduced request, so
    // output the module leaves untouched stores back unchanged.
    for (int y = 0; y < rectHeight(r.outRect); ++y)
        for (int x = 0; x < rectWidth(r.outRect); ++x)
            std::memcpy(&out_[std::size_t(y) * r.outRowBytes + std::size_t(x) * pixelBytes],
                        &image_[sampleIndex((r.outRect.left + x) * rate, (r.outRect.top + y) * rate, 0) * sampleBytes_],
                        std::size_t(pixelBytes));
    const bool output = rectWidth(r.outRect) && rectHeight(r.outRect);
    r.outData = output ? out_.data() : nullptr;
    // Marks what the next advanceState stores back.
    deliveredOut_ = output ? r.outRect : ps::Rect16{};

    // The mask has one byte per pixel and no planes.
    r.maskRowBytes = rectWidth(r.maskRect) + kRowSlack;
    maskOut_.assign(std::size_t(r.maskRowBytes) * rectHeight(r.maskRect) + 1, 0);
    for (int y = 0; y < rectHeight(r.maskRect); ++y)
        for (int x = 0; x < rectWidth(r.maskRect); ++x) {
            const int mx = r.maskRect.left + x, my = r.maskRect.top + y;
            if (inImage(mx, my))
                maskOut_[std::size_t(y) * r.maskRowBytes + x] = mask_[std::size_t(my) * rate * width_ + mx * rate];
        }
    // Handed out only when haveMask is set and the rectangle is non-empty.
    r.maskData = r.haveMask && rectWidth(r.maskRect) && rectHeight(r.maskRect) ? maskOut_.data() : nullptr;
}

std::vector<TestHost::Display> TestHost::displays() const {
    std::lock_guard<std::mutex> lock(gDisplaysMutex);
    // The copy is taken under the lock, so the caller gets a list the dialog thread cannot change
    // mid-read.
    return displays_;
}

void TestHost::clearDisplays() {
    std::lock_guard<std::mutex> lock(gDisplaysMutex);
    displays_.clear();
}

// Records the call and draws the pixels (first three planes as red, green,
// blue) on the device context given, so that screenshots show the preview.
ps::OSErr TestHost::displayPixelsProc(const ps::PSPixelMap* map, const ps::VRect* source, ps::int32 row,
                                      ps::int32 column, void* context) {
    if (gHost->onDisplay) gHost->onDisplay();
    const int width = source->right - source->left, height = source->bottom - source->top;
    // An empty source rectangle is neither recorded nor drawn.
    if (width <= 0 || height <= 0) return ps::noErr;
    const auto* base = static_cast<const std::uint8_t*>(map->baseAddr);
    // Offsets are taken relative to the map's bounds, with rows rowBytes apart and pixels colBytes
    // apart.
    auto pixel = [&](int x, int y) {
        return base + std::ptrdiff_t(source->top - map->bounds.top + y) * map->rowBytes +
               std::ptrdiff_t(source->left - map->bounds.left + x) * map->colBytes;
    };
    Display shown{map->bounds, *source, map->imageMode, map->rowBytes, map->colBytes, row, column,
                  map->version >= 1 && map->masks != nullptr, {}, 14695981039346656037ull};
    // At most three planes are recorded, fewer when a pixel has fewer bytes.
    const int shownPlanes = std::min<int>(3, map->colBytes);
    for (int x = 0; x < width; ++x)
        for (int z = 0; z < shownPlanes; ++z) shown.firstRow.push_back(pixel(x, 0)[z]);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int z = 0; z < shownPlanes; ++z) shown.pixelHash = (shown.pixelHash ^ pixel(x, y)[z]) * 1099511628211ull;
    {
        std::lock_guard<std::mutex> lock(gDisplaysMutex);
        gHost->displays_.push_back(std::move(shown));
    }

    std::vector<std::uint32_t> bits(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pixel(x, y);
            // A map with fewer than three bytes per pixel is drawn grey: 0x80 becomes 0x808080.
            const std::uint8_t r = p[0], g = map->colBytes >= 3 ? p[1] : p[0], b = map->colBytes >= 3 ? p[2] : p[0];
            bits[std::size_t(y) * width + x] = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
        }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of bits is drawn at the top.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Draws at (column, row) on the device context passed as context.
    SetDIBitsToDevice(static_cast<HDC>(context), column, row, DWORD(width), DWORD(height), 0, 0, 0,
                      UINT(height), bits.data(), &info, DIB_RGB_COLORS);
    return ps::noErr;
}

ps::OSErr TestHost::allocateBuffer(ps::int32 size, ps::BufferID* id) {
    if (gHost->failAllocations > 0) {
        // Each forced failure uses up one count and sets the id to null.
        --gHost->failAllocations;
        *id = nullptr;
        return ps::memFullErr;
    }
    // A zero or negative size still gets a 1-byte block, so every success has memory behind it.
    void* memory = std::malloc(size > 0 ? size : 1);
    if (!memory) return ps::memFullErr;
    ++gHost->buffersAllocated;
    // Only one id-0 buffer can be out at a time; while it is, other allocations use their pointer
    // as the id.
    if (gHost->nextBufferIdZero && !gHost->idZeroBuffer_) {
        gHost->nextBufferIdZero = false;
        gHost->idZeroBuffer_ = memory;
        *id = nullptr;
    } else {
        *id = static_cast<ps::BufferID>(memory);
    }
    return ps::noErr;
}

ps::Ptr TestHost::lockBuffer(ps::BufferID id, ps::Boolean) {
    // Id 0 maps to the memory held for it.
    return reinterpret_cast<ps::Ptr>(id ? id : gHost->idZeroBuffer_);
}

void TestHost::unlockBuffer(ps::BufferID) {}

void TestHost::freeBuffer(ps::BufferID id) {
    // Counted on every free, id 0 included.
    ++gHost->buffersFreed;
    if (!id) {
        std::free(gHost->idZeroBuffer_);
        gHost->idZeroBuffer_ = nullptr;
        return;
    }
    std::free(id);
}

ps::int32 TestHost::bufferSpace() { return 64 << 20; }

}  // namespace vel::test
