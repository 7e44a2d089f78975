/*
 * Packs a map of four-character keys to integers into one block of host memory and reads it back.
 * storeScriptValues writes a 32-bit count followed by one fixed-size record per entry, each tagged
 * typeInteger, and returns the block as a descriptor handle. loadScriptValues reverses this and
 * keeps only records tagged typeInteger. Both reach the bytes through HostMemory's lock and
 * unlock, so reading needs a memory object that can resolve the block.
 */
#include "script_values.h"

#include <cstring>

namespace pshost {
namespace {
// Layout: int32 count, then per value: key, type, int32 value.
struct StoredValue {
    ps::DescriptorKeyID key;
    ps::DescType type;
    ps::int32 value;
};
}  // namespace

// Each digit is taken modulo 10, so only the last four decimal digits count: 12 gives
// '0','0','1','2', and 12345 gives '2','3','4','5'.
ps::DescriptorKeyID controlKey(int index) {
    const char digits[5] = {char('0' + index / 1000 % 10), char('0' + index / 100 % 10), char('0' + index / 10 % 10),
                            char('0' + index % 10), 0};
    return ps::fourCC(digits[0], digits[1], digits[2], digits[3]);
}

ps::PIDescriptorHandle storeScriptValues(HostMemory& memory, const ScriptValues& values) {
    // An empty map still gets a block of four bytes holding a count of zero.
    const std::size_t size = sizeof(ps::int32) + values.size() * sizeof(StoredValue);
    ps::Handle block = memory.allocate(size);
    if (!block) return nullptr;
    char* bytes = memory.lock(block);
    const auto count = static_cast<ps::int32>(values.size());
    std::memcpy(bytes, &count, sizeof count);
    std::size_t at = sizeof count;
    // std::map iterates in ascending key order, so the records are laid out sorted by key.
    for (const auto& [key, value] : values) {
        const StoredValue stored{key, ps::typeInteger, value};
        std::memcpy(bytes + at, &stored, sizeof stored);
        at += sizeof stored;
    }
    memory.unlock(block);
    // The block is returned still allocated; whoever receives the handle disposes of it.
    return reinterpret_cast<ps::PIDescriptorHandle>(block);
}

ScriptValues loadScriptValues(HostMemory& memory, ps::PIDescriptorHandle descriptor) {
    ScriptValues values;
    const auto block = reinterpret_cast<ps::Handle>(descriptor);
    const std::size_t size = memory.size(block);
    // A null descriptor, or a block too small to hold the count, yields an empty map.
    if (!descriptor || size < sizeof(ps::int32)) return values;
    const char* bytes = memory.lock(block);
    ps::int32 count = 0;
    std::memcpy(&count, bytes, sizeof count);
    // Stops at the stored count or at the last record that fits wholly in the block, whichever
    // comes first: with room for two records and a count of 5, two are read. A negative count
    // reads nothing.
    for (ps::int32 i = 0; i < count && sizeof count + (i + 1) * sizeof(StoredValue) <= size; ++i) {
        StoredValue stored;
        std::memcpy(&stored, bytes + sizeof count + i * sizeof(StoredValue), sizeof stored);
        // Records of any other type are skipped; a key that appears twice keeps its later value.
        if (stored.type == ps::typeInteger) values[stored.key] = stored.value;
    }
    memory.unlock(block);
    return values;
}

}  // namespace pshost
