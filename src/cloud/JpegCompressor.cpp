/*
 * Scales an image down and encodes it as JPEG, lowering the quality while the data is over the
 * size limit. An image in memory is drawn at the target size by a painter, while a file is scaled
 * by its decoder; both then go through the same quality steps. Those steps first encode at full
 * quality, because the size of that result decides the quality tried next. No state is kept
 * between calls, and a failure before any usable data exists gives none.
 */
#include "cloud/JpegCompressor.h"

#include "core/DebugLog.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace inkvane {
namespace {

constexpr double qualityStep = 0.05;

// The lower bound of one pixel keeps very thin images from becoming empty: a side of 0.4 points at
// scale 1 would round to 0.
QSize pixelSize(const QSizeF& points, qreal scale)
{
    return QSize(std::max(1, qRound(points.width() * scale)), std::max(1, qRound(points.height() * scale)));
}

void logSize(const char* label, qsizetype byteCount) { debugLog(label + std::to_string(byteCount)); }

// JPEG has no alpha: transparent parts would come out black, so they are
// laid on white, the colour of nearly every message body.
QImage onWhite(const QImage& image)
{
    if (!image.hasAlphaChannel()) {
        return image;
    }
    QImage flat(image.size(), QImage::Format_RGB32);
    // With the same pixel ratio on both images, drawing at (0, 0) covers `flat` exactly; otherwise
    // the picture would come out at another size than the canvas.
    flat.setDevicePixelRatio(image.devicePixelRatio());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QPoint(0, 0), image);
    painter.end();
    return flat;
}

}  // namespace

// The height is checked after the width has been fitted, so it sees the already reduced value.
// 1000 x 2000 becomes 750 x 1500, then 400 x 800, then 200 x 400.
QSizeF JpegCompressor::targetPointSize(const QSizeF& imagePointSize)
{
    double width = imagePointSize.width() * drawnFraction;
    double height = imagePointSize.height() * drawnFraction;
    if (width > maximumSide) {
        height = height * maximumSide / width;
        width = maximumSide;
    }
    if (height > maximumSide) {
        width = width * maximumSide / height;
        height = maximumSide;
    }
    return {width, height};
}

std::optional<QByteArray> JpegCompressor::compress(const QImage& image)
{
    if (image.isNull()) {
        debugLog("Could not convert image to Data");
        return std::nullopt;
    }
    // Sizes are reckoned in points and turned back into pixels: 800 x 400 pixels at ratio 2 are
    // 400 x 200 points, drawn as 300 x 150 points, which is 600 x 300 pixels.
    const qreal scale = image.devicePixelRatio();
    const auto target = targetPointSize(QSizeF(image.size()) / scale);
    QImage drawn(pixelSize(target, scale), QImage::Format_ARGB32_Premultiplied);
    if (drawn.isNull()) {
        debugLog("Could not convert image to Data");
        return std::nullopt;
    }
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(drawn.size())), image);
    }
    // Set only after painting, since the painter's rectangle above is in pixels and a ratio set
    // earlier would enlarge it.
    drawn.setDevicePixelRatio(scale);
    return compressDrawn(drawn);
}

std::optional<QByteArray> JpegCompressor::compressFile(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // Some formats don't tell their size before decoding; the picture is then read whole and
    // scaled by `compress`, which also handles a failed read.
    if (!stored.isValid()) {
        return compress(reader.read());
    }
    // Orientation tags turn the picture after decoding; the scaled size is
    // the stored picture's.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSizeF shown = turned ? QSizeF(stored.height(), stored.width()) : QSizeF(stored);
    const QSize target = pixelSize(targetPointSize(shown), 1.0);
    // A stored 4000 x 3000 picture turned by 90 degrees is shown as 3000 x 4000, so its target is
    // 300 x 400, and the decoder is asked for 400 x 300 before the turn.
    reader.setScaledSize(turned ? target.transposed() : target);
    QImage drawn = reader.read();
    if (drawn.isNull()) {
        debugLog("Could not convert image to Data");
        return std::nullopt;
    }
    return compressDrawn(drawn);
}

std::optional<QByteArray> JpegCompressor::compressDrawn(const QImage& image)
{
    const QImage drawn = onWhite(image);
    const auto initial = encode(drawn, 1.0);
    if (!initial) {
        debugLog("Could not convert image to Data");
        return std::nullopt;
    }
    logSize("Initial Size: ", initial->size());
    double quality = startingQuality(initial->size());
    auto data = encode(drawn, quality);
    if (!data) {
        debugLog("Failed to compress image");
        return std::nullopt;
    }
    logSize("New Size: ", data->size());
    while (data->size() > sizeLimit && quality > 0) {
        quality -= qualityStep;
        auto smaller = encode(drawn, quality);
        if (!smaller) {
            debugLog("Failed to compress image further");
            // The last data that could be encoded is still returned, even though it is over the
            // limit.
            break;
        }
        data = std::move(smaller);
        logSize("Adjusted Size: ", data->size());
    }
    return data;
}

std::optional<QByteArray> JpegCompressor::encode(const QImage& image, double quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Repeated subtraction can take the quality slightly below zero; the clamp keeps such a value
    // at 0, as Qt reads -1 as its default quality.
    writer.setQuality(std::clamp(static_cast<int>(std::lround(quality * 100.0)), 0, 100));
    if (!writer.write(image)) {
        return std::nullopt;
    }
    return bytes;
}

double JpegCompressor::startingQuality(qsizetype byteCount)
{
    if (byteCount <= sizeLimit) {
        return 1.0;
    }
    // This is the base-2 logarithm of `byteCount / sizeLimit`: 76800 bytes give about 0.58, and
    // 102400 bytes or more give 1.0.
    const double quality = std::log(static_cast<double>(sizeLimit) / static_cast<double>(byteCount)) / -0.6931471805599453;
    return std::clamp(quality, 0.0, 1.0);
}

}  // namespace inkvane
