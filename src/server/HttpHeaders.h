#pragma once

#include <map>
#include <string>

#include <strings.h>

namespace inkvane {

// Header names compare without regard to case, as HTTP has them.
struct HeaderNameLess {
    bool operator()(const std::string& left, const std::string& right) const
    {
        return ::strcasecmp(left.c_str(), right.c_str()) < 0;
    }
};

// The headers of a request or response, in the order they came within
// each name.
using HttpHeaders = std::multimap<std::string, std::string, HeaderNameLess>;

}  // namespace inkvane
