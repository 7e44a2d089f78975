// The shipped module in a small host of the test's own that raises, handles
// and throws exceptions of its own around and inside the module's calls, as
// hosts written in C++ or Delphi do.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_exceptions.h"
#include "message_box_responder.h"
#include "process_memory.h"
#include "test_host.h"
#include "waiting.h"

namespace vel::test {
namespace {

constexpr const char* kFrameworkError = "Sorry, a framework error occured.";

// A host that already ran Parameters and plays no dialog: Start runs at once.
void prepareSilentRun(TestHost& host) {
    ASSERT_EQ(host.call(ps::filterSelectorParameters), ps::noErr);
    host.descriptors().play({}, ps::plugInDialogDontDisplay);
}

// The abort check of a run of the whole image halfway through the effect's
// work (the framework's copy of the tile checks before it, once a row), so
// that a test can act in the middle of the blur whatever the number of threads.
int abortCheckInTheMiddleOfTheBlur(TestHost& host) {
    prepareSilentRun(host);
    int checks = 0, beforeTheEffect = -1;
    host.onAbortCheck = [&] { ++checks; };
    host.onProgress = [&](ps::int32, ps::int32) {
        if (beforeTheEffect < 0) beforeTheEffect = checks;
    };
    EXPECT_EQ(host.call(ps::filterSelectorStart), ps::noErr);
    EXPECT_EQ(host.call(ps::filterSelectorFinish), ps::noErr);
    host.onAbortCheck = nullptr;
    host.onProgress = nullptr;
    EXPECT_GE(beforeTheEffect, 0);
    return beforeTheEffect + (checks - beforeTheEffect + 1) / 2;
}

// The ids of this process's threads.
std::vector<DWORD> threadsOfThisProcessById() {
    std::vector<DWORD> ids;
    const std::unique_ptr<void, decltype(&CloseHandle)> snapshot(
        CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0), CloseHandle);
    if (snapshot.get() == INVALID_HANDLE_VALUE) return ids;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.push_back(entry.th32ThreadID);
    return ids;
}

int threadsOfThisProcess() {
    return static_cast<int>(threadsOfThisProcessById().size());
}

// For a failure message: each thread's id and the module its start address lies in.
std::string describeThreads() {
    using QueryThread = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<QueryThread>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread"));
    std::string text;
    for (DWORD id : threadsOfThisProcessById()) {
        void* start = nullptr;
        if (HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id)) {
            constexpr int kStartAddress = 9;  // ThreadQuerySetWin32StartAddress
            if (query) query(thread, kStartAddress, &start, sizeof start, nullptr);
            CloseHandle(thread);
        }
        char module[MAX_PATH] = "?";
        HMODULE owner = nullptr;
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                   GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               static_cast<const char*>(start), &owner))
            GetModuleFileNameA(owner, module, sizeof module);
        char line[MAX_PATH + 64];
        std::snprintf(line, sizeof line, "%04lx at %p (%s)\n", static_cast<unsigned long>(id),
                      start, module);
        text += line;
    }
    return text;
}

// No more threads than `count` once Wine's own short-lived ones (started or
// ended at any time) are gone; a worker left behind never ends.
::testing::AssertionResult threadsComeBackTo(int count) {
    return vel::test::waitFor("the threads to come back to " + std::to_string(count),
                              [count] { return threadsOfThisProcess() <= count; });
}

// The module takes as many threads as the process may use processors.
class ProcessorsForTheTest {
  public:
    explicit ProcessorsForTheTest(bool onlyOne) {
        GetProcessAffinityMask(GetCurrentProcess(), &all_, &system_);
        if (onlyOne) SetProcessAffinityMask(GetCurrentProcess(), all_ & (~all_ + 1));
    }
    ~ProcessorsForTheTest() { SetProcessAffinityMask(GetCurrentProcess(), all_); }
    ProcessorsForTheTest(const ProcessorsForTheTest&) = delete;
    ProcessorsForTheTest& operator=(const ProcessorsForTheTest&) = delete;

  private:
    DWORD_PTR all_ = 0, system_ = 0;
};

// body(c) for every case, first with every processor, then with one.
template <typename Case, std::size_t N, typename Body>
void onEveryAndOneProcessor(const Case (&cases)[N], const Body& body) {
    for (bool oneProcessor : {false, true}) {
        ProcessorsForTheTest processors(oneProcessor);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (oneProcessor ? ", one processor" : ", every processor"));
            body(c);
        }
    }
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
// and, unloaded, leaves nothing behind: with every processor the effect's
// workers are stopped and joined on the exception's way out.
TEST_F(GuestInHost, AHostExceptionThroughTheCallLeavesTheModuleUsable) {
    struct Case {
        const char* name;
        bool inTheBlur;  // else at the first check, before the first tile
    };
    const Case cases[] = {{"before the tile", false}, {"inside the blur", true}};
    // Counted inside the first case: its trace starts the test framework's
    // own watcher thread for this thread.
    int threadsBefore = -1;
    onEveryAndOneProcessor(cases, [&](const Case& c) {
        if (threadsBefore < 0) threadsBefore = threadsOfThisProcess();
        {
            TestHost host(VEL_FILTER_MODULE);
            ASSERT_TRUE(host.loaded());
            host.resizeImage(200, 120);
            const int atAbortCheck = c.inTheBlur ? abortCheckInTheMiddleOfTheBlur(host) : 1;
            prepareSilentRun(host);
            int checks = 0;
            host.onAbortCheck = [&] {
                if (++checks == atAbortCheck) raiseForeignCxxException();
            };
            EXPECT_EQ(hostCatches([&] { host.call(ps::filterSelectorStart); }),
                      kForeignCxxException);
            EXPECT_GE(checks, atAbortCheck);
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
        EXPECT_TRUE(threadsComeBackTo(threadsBefore)) << describeThreads();
    });
}

TEST_F(GuestInHost, AFaultInsideTheBlurIsReportedOnceAndLeaksNothing) {
    constexpr SIZE_T kOutputBytes = 16 << 20;
    const std::unique_ptr<void, void (*)(void*)> output(
        VirtualAlloc(nullptr, kOutputBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE),
        [](void* p) { VirtualFree(p, 0, MEM_RELEASE); });
    ASSERT_NE(output.get(), nullptr);
    auto protectOutput = [&](DWORD protection) {
        DWORD was = 0;
        ASSERT_TRUE(VirtualProtect(output.get(), kOutputBytes, protection, &was));
    };
    struct Case {
        const char* name;
        std::function<void(TestHost&, int middleCheck)> arrange;
    };
    const Case cases[] = {
        {"a host callback faults",
         [](TestHost& h, int middleCheck) {
             h.onAbortCheck = [checks = 0, middleCheck]() mutable {
                 if (++checks == middleCheck) *gBadInt = 1;
             };
         }},
        {"the output memory goes bad",
         [&](TestHost& h, int) {
             h.onAdvanceState = [&](ps::FilterRecord& r) {
                 protectOutput(PAGE_READWRITE);
                 if (r.outData) r.outData = output.get();
             };
             h.onProgress = [&](ps::int32, ps::int32) { protectOutput(PAGE_NOACCESS); };
         }},
    };
    onEveryAndOneProcessor(cases, [&](const Case& c) {
        TestHost host(VEL_FILTER_MODULE);
        ASSERT_TRUE(host.loaded());
        host.resizeImage(600, 400);
        const int middleCheck = abortCheckInTheMiddleOfTheBlur(host);
        // Enough rounds that a block as small as the style step's 64 KB table,
        // lost at every fault, stands out of what the heaps keep.
        constexpr int kRounds = 20;
        std::size_t settled = 0;
        int settledThreads = 0;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            prepareSilentRun(host);
            c.arrange(host, middleCheck);
            EXPECT_EQ(host.call(ps::filterSelectorStart, 0), ps::userCanceledErr);
            host.onAbortCheck = nullptr;
            host.onAdvanceState = nullptr;
            host.onProgress = nullptr;
            EXPECT_EQ(boxTexts(),
                      std::vector<std::string>{"Error Message: Memory access violation!\n\n"});
            EXPECT_EQ(host.buffersAllocated, host.buffersFreed);
            // The first rounds start what Wine keeps for message boxes.
            if (round == 1) {
                settled = committedBytes();
                settledThreads = threadsOfThisProcess();
            } else if (round > 1) {
                EXPECT_TRUE(threadsComeBackTo(settledThreads)) << describeThreads();
            }
        }
        // Signed: the heaps may also give memory back.
        const long long grown =
            static_cast<long long>(committedBytes()) - static_cast<long long>(settled);
        RecordProperty("committed_bytes_growth", std::to_string(grown));
        EXPECT_LT(grown, 512 * 1024);

        prepareSilentRun(host);
        EXPECT_EQ(host.call(ps::filterSelectorStart), ps::noErr);
        EXPECT_EQ(host.call(ps::filterSelectorFinish), ps::noErr);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        EXPECT_NE(host.sampleAt(300, 200, 0), TestHost::imageSample(300, 200, 0));
    });
}

}  // namespace
}  // namespace vel::test
