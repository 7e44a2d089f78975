// A host's descriptor suite for tests: integer items under four-character
// keys, played back to the plug-in and recorded from it. Portable, so the
// scripting code is tested natively and under Wine with the same fake.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pi_descriptor.h"

namespace vel::test {

using DescriptorItems = std::vector<std::pair<ps::DescriptorKeyID, std::int32_t>>;

// One fake suite at a time: the suite's procedures are plain C callbacks
// without a context, so they reach the live instance through a static.
class FakeDescriptors {
public:
    FakeDescriptors();
    ~FakeDescriptors();
    FakeDescriptors(const FakeDescriptors&) = delete;
    FakeDescriptors& operator=(const FakeDescriptors&) = delete;

    // The record to put into FilterRecord::descriptorParameters.
    ps::PIDescriptorParameters* parameters() { return &parameters_; }

    // Makes `items` the descriptor the next Start reads, with `playInfo`.
    void play(const DescriptorItems& items, ps::int16 playInfo);

    // What the plug-in wrote at its last close, in the order it put them.
    const DescriptorItems& written() const { return written_; }
    int writesClosed() const { return writesClosed_; }

    // The disposeProc of the fake host's handle suite lands here.
    static void dispose(ps::Handle handle);
    int disposed() const { return disposed_; }

    // A host that refuses to open a write descriptor.
    void refuseWrites(bool refuse) { refuseWrites_ = refuse; }

    // Errors the suite's calls answer (0: success). A failing getInteger
    // still moves on; a failing putInteger stores nothing.
    ps::OSErr getIntegerError = ps::noErr;
    ps::OSErr closeReadError = ps::noErr;
    ps::OSErr putIntegerError = ps::noErr;
    ps::OSErr closeWriteError = ps::noErr;

    // Items of a descriptor handle made by this fake (null for none).
    static const DescriptorItems* itemsOf(ps::PIDescriptorHandle handle);

private:
    static ps::PIReadDescriptor openRead(ps::PIDescriptorHandle, ps::DescriptorKeyIDArray);
    static ps::OSErr closeRead(ps::PIReadDescriptor);
    static ps::Boolean getKey(ps::PIReadDescriptor, ps::DescriptorKeyID*, ps::DescType*, ps::int32*);
    static ps::OSErr getInteger(ps::PIReadDescriptor, ps::int32*);
    static ps::PIWriteDescriptor openWrite();
    static ps::OSErr closeWrite(ps::PIWriteDescriptor, ps::PIDescriptorHandle*);
    static ps::OSErr putInteger(ps::PIWriteDescriptor, ps::DescriptorKeyID, ps::int32);

    ps::ReadDescriptorProcs readProcs_{};
    ps::WriteDescriptorProcs writeProcs_{};
    ps::PIDescriptorParameters parameters_{};
    DescriptorItems written_;
    int writesClosed_ = 0;
    int disposed_ = 0;
    bool refuseWrites_ = false;
    std::vector<DescriptorItems*> handles_;
};

}  // namespace vel::test
