// The test process's memory, for tests that repeat something and must see
// it hold flat.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <cstddef>

namespace vel::test {

// Committed private memory. Wine reports no PrivateUsage; PagefileUsage is
// the same figure on Windows and a live one under Wine.
inline std::size_t committedBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

}  // namespace vel::test
