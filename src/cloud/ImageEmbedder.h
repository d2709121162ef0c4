#pragma once

#include "model/Signature.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace inkvane {

// Puts a signature's images into the signature itself, for mail programs
// that keep such images with the mail: each image is fetched through the
// image cache, drawn at the width the signature shows it at with twice the
// pixels (sharp on high-density screens), and its address replaced by a
// data: URL.
class ImageEmbedder {
public:
    enum class Scope {
        allImages,
        // Only those recipients could not load from where they are.
        unreachableImages,
    };

    struct Result {
        Signature signature;
        // Addresses that could not be fetched; they stay as they were.
        QStringList failed;
    };
    using Completion = std::function<void(Result)>;

    static constexpr int pixelDensity = 2;
    // Widths above this many CSS pixels are drawn at this width.
    static constexpr std::int64_t widestDrawnImage = 1200;

    // Runs on the main thread's event loop; the completion runs there too.
    static void embed(const Signature& signature, Scope scope, Completion completion);

    // `image` drawn `width` CSS pixels wide (at `pixelDensity`, keeping its
    // proportions) as a data: URL: PNG when it has transparency, JPEG
    // otherwise. None for a width below 1.
    static std::optional<QString> dataUrl(const QImage& image, std::int64_t width);
};

}  // namespace inkvane
