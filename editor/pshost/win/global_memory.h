// The host's movable blocks on Windows global memory. Blocks are handed out
// as handles; the plug-in's own blocks (its data word, its parameters) reach
// the host as locked addresses, and both forms are accepted everywhere.
#pragma once

#include "host_memory.h"

#include <set>

namespace pshost {

class GlobalMemory : public HostMemory {
public:
    ps::Handle allocate(std::size_t size) override;
    bool resize(ps::Handle block, std::size_t size) override;
    void dispose(ps::Handle block) override;
    std::size_t size(ps::Handle block) override;
    char* lock(ps::Handle block) override;
    void unlock(ps::Handle block) override;
    std::uint64_t physicalMemory() override;

private:
    // The global handle behind a block: our own handles as they are, other
    // values (the plug-in's locked addresses) through the system's lookup.
    void* globalOf(ps::Handle block) const;
    std::set<ps::Handle> own_;
};

}  // namespace pshost
