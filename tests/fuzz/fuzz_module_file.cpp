// A whole module file as the editor's discovery reads it: the resource
// directory, then every property list (and older-style pair) it holds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "pe_resources.h"
#include "plugin_info.h"
#include "plugin_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> image(data, size);
    const pe::ResourceDirectory directory = pe::readResources(image);
    for (const pe::Resource& resource : directory.resources) {
        // Every datum must lie inside the image it was read from.
        if (!resource.data.empty() &&
            (resource.data.data() < data || resource.data.data() + resource.data.size() > data + size))
            __builtin_trap();
    }
    for (const pe::Resource& pipl : pe::resourcesOfType(directory, pe::ResourceKey::named(u"PIPL"))) {
        pshost::TPSPluginInfo info;
        pshost::readPropertyList(pipl.data, info);
        pshost::readEntryPointProperty(pipl.data, 0x38363634);  // '8664'
    }
    pshost::readModuleEntries(image, "C:\\Plug-ins\\fuzz.8bf", pshost::kI386Modules);
    pshost::readModuleEntries(image, "C:\\Plug-ins\\fuzz.8bf", pshost::kAmd64Modules);
    return 0;
}
