#pragma once

#include "server/HttpHeaders.h"

#include <string>

namespace inkvane {

// A request as the HTTP layer read it, body included.
struct HttpRequest {
    std::string method;
    // As sent: the path, still percent-encoded, and the query.
    std::string target;
    HttpHeaders headers;
    std::string body;
    // The peer's address as the socket names it.
    std::string remoteAddress;

    // The first value of the header; empty when there is none.
    std::string header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

}  // namespace inkvane
