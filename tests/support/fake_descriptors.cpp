/*
 * Implements the fake descriptor suite. The constructor fills the read and write procedure tables
 * with static callbacks and registers the instance in `gCurrent`, since the callbacks get no
 * context. `play` copies items into a heap handle. openRead, getKey and getInteger walk a handle's
 * items through a `Reader` token, while openWrite, putInteger and closeWrite collect items in a
 * `Writer` and close them into a new handle kept as `written_`. Handles listed in `handles_` are
 * freed by the destructor, and `itemsOf` accepts only pointers in that list.
 */
#include "fake_descriptors.h"

#include <algorithm>

namespace vel::test {

namespace {

// Set by each constructor and cleared only by the destructor of that same instance.
FakeDescriptors* gCurrent = nullptr;

// `next` indexes the next key to report, `current` the item whose value `getInteger` returns, and
// `valuePending` lets that value be read once per key.
struct Reader {
    const DescriptorItems* items;
    std::size_t next;
    std::size_t current;
    bool valuePending;
};

struct Writer {
    DescriptorItems items;
};

}  // namespace

FakeDescriptors::FakeDescriptors() {
    gCurrent = this;
    readProcs_.readDescriptorProcsVersion = ps::kCurrentReadDescriptorProcsVersion;
    readProcs_.numReadDescriptorProcs = ps::kCurrentReadDescriptorProcsCount;
    readProcs_.openReadDescriptorProc = openRead;
    readProcs_.closeReadDescriptorProc = closeRead;
    readProcs_.getKeyProc = getKey;
    readProcs_.getIntegerProc = getInteger;
    writeProcs_.writeDescriptorProcsVersion = ps::kCurrentWriteDescriptorProcsVersion;
    writeProcs_.numWriteDescriptorProcs = ps::kCurrentWriteDescriptorProcsCount;
    writeProcs_.openWriteDescriptorProc = openWrite;
    writeProcs_.closeWriteDescriptorProc = closeWrite;
    writeProcs_.putIntegerProc = putInteger;
    parameters_.readDescriptorProcs = &readProcs_;
    parameters_.writeDescriptorProcs = &writeProcs_;
    // The play info stays dialog display until `play` sets another.
    parameters_.playInfo = ps::plugInDialogDisplay;
}

FakeDescriptors::~FakeDescriptors() {
    for (DescriptorItems* items : handles_) delete items;
    if (gCurrent == this) gCurrent = nullptr;
}

void FakeDescriptors::play(const DescriptorItems& items, ps::int16 playInfo) {
    auto* handle = new DescriptorItems(items);
    handles_.push_back(handle);
    // The handle the plug-in sees is just the address of the owned item vector.
    parameters_.descriptor = reinterpret_cast<ps::PIDescriptorHandle>(handle);
    parameters_.playInfo = playInfo;
}

const DescriptorItems* FakeDescriptors::itemsOf(ps::PIDescriptorHandle handle) {
    if (!gCurrent || !handle) return nullptr;
    auto* items = reinterpret_cast<DescriptorItems*>(handle);
    const auto& all = gCurrent->handles_;
    // Pointers this fake did not make give null, so foreign handles are never read as items.
    return std::find(all.begin(), all.end(), items) != all.end() ? items : nullptr;
}

void FakeDescriptors::dispose(ps::Handle handle) {
    // Only counts disposal of this fake's handles; the memory is freed in the destructor.
    if (gCurrent && itemsOf(reinterpret_cast<ps::PIDescriptorHandle>(handle))) ++gCurrent->disposed_;
}

ps::PIReadDescriptor FakeDescriptors::openRead(ps::PIDescriptorHandle descriptor,
                                               ps::DescriptorKeyIDArray) {
    const DescriptorItems* items = itemsOf(descriptor);
    if (!items) return nullptr;
    return reinterpret_cast<ps::PIReadDescriptor>(new Reader{items, 0, 0, false});
}

ps::OSErr FakeDescriptors::closeRead(ps::PIReadDescriptor token) {
    delete reinterpret_cast<Reader*>(token);
    return gCurrent ? gCurrent->closeReadError : ps::noErr;
}

ps::Boolean FakeDescriptors::getKey(ps::PIReadDescriptor token, ps::DescriptorKeyID* key,
                                    ps::DescType* type, ps::int32* flags) {
    auto* reader = reinterpret_cast<Reader*>(token);
    if (reader->next >= reader->items->size()) return false;
    // Every item is reported as an integer with no flags.
    reader->current = reader->next++;
    *key = (*reader->items)[reader->current].first;
    *type = ps::typeInteger;
    *flags = 0;
    reader->valuePending = true;
    return true;
}

ps::OSErr FakeDescriptors::getInteger(ps::PIReadDescriptor token, ps::int32* value) {
    auto* reader = reinterpret_cast<Reader*>(token);
    if (!reader->valuePending) return ps::paramErr;
    // A configured error returns before the value is written or the pending flag is cleared.
    if (gCurrent && gCurrent->getIntegerError != ps::noErr) return gCurrent->getIntegerError;
    *value = (*reader->items)[reader->current].second;
    reader->valuePending = false;
    return ps::noErr;
}

ps::PIWriteDescriptor FakeDescriptors::openWrite() {
    // Gives null when no fake is live or writes are refused, which a plug-in sees as a failed
    // open.
    if (!gCurrent || gCurrent->refuseWrites_) return nullptr;
    return reinterpret_cast<ps::PIWriteDescriptor>(new Writer{});
}

ps::OSErr FakeDescriptors::putInteger(ps::PIWriteDescriptor token, ps::DescriptorKeyID key,
                                      ps::int32 value) {
    // The error comes back before anything is stored, so the failed item is missing from
    // `written`.
    if (gCurrent && gCurrent->putIntegerError != ps::noErr) return gCurrent->putIntegerError;
    reinterpret_cast<Writer*>(token)->items.emplace_back(key, value);
    return ps::noErr;
}

ps::OSErr FakeDescriptors::closeWrite(ps::PIWriteDescriptor token,
                                      ps::PIDescriptorHandle* descriptor) {
    auto* writer = reinterpret_cast<Writer*>(token);
    auto* handle = new DescriptorItems(writer->items);
    delete writer;
    // The new handle, `written_` and the close count are all updated before the configured close
    // error is returned.
    gCurrent->handles_.push_back(handle);
    gCurrent->written_ = *handle;
    ++gCurrent->writesClosed_;
    *descriptor = reinterpret_cast<ps::PIDescriptorHandle>(handle);
    return gCurrent->closeWriteError;
}

}  // namespace vel::test
