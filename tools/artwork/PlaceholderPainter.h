#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace inkvane {

// Draws the placeholder images of the starter content: the logo a new
// signature starts with, the logos of the templates' made-up companies
// (monograms and simple shapes) and two illustrated portraits. Every image
// is drawn at twice the size it is shown.
class PlaceholderPainter {
public:
    // File name stem → image.
    QMap<QString, QImage> paintAll() const;

private:
    static void placeholderLogo(QPainter& painter);
    static void northwindLogo(QPainter& painter);
    static void lumenLogo(QPainter& painter);
    static void harborLogo(QPainter& painter);
    static void fernleafLogo(QPainter& painter);
    static void atlasLogo(QPainter& painter);
    static void meridianWordmark(QPainter& painter);
    static void kestrelLogo(QPainter& painter);
    static void bergMonogram(QPainter& painter);
    static void whitmoreLogo(QPainter& painter);
    struct PortraitColours {
        QColor ground;
        QColor clothes;
        QColor skin;
        QColor hair;
        bool longHair = false;
    };
    static void portrait(const PortraitColours& colours, QPainter& painter);

    // A transparent image of `size` with an antialiased painter that fills
    // without outlines, handed to `draw`.
    static QImage paint(QSize size, const std::function<void(QPainter&)>& draw);
    static void drawCentredText(QPainter& painter, const QRectF& box, const QString& text, const QString& family,
                                int pixelSize, bool bold, double letterSpacing = 0);
};

}  // namespace inkvane
