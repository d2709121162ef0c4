#pragma once

#include <string>

namespace inkvane {

// The description of a stored object: the uploader sets the content type,
// the service fills in the rest.
struct StorageMetadata {
    std::string contentType;
    std::string fullPath;
    std::string name;
    std::string bucket;
    long long size = 0;
};

}  // namespace inkvane
