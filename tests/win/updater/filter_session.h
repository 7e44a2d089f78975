// The real filter module's dialog, opened through the test host on a thread
// of its own as a host runs it, for tests of the update check.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "test_host.h"

namespace vel::test {

class FilterSession {
public:
    // Loads the module at `modulePath` and opens its dialog.
    explicit FilterSession(const std::string& modulePath);
    ~FilterSession();
    FilterSession(const FilterSession&) = delete;
    FilterSession& operator=(const FilterSession&) = delete;

    HWND dialog() const { return dialog_; }

    // The module's first set-up (loading the library, or finding none)
    // comes with its first preview, a moment after the dialog shows.
    ::testing::AssertionResult waitForFirstSetUp();

    // Clicks the About button and closes the About box; the module's
    // question about an update check follows it.
    ::testing::AssertionResult about();

    // Cancel: the module shuts the library down before Start returns.
    void close();

private:
    TestHost host_;
    std::thread thread_;
    HWND dialog_ = nullptr;
};

}  // namespace vel::test
