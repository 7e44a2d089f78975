// The script values a host plays back: whatever keys and integers its
// descriptor holds, under any play options and host signature.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fake_descriptors.h"
#include "parameter_block.h"
#include "pi_filter.h"
#include "script_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const ps::int16 playInfo = ps::int16(data[0] % 4);
    const bool hostKnown = data[1] & 1;
    data += 2;
    size -= 2;

    vel::test::DescriptorItems items;
    for (; size >= 8; data += 8, size -= 8) {
        ps::DescriptorKeyID key;
        std::int32_t value;
        std::memcpy(&key, data, 4);
        std::memcpy(&value, data + 4, 4);
        items.emplace_back(key, value);
    }

    vel::test::FakeDescriptors descriptors;
    descriptors.play(items, playInfo);
    ps::HandleProcs handles{};
    handles.disposeProc = vel::test::FakeDescriptors::dispose;
    ps::FilterRecord record{};
    record.descriptorParameters = descriptors.parameters();
    record.handleProcs = &handles;
    record.hostSig = hostKnown ? ps::fourCC('8', 'B', 'I', 'M') : 0;
    // Both records are large: one of each, cleared for every input.
    static vel::ParameterBlock block;
    static vel::ScriptRecord script;
    std::memset(&block, 0, sizeof block);
    std::memset(&script, 0, sizeof script);
    block.queryForParameters = 1;

    bool showDialog = false;
    std::int32_t count = 0;
    vel::readScriptParameters(record, block, script, showDialog, count);
    // Only indices 0-255 are kept, each value under its own key.
    std::int32_t recorded = 0;
    for (int i = 0; i < vel::kControlCount; ++i) recorded += script.recorded[i];
    if (count < recorded || count > std::int32_t(items.size())) __builtin_trap();
    for (const auto& [key, value] : items) {
        const int index = vel::scriptIndexOf(key);
        if (index >= 0 && vel::scriptKeyFor(index) != key) __builtin_trap();
    }
    vel::writeScriptParameters(record, script);
    return 0;
}
