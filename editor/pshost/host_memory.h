// The movable memory blocks behind the host's buffer and handle suites.
// Windows builds them on global memory (so blocks the plug-in made itself can
// be freed by the host); tests and benchmarks use the heap version.
#pragma once

#include "pi_basic.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace pshost {

class HostMemory {
public:
    virtual ~HostMemory() = default;
    // A zero-filled block; null when it cannot be had (never an exception:
    // the plug-in's suites answer with it).
    virtual ps::Handle allocate(std::size_t size) = 0;
    // Resizes keeping the content (new bytes zero); false when it cannot.
    virtual bool resize(ps::Handle block, std::size_t size) = 0;
    // Null is ignored; a locked block is unlocked first.
    virtual void dispose(ps::Handle block) = 0;
    virtual std::size_t size(ps::Handle block) = 0;
    virtual char* lock(ps::Handle block) = 0;  // null for a null block
    virtual void unlock(ps::Handle block) = 0;
    // Total physical memory of the machine in bytes.
    virtual std::uint64_t physicalMemory() = 0;
};

// Heap blocks with a lock count, an optional allocation limit and a count
// of live blocks, for tests and benchmarks.
class HeapMemory : public HostMemory {
public:
    ps::Handle allocate(std::size_t size) override;
    bool resize(ps::Handle block, std::size_t size) override;
    void dispose(ps::Handle block) override;
    std::size_t size(ps::Handle block) override;
    char* lock(ps::Handle block) override;
    void unlock(ps::Handle block) override;
    std::uint64_t physicalMemory() override { return physical; }

    std::uint64_t physical = 4ull << 30;
    std::size_t limit = SIZE_MAX;  // allocations above this many bytes fail
    std::size_t liveBlocks() const { return blocks_.size(); }
    int lockCount(ps::Handle block) const;
    bool owns(ps::Handle block) const { return blocks_.count(block) != 0; }

private:
    struct Block {
        std::vector<char> bytes;
        int locks = 0;
    };
    std::map<ps::Handle, std::unique_ptr<Block>> blocks_;
};

// The memory figure hosts report: the physical total, except that any total
// above 214,783,647 bytes is reported as 200,000,000.
std::int32_t memoryFigure(std::uint64_t physicalBytes);

}  // namespace pshost
