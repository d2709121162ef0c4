#pragma once

#include <string>

namespace inkvane {

// One remembered download address, kept in the "processedIdentifiers"
// settings value as {"url": ..., "identifier": ...}. The identifier is the
// object's full storage path, so equal file names in different folders or
// accounts never share an address.
struct Stored {
    std::string url;
    std::string identifier;
};

}  // namespace inkvane
