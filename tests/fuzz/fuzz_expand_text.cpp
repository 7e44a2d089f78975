// expandText with its arguments: the text itself and the values its
// placeholders bring in. The context's texts are terminated by the
// start-of-run copy; the parameter block's text 9 ("!a") is read straight
// from the block the host keeps and hands back, and may hold anything.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "expand_text.h"
#include "parameter_block.h"
#include "plugin_globals.h"

namespace {

// Takes up to `count` bytes from the front of the input.
std::string take(const std::uint8_t*& data, std::size_t& size, std::size_t count) {
    count = std::min(count, size);
    std::string bytes(reinterpret_cast<const char*>(data), count);
    data += count;
    size -= count;
    return bytes;
}

std::int32_t takeNumber(const std::uint8_t*& data, std::size_t& size) {
    std::int32_t value = 0;
    const std::string bytes = take(data, size, sizeof value);
    std::memcpy(&value, bytes.data(), bytes.size());
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static vel::ParameterBlock block;
    vel::FilterContext& c = vel::gContext;
    std::memset(c.texts, 0, sizeof c.texts);
    for (auto& text : c.texts) {
        // A length byte, then that many bytes of the text.
        const std::string length = take(data, size, 1);
        const std::size_t count = length.empty() ? 0 : std::uint8_t(length[0]);
        const std::string bytes = take(data, size, std::min(count, sizeof text - 1));
        std::memcpy(text, bytes.data(), bytes.size());
    }
    // The block's tail as the host hands it back: text 9 and what follows it
    // to the block's end, not necessarily terminated anywhere.
    auto* tail = reinterpret_cast<std::uint8_t*>(block.texts[9]);
    const std::size_t tailSize = reinterpret_cast<std::uint8_t*>(&block + 1) - tail;
    const std::string blockTail = take(data, size, tailSize);
    std::memset(tail, 'x', tailSize);
    std::memcpy(tail, blockTail.data(), blockTail.size());
    vel::gParams = size % 2 ? &block : nullptr;
    c.imageWidth = takeNumber(data, size);
    c.imageHeight = takeNumber(data, size);
    c.imageMode = takeNumber(data, size);
    c.zoom = takeNumber(data, size);

    const std::string text = take(data, size, size);
    const char* expanded = vel::expandText(text.c_str());
    if (std::strlen(expanded) >= vel::kExpandedTextSize) __builtin_trap();
    const char* stripped = vel::stripEllipsis(text.c_str());
    if (std::strlen(stripped) >= vel::kStrippedTextSize) __builtin_trap();
    vel::gParams = nullptr;
    return 0;
}
