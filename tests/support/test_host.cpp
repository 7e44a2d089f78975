#include "test_host.h"

#include <cstdlib>
#include <cstring>

#include "plugin_handle.h"

namespace vel::test {

namespace {

TestHost* gHost = nullptr;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Our plug-in handles are the module's movable memory; the host frees them.
void freePluginHandle(void* master) {
    if (!master) return;
    auto* record = static_cast<PluginHandleMaster*>(master);
    for (void* block : {record->data, master}) {
        if (HGLOBAL memory = GlobalHandle(block)) {
            GlobalUnlock(memory);
            GlobalFree(memory);
        }
    }
}

}  // namespace

TestHost::TestHost(const std::string& modulePath) {
    gHost = this;
    module_ = LoadLibraryA(modulePath.c_str());
    if (module_)
        entry_ = reinterpret_cast<ps::PluginMainProc>(
            reinterpret_cast<void*>(GetProcAddress(module_, "ENTRYPOINT")));
    fillRecord();
}

TestHost::TestHost(ps::PluginMainProc entry) : entry_(entry) {
    gHost = this;
    fillRecord();
}

TestHost::~TestHost() {
    // The module must be gone before its memory: it may hold pointers into it.
    if (module_) FreeLibrary(module_);
    freePluginHandle(record_.parameters);
    freePluginHandle(reinterpret_cast<void*>(data_));
    if (gHost == this) gHost = nullptr;
}

void TestHost::fillRecord() {
    image_.assign(std::size_t(kWidth) * kHeight * 3, 128);
    record_.serialNumber = 0;
    record_.abortProc = abortProc;
    record_.progressProc = progressProc;
    record_.imageSize = {kHeight, kWidth};
    record_.filterRect = {0, 0, kHeight, kWidth};
    record_.maxSpace = 64 << 20;
    record_.bufferSpace = 12345;
    record_.hostSig = ps::fourCC('T', 'S', 'T', 'H');
    record_.imageHRes = 72 << 16;
    record_.imageVRes = 72 << 16;
    record_.wholeSize = {kHeight, kWidth};
    record_.platformData = &platform_;
    bufferProcs_ = {ps::kCurrentBufferProcsVersion, 5, allocateBuffer, lockBuffer, unlockBuffer,
                    freeBuffer, bufferSpace};
    record_.bufferProcs = &bufferProcs_;
    handleProcs_.handleProcsVersion = ps::kCurrentHandleProcsVersion;
    handleProcs_.numHandleProcs = 8;
    handleProcs_.disposeProc = FakeDescriptors::dispose;
    record_.handleProcs = &handleProcs_;
    record_.displayPixels = displayPixelsProc;
    record_.advanceState = advanceStateProc;
    record_.filterCase = ps::filterCaseFlatImageNoSelection;
    record_.inputRate = 1 << 16;
    record_.maskRate = 1 << 16;
    record_.descriptorParameters = descriptors_.parameters();
    describeImage(ps::plugInModeRGBColor, 3);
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
}

ps::int16 TestHost::call(ps::int16 selector, ps::int16 preset) {
    gHost = this;
    ps::int16 result = preset;
    entry_(selector, &record_, &data_, &result);
    return result;
}

ps::int16 TestHost::callAbout(HWND parent) {
    gHost = this;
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
    if (gHost->onAbortCheck) gHost->onAbortCheck();
    return gHost->abortAnswer;
}

void TestHost::progressProc(ps::int32, ps::int32) {}

ps::OSErr TestHost::advanceStateProc() {
    ++gHost->advanceStateCalls;
    return ps::noErr;
}

ps::OSErr TestHost::displayPixelsProc(const ps::PSPixelMap*, const ps::VRect*, ps::int32,
                                      ps::int32, void*) {
    return ps::noErr;
}

ps::OSErr TestHost::allocateBuffer(ps::int32 size, ps::BufferID* id) {
    *id = static_cast<ps::BufferID>(std::malloc(size > 0 ? size : 1));
    return *id ? ps::noErr : ps::memFullErr;
}

ps::Ptr TestHost::lockBuffer(ps::BufferID id, ps::Boolean) { return reinterpret_cast<ps::Ptr>(id); }

void TestHost::unlockBuffer(ps::BufferID) {}

void TestHost::freeBuffer(ps::BufferID id) {
    ++gHost->buffersFreed;
    std::free(id);
}

ps::int32 TestHost::bufferSpace() { return 64 << 20; }

}  // namespace vel::test
