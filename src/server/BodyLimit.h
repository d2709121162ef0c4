#pragma once

#include <cstddef>
#include <string>

namespace inkvane {

// Size limits of request bodies: JSON requests are held to a smaller limit
// than uploads (the HTTP layer refuses anything above the largest).
class BodyLimit {
public:
    // Raises 413 when `body` exceeds `limit` bytes.
    static void check(const std::string& body, std::size_t limit);
};

}  // namespace inkvane
