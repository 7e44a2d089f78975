// libFuzzer target for the update feed reader: any bytes must neither crash
// nor hang it, and a release it reports keeps within its bounds, with a
// version it could compare.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "appcast.h"
#include "version_order.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vel::updater;
    const FeedReading reading = readAppcast(std::string_view(reinterpret_cast<const char*>(data), size));
    if (reading.outcome == FeedReading::Outcome::Newest) {
        const Release& r = reading.newest;
        if (r.version.empty() || r.version.size() > kMaxVersionBytes) std::abort();
        if (r.title.size() > kMaxFieldBytes || r.downloadUrl.size() > kMaxFieldBytes ||
            r.releaseNotesUrl.size() > kMaxFieldBytes)
            std::abort();
        if (compareVersions(r.version, r.version) != 0) std::abort();
    }
    if (reading.outcome == FeedReading::Outcome::Malformed && reading.reason.empty()) std::abort();
    return 0;
}
