// The one way a test waits for something another thread or process does.
// A wait ends on the condition, never on the clock alone: the limit only
// stops a test that would otherwise hang, and its failure names what was
// awaited. Absence is never shown by waiting quietly: wait for the event
// that would come before the unwanted one, or drive the timer yourself.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace vel::test {

// Generous: a busy machine with two cores and Wine's start-up can take tens
// of seconds, and a passing test never waits this long.
inline constexpr std::chrono::milliseconds kWaitLimit{60000};

inline ::testing::AssertionResult waitFor(const std::string& what, const std::function<bool()>& condition,
                                          std::chrono::milliseconds limit = kWaitLimit) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + limit;
    for (;;) {
        if (condition()) return ::testing::AssertionSuccess();
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (condition()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << limit.count() << " ms for " << what << ", in vain";
}

}  // namespace vel::test
