#pragma once

#include <chrono>
#include <cstddef>

namespace inkvane {

// What one connection may cost the HTTP layer before a request reaches an
// endpoint: everything a client controls is bounded before it is read.
struct HttpServerLimits {
    // The body, counted as it arrives (chunked bodies included).
    std::size_t maxBodyBytes = 6 << 20;
    // The request line and all header lines together.
    std::size_t maxHeaderBytes = 32 << 10;
    // From the connection's start or its previous answer to the end of the
    // next request's headers: idle and slow connections are closed.
    std::chrono::milliseconds headerTimeout{10'000};
    // For the body, once the headers are in.
    std::chrono::milliseconds bodyTimeout{30'000};
    // For sending an answer.
    std::chrono::milliseconds writeTimeout{30'000};
    // Connections open at once; more are closed as soon as accepted.
    std::size_t maxConnections = 512;
};

}  // namespace inkvane
