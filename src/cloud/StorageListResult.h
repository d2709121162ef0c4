#pragma once

#include "cloud/StorageReference.h"

#include <vector>

namespace inkvane {

// The files and sub-folders directly inside a folder.
struct StorageListResult {
    std::vector<StorageReference> items;
    std::vector<StorageReference> prefixes;
};

}  // namespace inkvane
