/*
 * Draws a colour text as a small icon and sets it on the button, redrawing only when the text
 * changes.
 */
#include "app/editor/ColorSwatchButton.h"

#include "app/editor/ColorText.h"
#include "app/kit/Palette.h"

#include <QPainter>
#include <QPixmap>

namespace inkvane {
namespace {

constexpr int swatchSide = 14;

QIcon swatchIcon(const std::optional<std::string>& colorText, qreal pixelRatio)
{
    // At a pixel ratio of 2 the pixmap is 28 by 28 device pixels, while the painter still works in
    // 14 by 14 units.
    QPixmap pixmap(QSize(swatchSide, swatchSide) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset centres the 1-wide outline on whole pixels at ratio 1, from 0.5 to 13.5,
    // and keeps it inside the pixmap.
    const QRectF box(0.5, 0.5, swatchSide - 1, swatchSide - 1);
    painter.setPen(QPen(Palette::textGray(), 1));
    const QColor colour = colorText ? ColorText::toQColor(*colorText) : QColor(Qt::transparent);
    if (colour.alpha() > 0) {
        painter.setBrush(colour);
        painter.drawRoundedRect(box, 3, 3);
    } else {
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(QPen(QColor(0xd0, 0x30, 0x30), 1.2));
        painter.drawLine(box.bottomLeft() + QPointF(2, -2), box.topRight() + QPointF(-2, 2));
    }
    return QIcon(pixmap);
}

}  // namespace

ColorSwatchButton::ColorSwatchButton(const QString& objectName, const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setObjectName(objectName);
    setIconSize(QSize(swatchSide, swatchSide));
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatchButton::showColor(const std::optional<std::string>& colorText)
{
    // An absent colour equals the initial shown_, so without hasShown_ the first call with no
    // colour would return early and leave the button without its struck-through swatch.
    if (hasShown_ && shown_ == colorText)
        return;
    hasShown_ = true;
    shown_ = colorText;
    setIcon(swatchIcon(colorText, devicePixelRatioF()));
    // The swatch says its colour to those who cannot see it.
    setAccessibleDescription(colorText ? QString::fromStdString(*colorText) : tr("No colour"));
}

}  // namespace inkvane
