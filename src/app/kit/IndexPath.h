#pragma once

namespace inkvane {

// A row's place in a sectioned list.
struct IndexPath {
    int row = -1;
    int section = -1;

    bool operator==(const IndexPath&) const = default;
};

}  // namespace inkvane
