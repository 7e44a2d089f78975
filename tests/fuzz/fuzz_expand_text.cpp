// expandText with its arguments: the text itself and the values its
// placeholders bring in. The context's texts are terminated by the
// start-of-run copy; the parameter block's text 9 ("!a") comes straight
// from the host-kept block and may hold anything.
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
        const std::string bytes = take(data, size, std::min<std::size_t>(size ? data[0] : 0, sizeof text - 1));
        std::memcpy(text, bytes.data(), bytes.size());
    }
    const std::string blockText = take(data, size, sizeof block.texts[9]);
    std::memset(block.texts[9], 'x', sizeof block.texts[9]);
    std::memcpy(block.texts[9], blockText.data(), blockText.size());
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
