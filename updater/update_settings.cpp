/*
 * Reads and writes string values under the current user's registry key named by keyPath_. Every
 * accessor goes through read() or write(), which do nothing when no key path is set. A missing
 * value, a value of another type and any failure all read as empty, so callers see the defaults:
 * switch off, last check 0, nothing skipped and no override.
 */
#include "update_settings.h"

#include <windows.h>

#include <cstdlib>

#include "registry_key.h"

namespace vel::updater {

namespace {

constexpr char kSwitch[] = "CheckForUpdates";
constexpr char kLastCheck[] = "LastCheckTime";
constexpr char kSkipped[] = "SkipThisVersion";
constexpr char kOverride[] = "AppcastOverride";
constexpr std::int64_t kDay = 24 * 60 * 60;

}  // namespace

std::string UpdateSettings::read(const char* name) const {
    if (keyPath_.empty()) return {};
    RegistryKey key(HKEY_CURRENT_USER, keyPath_, KEY_READ);
    if (!key) return {};
    char value[2048] = {};
    // One byte is held back so the value can be terminated even when it was stored without a
    // terminator; a longer value makes the query fail and reads as empty.
    DWORD type = 0, size = sizeof value - 1;
    if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    value[std::min<DWORD>(size, sizeof value - 1)] = 0;
    return value;
}

void UpdateSettings::write(const char* name, const std::string& value) const {
    if (keyPath_.empty()) return;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    RegCloseKey(key);
}

bool UpdateSettings::automaticCheckOn() const { return read(kSwitch) == "1"; }

std::int64_t UpdateSettings::lastCheckTime() const {
    const std::string text = read(kLastCheck);
    // Text that is not a number parses as 0, which counts as never checked.
    return text.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10);
}

void UpdateSettings::recordCheckTime(std::int64_t when) const { write(kLastCheck, std::to_string(when)); }

std::string UpdateSettings::skippedVersion() const { return read(kSkipped); }

void UpdateSettings::skipVersion(const std::string& version) const { write(kSkipped, version); }

std::string UpdateSettings::feedOverride() const { return read(kOverride); }

// Example: with the last check at 1000, a check is due at 87400, exactly one day later, but not at
// 87399.
bool automaticCheckDue(std::int64_t lastCheck, std::int64_t now) {
    return lastCheck <= 0 || lastCheck > now || now - lastCheck >= kDay;
}

}  // namespace vel::updater
