// A filter host for tests: loads a built filter module with LoadLibrary and
// calls its ENTRYPOINT the way a host does, with a filter record for a small
// 8-bit RGB image, the buffer, handle and descriptor suites, and hooks that
// let a test act inside the host's callbacks.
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

    // Runs inside the host's abort check, which the plug-in calls.
    std::function<void()> onAbortCheck;
    bool abortAnswer = false;
    int advanceStateCalls = 0;
    int buffersFreed = 0;

private:
    void fillRecord();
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
    std::vector<std::uint8_t> image_;
    std::intptr_t data_ = 0;
};

}  // namespace vel::test
