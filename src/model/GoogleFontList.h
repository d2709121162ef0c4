#pragma once

#include "model/FontItem.h"

#include <optional>
#include <vector>

namespace inkvane {

// The root of the font catalogue file: the families in display order.
struct GoogleFontList {
    std::optional<std::vector<FontItem>> items;

    bool operator==(const GoogleFontList&) const = default;
};

}  // namespace inkvane
