#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace inkvane {

// The upload compression of images: three quarters of the point size,
// fitted into 400 x 400 points, then JPEG quality stepped down until the
// data fits the size limit. Logs each size as it goes. Thread-safe.
class JpegCompressor {
public:
    static constexpr qsizetype sizeLimit = 51200;
    static constexpr double maximumSide = 400.0;
    // The share of the image's point size that is drawn.
    static constexpr double drawnFraction = 0.75;
    // A side longer than this is drawn at `maximumSide` whatever its length.
    static constexpr double largestUsefulSide = maximumSide / drawnFraction;

    // The point size the image is drawn at.
    static QSizeF targetPointSize(const QSizeF& imagePointSize);
    // Draws `image` at the target size and compresses it.
    static std::optional<QByteArray> compress(const QImage& image);
    // Decodes the file straight to the target size (the JPEG decoder scales
    // while decoding) and compresses that.
    static std::optional<QByteArray> compressFile(const QString& path);
    // The quality steps on an image already drawn at its target size;
    // transparent parts are laid on white.
    static std::optional<QByteArray> compressDrawn(const QImage& image);
    // JPEG bytes at `quality` from 0.0 to 1.0; none when encoding fails.
    static std::optional<QByteArray> encode(const QImage& image, double quality);
    // The first quality tried for data of `byteCount` bytes at quality 1.0.
    static double startingQuality(qsizetype byteCount);
};

}  // namespace inkvane
