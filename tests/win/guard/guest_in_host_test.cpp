// The shipped module in a small host of the test's own that raises, handles
// and throws exceptions of its own around and inside the module's calls, as
// hosts written in C++ or Delphi do.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fault_guard.h"
#include "message_box_responder.h"
#include "process_memory.h"
#include "test_host.h"

namespace vel::test {
namespace {

constexpr const char* kFrameworkError = "Sorry, a framework error occured.";
// What a host compiled with Microsoft's compiler raises for a C++ throw.
constexpr std::uint32_t kForeignCxxException = 0xE06D7363;
void* const kBadPointer = reinterpret_cast<void*>(16);
volatile int* volatile gBadInt = static_cast<volatile int*>(kBadPointer);

// The host's own handler around `body`, taking any exception code, as a
// host's try/except or catch around its call of the module would.
std::uint32_t hostCatches(const std::function<void()>& body) {
    return runGuarded([](void* f) { (*static_cast<const std::function<void()>*>(f))(); },
                      const_cast<std::function<void()>*>(&body), nullptr,
                      [](std::uint32_t) { return true; });
}

void raiseForeignCxxException() {
    RaiseException(kForeignCxxException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

// What a host does with exceptions of its own, with or without a module.
void hostHandlesItsOwnExceptions() {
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

// A host that already ran Parameters and plays no dialog: Start runs at once.
void prepareSilentRun(TestHost& host) {
    ASSERT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
    host.descriptors().play({}, ps::plugInDialogDontDisplay);
}

class GuestInHost : public ::testing::Test {
protected:
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const SeenBox& box : responder.seen()) texts.push_back(box.caption + ": " + box.text);
        responder.clear();
        return texts;
    }
    MessageBoxResponder responder;
};

// Loads the module, makes a call (one the module faults in, when `fault`),
// unloads it and raises and handles the host's own exceptions; answers how
// much the process's memory grew over the rounds after the first few.
std::size_t loadCallUnloadRounds(int rounds, bool fault, MessageBoxResponder& responder) {
    std::size_t settled = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        {
            TestHost host(VEL_FILTER_MODULE);
            EXPECT_TRUE(host.loaded());
            if (!host.loaded()) return 0;
            EXPECT_EQ(host.call(ps::filterSelectorPrepare), ps::noErr);
            if (fault)
                host.record().descriptorParameters =
                    static_cast<ps::PIDescriptorParameters*>(kBadPointer);
            EXPECT_EQ(host.call(ps::filterSelectorFinish, 0), fault ? 1 : 0);
            std::vector<SeenBox> seen = responder.seen();
            responder.clear();
            EXPECT_EQ(seen.size(), fault ? 1u : 0u);
            if (fault && !seen.empty()) {
                EXPECT_EQ(seen[0].caption, "Error");
                EXPECT_EQ(seen[0].text, kFrameworkError);
            }
        }
        hostHandlesItsOwnExceptions();
        // The first rounds fill the heaps and Wine's caches.
        if (round == 4) settled = committedBytes();
    }
    return committedBytes() - settled;
}

// A fault the module caught must leave nothing behind in the host: after
// the module is unloaded the host's own exceptions reach the host's own
// handlers, however often this happens, and the faults cost no memory
// beyond what loading and unloading the module costs anyway.
TEST_F(GuestInHost, AfterACaughtFaultAndUnloadingTheHostHandlesItsOwnExceptions) {
    constexpr int kRounds = 50;
    const std::size_t withoutFaults = loadCallUnloadRounds(kRounds, false, responder);
    const std::size_t withFaults = loadCallUnloadRounds(kRounds, true, responder);
    RecordProperty("committed_growth_without_faults", std::to_string(withoutFaults));
    RecordProperty("committed_growth_with_faults", std::to_string(withFaults));
    EXPECT_LT(withFaults, withoutFaults + 256 * 1024);
}

// IsBadReadPtr in a callback: the host's own handler answers, the module
// never sees the fault, and the run ends well.
TEST_F(GuestInHost, AHostCallbackThatHandlesItsOwnFaultGetsItsAnswer) {
    TestHost host(VEL_FILTER_MODULE);
    ASSERT_TRUE(host.loaded());
    prepareSilentRun(host);
    std::vector<BOOL> answers;
    host.onAbortCheck = [&] { answers.push_back(IsBadReadPtr(kBadPointer, 4)); };
    EXPECT_EQ(host.call(ps::filterSelectorStart), ps::noErr);
    EXPECT_EQ(host.call(ps::filterSelectorFinish), ps::noErr);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers, std::vector<BOOL>(answers.size(), TRUE));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{});
    EXPECT_NE(host.sampleAt(10, 10, 0), TestHost::imageSample(10, 10, 0));
}

// An exception a callback raises is the host's: it passes the module's
// guards to the host's handler outside the call. The module stays usable
// and, unloaded, leaves nothing behind.
TEST_F(GuestInHost, AHostExceptionThroughTheCallLeavesTheModuleUsable) {
    struct Case {
        const char* name;
        int atAbortCheck;  // 1: before the first tile; the later ones come from the blur
    };
    const Case cases[] = {{"before the tile", 1}, {"inside the blur", 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TestHost host(VEL_FILTER_MODULE);
            ASSERT_TRUE(host.loaded());
            host.resizeImage(200, 120);
            prepareSilentRun(host);
            int checks = 0;
            host.onAbortCheck = [&] {
                if (++checks == c.atAbortCheck) raiseForeignCxxException();
            };
            EXPECT_EQ(hostCatches([&] { host.call(ps::filterSelectorStart); }), kForeignCxxException);
            EXPECT_GE(checks, c.atAbortCheck);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{});
            // Whatever the interrupted run took from the host's suite came back.
            EXPECT_EQ(host.buffersAllocated, host.buffersFreed);

            host.onAbortCheck = nullptr;
            host.descriptors().play({}, ps::plugInDialogDontDisplay);
            EXPECT_EQ(host.call(ps::filterSelectorStart), ps::noErr);
            EXPECT_EQ(host.call(ps::filterSelectorFinish), ps::noErr);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{});
            EXPECT_NE(host.sampleAt(100, 60, 0), TestHost::imageSample(100, 60, 0));
        }
        hostHandlesItsOwnExceptions();
    }
}

// A fault in the middle of the blur (a callback it makes faults and nobody
// nearer handles it): the event dispatcher reports it once, the run ends as
// cancelled, and what the effect held for the run is given back.
TEST_F(GuestInHost, AFaultInsideTheBlurIsReportedOnceAndLeaksNothing) {
    TestHost host(VEL_FILTER_MODULE);
    ASSERT_TRUE(host.loaded());
    host.resizeImage(600, 400);
    constexpr int kRounds = 12;
    std::size_t settled = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        prepareSilentRun(host);
        int checks = 0;
        host.onAbortCheck = [&] {
            if (++checks == 700) *gBadInt = 1;
        };
        EXPECT_EQ(host.call(ps::filterSelectorStart, 0), ps::userCanceledErr);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Error Message: Memory access violation!\n\n"});
        EXPECT_EQ(host.buffersAllocated, host.buffersFreed);
        if (round == 1) settled = committedBytes();
    }
    const std::size_t grown = committedBytes() - settled;
    RecordProperty("committed_bytes_growth", std::to_string(grown));
    EXPECT_LT(grown, std::size_t(512 * 1024));
}

}  // namespace
}  // namespace vel::test
