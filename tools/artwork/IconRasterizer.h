#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>

namespace inkvane {

// Draws an SVG glyph as a small square PNG-ready image, whatever the
// glyph's own colours and margins: the glyph's visible shape is measured
// and fitted into a fixed box, so glyphs from different sets come out at
// the same optical size.
class IconRasterizer {
public:
    static constexpr int imageSize = 48;

    explicit IconRasterizer(QColor darkGlyph);

    // The glyph in the dark colour on a transparent ground.
    QImage dark(const QByteArray& svg, double scale) const;
    // The glyph in white on a circle of `ground`.
    QImage onColour(const QByteArray& svg, const QColor& ground, double scale) const;

private:
    QImage glyph(const QByteArray& svg, double box, const QColor& colour) const;
    static QRect visibleBounds(const QImage& image);
    static QRectF placement(const QRect& probeBounds, int probeSize, double box);

    QColor m_darkGlyph;
};

}  // namespace inkvane
