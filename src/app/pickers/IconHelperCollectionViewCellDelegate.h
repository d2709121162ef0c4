#pragma once

#include "app/kit/IndexPath.h"

namespace inkvane {

// The icon library, as a grid cell sees it: told when the cell's delete
// button is pressed.
class IconHelperCollectionViewCellDelegate {
public:
    virtual ~IconHelperCollectionViewCellDelegate() = default;
    virtual void didTapDelete(const IndexPath& indexPath) = 0;
};

}  // namespace inkvane
