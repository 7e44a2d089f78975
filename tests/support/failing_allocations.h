// Runs out of memory on demand: while a `FailingAllocations` is alive, the
// operator new of the thread that made it counts its requests and the one numbered `failAt`
// (1-based) throws std::bad_alloc, as an allocation that finds no room would.
// Link `failing_allocations.cpp` into a test program to replace operator new
// for the whole program; outside such a scope it allocates as usual.
#pragma once

#include <cstddef>

namespace vel::test {

class FailingAllocations {
public:
    // failAt 0 fails nothing and only counts.
    explicit FailingAllocations(long failAt);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    long requests() const;  // operator new calls seen so far in this scope
    bool failed() const;    // the chosen request came and was refused
};

}  // namespace vel::test
