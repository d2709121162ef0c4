#pragma once

#include <cstddef>
#include <cstdint>

namespace inkvane {

// The working memory of a password hash, mapped for each hash and returned
// to the system when it ends. From malloc, each thread's arena kept the
// 19 MiB of the hashes it ran for good; mapped in huge pages where the
// system allows, faulting it in anew costs no more than reusing it.
// The two functions have the shape of libargon2's allocation callbacks.
class HashMemory {
public:
    static int allocate(std::uint8_t** memory, std::size_t bytes);
    static void release(std::uint8_t* memory, std::size_t bytes);
};

}  // namespace inkvane
