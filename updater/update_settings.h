// The values the update check keeps under the key the host names through
// set_registry_path (current user): the switch the editor writes, the time
// of the last check, the release the user skipped, and the feed address
// that replaces the built-in one for tests (the installer never writes it,
// and it is read only when present).
#pragma once

#include <cstdint>
#include <string>

namespace vel::updater {

class UpdateSettings {
public:
    explicit UpdateSettings(std::string keyPath) : keyPath_(std::move(keyPath)) {}

    bool automaticCheckOn() const;      // "CheckForUpdates" is "1"
    std::int64_t lastCheckTime() const;  // seconds since 1970; 0 when never
    void recordCheckTime(std::int64_t when) const;
    std::string skippedVersion() const;
    void skipVersion(const std::string& version) const;
    std::string feedOverride() const;

private:
    std::string read(const char* name) const;
    void write(const char* name, const std::string& value) const;
    std::string keyPath_;
};

// Whether an automatic check is due `now`, a day after the last one; a
// last check in the future (a clock set back) counts as none.
bool automaticCheckDue(std::int64_t lastCheck, std::int64_t now);

}  // namespace vel::updater
