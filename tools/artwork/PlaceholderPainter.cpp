/*
 * Paints a fixed set of logos and two portraits in code and returns them as images keyed by name.
 * paintAll() pairs each key with a draw function and a size, and paint() gives that function a
 * fresh canvas with its own painter. Pen, brush, opacity and clip therefore carry over between
 * steps within one drawing but not into the next. Shapes take the brush and text takes the pen, so
 * the order of setBrush, setPen and draw calls matters. Coordinates are plain pixels with y
 * growing downwards, on a 200 by 200 canvas except for the 400 by 100 wordmark.
 */
#include "PlaceholderPainter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace inkvane {
namespace {

constexpr int logoSide = 200;

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// Pointed at top and bottom: subtracting a quarter turn puts corner 0 straight above the centre.
// With centre (100, 100) and radius 100, corner 0 is (100, 0) and corner 1, at -30 degrees, is
// about (186.6, 50).
QPolygonF hexagon(QPointF centre, double radius)
{
    QPolygonF corners;
    for (int corner = 0; corner < 6; ++corner) {
        const double angle = M_PI / 3 * corner - M_PI / 2;
        corners << centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
    }
    return corners;
}

}  // namespace

// The keys become file names in the caller, so renaming one renames its file. QMap keeps them
// sorted, so iteration follows the alphabet and not the order written here.
QMap<QString, QImage> PlaceholderPainter::paintAll() const
{
    const QSize logo(logoSide, logoSide);
    const PortraitColours first{QColor(0xdc, 0xe8, 0xf2), QColor(0x2f, 0x48, 0x58), QColor(0xe8, 0xb9, 0x98),
                                QColor(0x5a, 0x3b, 0x28), true};
    const PortraitColours second{QColor(0xf6, 0xe3, 0xd4), QColor(0x6d, 0x4c, 0x8f), QColor(0xa8, 0x6f, 0x4c),
                                 QColor(0x24, 0x1d, 0x19), false};
    // The portrait lambdas can hold the colours by reference because paint() runs the draw
    // function before it returns.
    return {
        {QStringLiteral("placeholder-logo"), paint(logo, placeholderLogo)},
        {QStringLiteral("northwind-logo"), paint(logo, northwindLogo)},
        {QStringLiteral("lumen-logo"), paint(logo, lumenLogo)},
        {QStringLiteral("harbor-logo"), paint(logo, harborLogo)},
        {QStringLiteral("fernleaf-logo"), paint(logo, fernleafLogo)},
        {QStringLiteral("atlas-logo"), paint(logo, atlasLogo)},
        {QStringLiteral("meridian-wordmark"), paint(QSize(400, 100), meridianWordmark)},
        {QStringLiteral("kestrel-logo"), paint(logo, kestrelLogo)},
        {QStringLiteral("berg-monogram"), paint(logo, bergMonogram)},
        {QStringLiteral("whitmore-logo"), paint(logo, whitmoreLogo)},
        {QStringLiteral("portrait-1"), paint(logo, [&](QPainter& painter) { portrait(first, painter); })},
        {QStringLiteral("portrait-2"), paint(logo, [&](QPainter& painter) { portrait(second, painter); })},
    };
}

QImage PlaceholderPainter::paint(QSize size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this fill the areas no shape covers would show
    // garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shapes stay free of outlines until a draw function sets a pen. Once it does, later shapes
    // are outlined too, which is why most drawings set the text pen after their filled shapes.
    painter.setPen(Qt::NoPen);
    draw(painter);
    return image;
}

// The text takes the painter's current pen colour, so callers must set a pen first; under the
// initial Qt::NoPen nothing would show. Sizing in pixels keeps the result independent of the
// image's resolution setting, and letterSpacing is in pixels too, with negative values pulling
// letters together.
void PlaceholderPainter::drawCentredText(QPainter& painter, const QRectF& box, const QString& text,
                                         const QString& family, int pixelSize, bool bold, double letterSpacing)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
}

// A grey tile with a picture glyph: clearly a logo still to be chosen.
void PlaceholderPainter::placeholderLogo(QPainter& painter)
{
    painter.setBrush(QColor(0xee, 0xf1, 0xf5));
    painter.drawRoundedRect(QRectF(0, 0, logoSide, logoSide), 28, 28);
    painter.setBrush(QColor(0xc5, 0xcd, 0xd6));
    painter.drawPath(circle({128, 58}, 14));
    painter.setBrush(QColor(0xa7, 0xb2, 0xbe));
    painter.drawPolygon(QPolygonF({{44, 122}, {84, 64}, {124, 122}}));
    painter.setBrush(QColor(0x8c, 0x98, 0xa6));
    // The second peak is painted over the first, overlapping it between x = 92 and x = 124 on
    // their shared base line at y = 122.
    painter.drawPolygon(QPolygonF({{92, 122}, {122, 82}, {156, 122}}));
    painter.setPen(QColor(0x7b, 0x87, 0x94));
    drawCentredText(painter, QRectF(0, 134, logoSide, 40), QStringLiteral("YOUR LOGO"), QStringLiteral("Liberation Sans"),
                    22, true, 2);
}

// Navy seal with a serif monogram and a thin gold ring.
void PlaceholderPainter::northwindLogo(QPainter& painter)
{
    painter.setBrush(QColor(0x17, 0x36, 0x5d));
    painter.drawPath(circle({100, 100}, 100));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xc8, 0xa2, 0x4a), 4));
    // The stroke is centred on the path, so a width of 4 at radius 84 covers radii 82 to 86,
    // leaving a navy rim outside the ring.
    painter.drawPath(circle({100, 100}, 84));
    painter.setPen(Qt::white);
    drawCentredText(painter, QRectF(0, 4, logoSide, logoSide), QStringLiteral("N"), QStringLiteral("Liberation Serif"),
                    112, true);
}

// Three overlapping circles in warm and cool colours.
void PlaceholderPainter::lumenLogo(QPainter& painter)
{
    // The opacity applies to each circle as it is drawn, so every overlap lets the circle beneath
    // show through and the drawing order decides the mixed colour.
    painter.setOpacity(0.88);
    painter.setBrush(QColor(0xff, 0x6f, 0x59));
    painter.drawPath(circle({72, 76}, 56));
    painter.setBrush(QColor(0xff, 0xc3, 0x3d));
    painter.drawPath(circle({128, 76}, 56));
    painter.setBrush(QColor(0x3e, 0xc9, 0xbc));
    painter.drawPath(circle({100, 128}, 56));
}

// Teal tile with an ampersand monogram riding on a wave.
void PlaceholderPainter::harborLogo(QPainter& painter)
{
    painter.setBrush(QColor(0x0f, 0x6e, 0x6e));
    painter.drawRoundedRect(QRectF(0, 0, logoSide, logoSide), 36, 36);
    painter.setPen(Qt::white);
    drawCentredText(painter, QRectF(0, 30, logoSide, 96), QStringLiteral("H&C"), QStringLiteral("Liberation Serif"), 70,
                    true);
    QPainterPath wave(QPointF(34, 146));
    // Each crest starts where the last one ended, 33 pixels further on, so four of them run from x
    // = 34 to x = 166 and leave equal margins. The control points lie 14 above the ends, which
    // lifts the curve 10.5 at its highest, to y = 135.5.
    for (int crest = 0; crest < 4; ++crest) {
        const double x = 34 + crest * 33;
        wave.cubicTo(x + 8, 132, x + 25, 132, x + 33, 146);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x9f, 0xe3, 0xdc), 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(wave);
}

// A green leaf with a light vein on a pale round ground.
void PlaceholderPainter::fernleafLogo(QPainter& painter)
{
    painter.setBrush(QColor(0xe4, 0xf2, 0xe7));
    painter.drawPath(circle({100, 100}, 100));
    QPainterPath leaf(QPointF(56, 150));
    leaf.cubicTo(40, 80, 100, 40, 152, 44);
    // The second curve returns to the starting point (56, 150), which closes the outline.
    leaf.cubicTo(158, 100, 120, 160, 56, 150);
    painter.setBrush(QColor(0x2f, 0x85, 0x5a));
    painter.drawPath(leaf);
    painter.setBrush(Qt::NoBrush);
    // The vein has the same colour as the ground, so it looks like a slit cut through the leaf.
    painter.setPen(QPen(QColor(0xe4, 0xf2, 0xe7), 6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath vein(QPointF(58, 148));
    vein.quadTo(98, 110, 140, 58);
    painter.drawPath(vein);
}

// Charcoal hexagon with a bold letter and an orange underline.
void PlaceholderPainter::atlasLogo(QPainter& painter)
{
    painter.setBrush(QColor(0x1f, 0x29, 0x33));
    painter.drawPolygon(hexagon({100, 100}, 100));
    painter.setBrush(QColor(0xf9, 0x73, 0x16));
    // The underline has to come before the white pen is set, or it would get a white outline.
    painter.drawRoundedRect(QRectF(72, 140, 56, 10), 5, 5);
    painter.setPen(Qt::white);
    drawCentredText(painter, QRectF(0, 22, logoSide, 110), QStringLiteral("A"), QStringLiteral("Liberation Sans"), 96,
                    true);
}

// A wide logo: a globe mark beside a spaced-out company name.
void PlaceholderPainter::meridianWordmark(QPainter& painter)
{
    const QColor navy(0x1e, 0x3a, 0x5f);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(navy, 6));
    painter.drawPath(circle({50, 50}, 38));
    painter.setPen(QPen(QColor(0xc8, 0xa2, 0x4a), 5));
    // The ellipse is as tall as the circle and the line as wide, so they meet the navy ring's
    // centre line as a meridian and an equator.
    painter.drawEllipse(QPointF(50, 50), 15, 38);
    painter.drawLine(QPointF(12, 50), QPointF(88, 50));
    painter.setPen(navy);
    drawCentredText(painter, QRectF(104, 12, 296, 52), QStringLiteral("MERIDIAN"), QStringLiteral("Liberation Sans"),
                    46, true, 5);
    painter.setPen(QColor(0x6b, 0x7a, 0x8c));
    drawCentredText(painter, QRectF(104, 62, 296, 30), QStringLiteral("PARTNERS"), QStringLiteral("Liberation Sans"), 20,
                    false, 12);
}

// Dark tile with two forward chevrons, the first in crimson.
void PlaceholderPainter::kestrelLogo(QPainter& painter)
{
    painter.setBrush(QColor(0x11, 0x18, 0x27));
    painter.drawRoundedRect(QRectF(0, 0, logoSide, logoSide), 40, 40);
    // Each chevron is 78 wide with arms 30 thick. Starting at 34 and 88, the pair spans x = 34 to
    // 166, centred on the tile, with a constant gap of 54 - 30 = 24 between them.
    const auto chevron = [](double left) {
        return QPolygonF({{left, 52}, {left + 30, 52}, {left + 78, 100}, {left + 30, 148}, {left, 148}, {left + 48, 100}});
    };
    painter.setBrush(QColor(0xe1, 0x1d, 0x48));
    painter.drawPolygon(chevron(34));
    painter.setBrush(Qt::white);
    painter.drawPolygon(chevron(88));
}

// Black ring around two initials: a monochrome monogram.
void PlaceholderPainter::bergMonogram(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x11, 0x11, 0x11), 6));
    // With a 6 pixel pen, radius 94 reaches out to 97, so the ring is not cut off at the image
    // edge.
    painter.drawPath(circle({100, 100}, 94));
    painter.setPen(QColor(0x11, 0x11, 0x11));
    drawCentredText(painter, QRectF(0, 0, logoSide, logoSide), QStringLiteral("JB"), QStringLiteral("Liberation Sans"), 72,
                    false, -2);
}

// Burgundy square with a fine inner frame and serif initials.
void PlaceholderPainter::whitmoreLogo(QPainter& painter)
{
    painter.setBrush(QColor(0x7a, 0x1f, 0x2b));
    painter.drawRect(QRectF(0, 0, logoSide, logoSide));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xe8, 0xd5, 0xb0), 3));
    painter.drawRect(QRectF(12, 12, logoSide - 24, logoSide - 24));
    painter.setPen(Qt::white);
    drawCentredText(painter, QRectF(0, 0, logoSide, logoSide), QStringLiteral("W&H"), QStringLiteral("Liberation Serif"),
                    64, false);
}

// A flat head-and-shoulders illustration in a round frame.
void PlaceholderPainter::portrait(const PortraitColours& colours, QPainter& painter)
{
    const QPainterPath frame = circle({100, 100}, 100);
    // The clip trims everything that follows to the circle, including the lower corners of the
    // shoulders, which reach beyond it. The parts are then painted from back to front, so their
    // order must be kept.
    painter.setClipPath(frame);
    painter.fillPath(frame, colours.ground);
    // Long hair goes behind the head: it spans x = 58 to 142 while the face spans 68 to 132, so 10
    // pixels show on each side.
    if (colours.longHair) {
        painter.setBrush(colours.hair);
        painter.drawRoundedRect(QRectF(58, 42, 84, 112), 42, 42);
    }
    const QColor shade = colours.skin.darker(115);
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(86, 112, 28, 40), 8, 8);
    QPainterPath shoulders(QPointF(16, 200));
    shoulders.cubicTo(18, 164, 50, 144, 100, 144);
    shoulders.cubicTo(150, 144, 182, 164, 184, 200);
    shoulders.closeSubpath();
    painter.setBrush(colours.clothes);
    painter.drawPath(shoulders);
    painter.setBrush(shade);
    // The shoulders have just covered the lower end of the neck; this triangle in the same shade
    // reopens it as a V-shaped neckline.
    painter.drawPolygon(QPolygonF({{84, 144}, {116, 144}, {100, 166}}));
    painter.setBrush(colours.skin);
    painter.drawEllipse(QPointF(100, 92), 32, 38);
    // The hair on top of the head: an oval cap above a side-swept hairline.
    QPainterPath belowHairline(QPointF(58, 110));
    belowHairline.lineTo(64, 90);
    belowHairline.cubicTo(78, 70, 108, 64, 142, 92);
    belowHairline.lineTo(142, 160);
    belowHairline.lineTo(58, 160);
    belowHairline.closeSubpath();
    QPainterPath cap;
    cap.addEllipse(QPointF(100, 84), 36, 40);
    painter.setBrush(colours.hair);
    // Cutting away the region below the hairline keeps the cap off the face. That region spans x =
    // 58 to 142, wider than the cap's 64 to 136, and reaches below it, so no slivers of hair
    // remain at the sides or chin.
    painter.drawPath(cap.subtracted(belowHairline));
}

}  // namespace inkvane
