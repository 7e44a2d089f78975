// What a host does with exceptions of its own around and inside a module's
// calls, as hosts written in C++ or Delphi do: its own handler around a call,
// a C++ exception of another compiler raised in a callback, a fault.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "fault_guard.h"

namespace vel::test {

// What a host compiled with Microsoft's compiler raises for a C++ throw.
inline constexpr std::uint32_t kForeignCxxException = 0xE06D7363;
inline void* const kBadPointer = reinterpret_cast<void*>(16);
inline volatile int* volatile gBadInt = static_cast<volatile int*>(kBadPointer);

// The host's own handler around `body`, taking any exception code, as a
// host's try/except or catch around its call of the module would.
inline std::uint32_t hostCatches(const std::function<void()>& body) {
    return runGuarded([](void* f) { (*static_cast<const std::function<void()>*>(f))(); },
                      const_cast<std::function<void()>*>(&body), nullptr,
                      [](std::uint32_t) { return true; });
}

inline void raiseForeignCxxException() {
    RaiseException(kForeignCxxException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

// What a host does with exceptions of its own, with or without a module.
inline void hostHandlesItsOwnExceptions() {
    // A fault the system's own handler takes back.
    EXPECT_TRUE(IsBadReadPtr(kBadPointer, 4));
    EXPECT_EQ(hostCatches([] { *gBadInt = 1; }), 0xC0000005u);
    EXPECT_EQ(hostCatches(raiseForeignCxxException), kForeignCxxException);
    bool caught = false;
    try {
        throw std::runtime_error("host");
    } catch (const std::runtime_error&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

}  // namespace vel::test
