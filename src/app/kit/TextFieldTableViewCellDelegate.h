#pragma once

#include "app/kit/IndexPath.h"

#include <optional>

namespace inkvane {

// Told when the quantity of a TextFieldTableViewCell changes.
class TextFieldTableViewCellDelegate {
public:
    virtual ~TextFieldTableViewCellDelegate() = default;
    virtual void quantityDidChange(int quantity, const std::optional<IndexPath>& index) = 0;
};

}  // namespace inkvane
