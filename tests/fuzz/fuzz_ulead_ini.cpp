// libFuzzer target for the installer's reader of a host's ini text: any
// bytes must neither crash nor read past the text, and every folder it
// hands back is text that stood in the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ulead_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const std::string_view input(text, size);
    for (const auto& folder : dirwarden::uleadPluginFolders(text, size)) {
        if (input.find(folder) == std::string_view::npos) std::abort();
    }
    return 0;
}
