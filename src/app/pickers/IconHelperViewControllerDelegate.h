#pragma once

#include "cloud/ImageDownload.h"

#include <optional>

namespace inkvane {

// Receives the image chosen in the icon library; none means "clear".
class IconHelperViewControllerDelegate {
public:
    virtual ~IconHelperViewControllerDelegate() = default;
    virtual void didChooseImage(const std::optional<ImageDownload>& image) = 0;
};

}  // namespace inkvane
