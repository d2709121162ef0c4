#pragma once

#include <QString>

#include <optional>

namespace inkvane {

// One choice of a DataPickerViewController. Two items are the same item
// when their identifiers are equal.
struct ItemSelection {
    QString title;
    std::optional<QString> image;
    QString identifier;

    bool operator==(const ItemSelection& other) const { return identifier == other.identifier; }
};

}  // namespace inkvane
