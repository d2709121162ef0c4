#pragma once

#include "cloud/FirebaseImageInfo.h"

#include <QImage>

#include <optional>

namespace inkvane {

// The outcome of fetching one listed image. `error` is present exactly when
// `image` is absent: domain "ImageDownloadError", code -1.
struct ImageDownload {
    struct Error {
        std::string domain = "ImageDownloadError";
        int code = -1;
    };

    std::optional<QImage> image;
    FirebaseImageInfo imageData;
    std::optional<Error> error;
};

}  // namespace inkvane
