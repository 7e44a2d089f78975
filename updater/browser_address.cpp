#include "browser_address.h"

#include <cctype>

#include "appcast.h"

namespace vel::updater {

bool isSafeBrowserAddress(std::string_view address) {
    constexpr std::string_view kScheme = "https://";
    if (address.size() <= kScheme.size() || address.size() > kMaxFieldBytes) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
    // A host must follow; nothing the shell could read as a second argument.
    const char first = address[kScheme.size()];
    if (first == '/' || first == '\\') return false;
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
            c == '`' || c == '|' || c == '{' || c == '}')
            return false;
    }
    return true;
}

}  // namespace vel::updater
