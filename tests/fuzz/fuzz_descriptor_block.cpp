// The host's side of script values: a descriptor block handed back by a
// module, read as whatever bytes it holds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host_memory.h"
#include "script_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pshost::HeapMemory memory;
    ps::Handle block = memory.allocate(size);
    if (!block) return 0;
    if (size) std::memcpy(memory.lock(block), data, size);
    memory.unlock(block);
    const pshost::ScriptValues values =
        pshost::loadScriptValues(memory, reinterpret_cast<ps::PIDescriptorHandle>(block));
    // What was read survives a round trip through a new block.
    ps::PIDescriptorHandle copy = pshost::storeScriptValues(memory, values);
    if (pshost::loadScriptValues(memory, copy) != values) __builtin_trap();
    memory.dispose(reinterpret_cast<ps::Handle>(copy));
    memory.dispose(block);
    return 0;
}
