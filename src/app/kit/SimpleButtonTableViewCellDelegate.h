/*
 * Lets the owner of a button row learn of presses; an argument is empty when the row was not given
 * it.
 */
#pragma once

#include "app/kit/IndexPath.h"

#include <QString>

#include <optional>

namespace inkvane {

class SimpleButtonTableViewCellDelegate {
public:
    virtual ~SimpleButtonTableViewCellDelegate() = default;
    virtual void didPressButton(const std::optional<IndexPath>& indexPath,
                                const std::optional<QString>& buttonIdentifier) = 0;
};

}  // namespace inkvane
