#pragma once

#include "server/ServerOptions.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace inkvane {

// Request bodies as JSON, refused (INVALID_ARGUMENT) when malformed, not an
// object or nested deeper than the server allows.
class JsonBody {
public:
    static nlohmann::json parseObject(const std::string& body, std::size_t maxDepth);
    // Also refused (413) when larger than a JSON request may be.
    static nlohmann::json parseObject(const std::string& body, const ServerLimits& limits);
};

}  // namespace inkvane
