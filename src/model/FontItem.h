#pragma once

#include <optional>
#include <string>
#include <vector>

namespace inkvane {

// One font family of the catalogue. Only `family` is used by the rest of
// the system; the other fields are read and kept.
struct FontItem {
    std::optional<std::string> family;
    std::optional<std::vector<std::string>> variants;
    std::optional<bool> bold;
    std::optional<bool> italicized;

    bool operator==(const FontItem&) const = default;
};

}  // namespace inkvane
