#include "failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Only the thread that made the scope counts: helper threads of the test
// (a message box responder) allocate at their own pace.
thread_local bool tArmed = false;
std::atomic<long> gRequests{0};
std::atomic<long> gFailAt{0};
std::atomic<bool> gFailed{false};

}  // namespace

namespace vel::test {

FailingAllocations::FailingAllocations(long failAt) {
    gRequests = 0;
    gFailAt = failAt;
    gFailed = false;
    tArmed = true;
}

FailingAllocations::~FailingAllocations() { tArmed = false; }

long FailingAllocations::requests() const { return gRequests; }
bool FailingAllocations::failed() const { return gFailed; }

}  // namespace vel::test

void* operator new(std::size_t size) {
    if (tArmed) {
        const long request = ++gRequests;
        if (request == gFailAt) {
            gFailed = true;
            throw std::bad_alloc();
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
