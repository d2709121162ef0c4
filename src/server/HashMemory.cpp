#include "server/HashMemory.h"

#include <argon2.h>

#include <sys/mman.h>

namespace inkvane {
namespace {

constexpr std::size_t hugePage = std::size_t(2) << 20;

std::size_t roundUp(std::size_t value, std::size_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

}  // namespace

int HashMemory::allocate(std::uint8_t** memory, std::size_t bytes)
{
    // Map a huge page more than needed and keep the aligned middle, so the
    // whole buffer can be backed by huge pages.
    const std::size_t length = roundUp(bytes, hugePage);
    void* mapped = mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        *memory = nullptr;
        return ARGON2_MEMORY_ALLOCATION_ERROR;
    }
    auto* start = static_cast<std::uint8_t*>(mapped);
    auto* aligned = reinterpret_cast<std::uint8_t*>(roundUp(reinterpret_cast<std::uintptr_t>(start), hugePage));
    if (aligned != start) {
        munmap(start, static_cast<std::size_t>(aligned - start));
    }
    munmap(aligned + length, hugePage - static_cast<std::size_t>(aligned - start));
    // Only advice: without transparent huge pages the buffer works as well.
    madvise(aligned, length, MADV_HUGEPAGE);
    *memory = aligned;
    return ARGON2_OK;
}

void HashMemory::release(std::uint8_t* memory, std::size_t bytes)
{
    if (memory) {
        munmap(memory, roundUp(bytes, hugePage));
    }
}

}  // namespace inkvane
