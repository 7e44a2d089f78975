// Reads an update feed (an RSS appcast) and picks its newest release. The
// feed comes from the network, so it is read as hostile input: its size is
// bounded, no document type or entity declaration is accepted (nothing is
// ever expanded beyond XML's five named characters and numeric references),
// nesting is bounded, and a field too long or a version of odd characters
// makes its item count as absent rather than be cut. Portable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vel::updater {

inline constexpr std::size_t kMaxFeedBytes = 1 << 20;
inline constexpr std::size_t kMaxFieldBytes = 2048;
inline constexpr std::size_t kMaxVersionBytes = 32;
inline constexpr int kMaxNesting = 32;

struct Release {
    std::string version;          // the enclosure's version attribute
    std::string title;
    std::string releaseNotesUrl;  // may be empty
    std::string downloadUrl;      // the item's page, else the enclosure's address; may be empty
};

struct FeedReading {
    enum class Outcome { Newest, NoRelease, Malformed };
    Outcome outcome = Outcome::Malformed;
    Release newest;      // when Newest
    std::string reason;  // when Malformed: what is wrong, as a user may read it
};

FeedReading readAppcast(std::string_view feed);

}  // namespace vel::updater
