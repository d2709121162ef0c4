#pragma once

#include "server/HttpHeaders.h"

#include <string>

namespace inkvane {

// The answer to a request; the HTTP layer adds the framing headers.
struct HttpResponse {
    int status = 200;
    HttpHeaders headers;
    std::string body;

    // Replaces every value of the header.
    void setHeader(const std::string& name, const std::string& value)
    {
        headers.erase(name);
        headers.emplace(name, value);
    }
};

}  // namespace inkvane
