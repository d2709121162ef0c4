#include "IconRasterizer.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <stdexcept>

namespace inkvane {
namespace {

// The glyph is first drawn this large to measure where it really is.
constexpr int probeSize = 480;
// Side of the box the glyph's visible shape is fitted into: nearly the
// whole image for the dark variant, the inside of the circle for the other.
constexpr double darkBox = 40.0;
constexpr double onColourBox = 26.0;

QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Glyphs paint in their own colours or in "currentColor"; only their shape
// is used, so every colour is made opaque black before drawing.
QByteArray withPlainColours(QByteArray svg)
{
    return svg.replace("currentColor", "#000000");
}

}  // namespace

IconRasterizer::IconRasterizer(QColor darkGlyph)
    : m_darkGlyph(std::move(darkGlyph))
{
}

QImage IconRasterizer::dark(const QByteArray& svg, double scale) const
{
    return glyph(svg, darkBox * scale, m_darkGlyph);
}

QImage IconRasterizer::onColour(const QByteArray& svg, const QColor& ground, double scale) const
{
    QImage image = transparentImage(imageSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawEllipse(QRectF(0, 0, imageSize, imageSize));
    painter.drawImage(0, 0, glyph(svg, onColourBox * scale, Qt::white));
    return image;
}

QImage IconRasterizer::glyph(const QByteArray& svg, double box, const QColor& colour) const
{
    QSvgRenderer renderer(withPlainColours(svg));
    if (!renderer.isValid()) {
        throw std::runtime_error("not an SVG image Qt SVG can draw");
    }
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QImage probe = transparentImage(probeSize);
    {
        QPainter painter(&probe);
        renderer.render(&painter, QRectF(0, 0, probeSize, probeSize));
    }
    const QRect bounds = visibleBounds(probe);
    if (bounds.isEmpty()) {
        throw std::runtime_error("the SVG draws nothing");
    }
    QImage image = transparentImage(imageSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, placement(bounds, probeSize, box));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

QRect IconRasterizer::visibleBounds(const QImage& image)
{
    int left = image.width();
    int top = image.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where the whole drawing goes so that its visible part fills `box`,
// centred in the image.
QRectF IconRasterizer::placement(const QRect& probeBounds, int probeSize, double box)
{
    const double scale = box / std::max(probeBounds.width(), probeBounds.height());
    const double left = (imageSize - probeBounds.width() * scale) / 2 - probeBounds.left() * scale;
    const double top = (imageSize - probeBounds.height() * scale) / 2 - probeBounds.top() * scale;
    return QRectF(left, top, probeSize * scale, probeSize * scale);
}

}  // namespace inkvane
