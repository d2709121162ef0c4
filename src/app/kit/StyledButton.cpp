/*
 * Draws the application's push button from a handful of flags. Setters store a value and ask for a
 * repaint, and for a new layout where the size may change. Each paint calls look(), which takes
 * its colour from mainColour() and settles background, border and radius at the current height.
 * Pressed and hover tints are then applied on top, except in the platform look, which is left to
 * QPushButton.
 */
#include "app/kit/StyledButton.h"

#include "app/kit/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

namespace inkvane {

StyledButton::StyledButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setCursor(Qt::PointingHandCursor);
    // Hover makes Qt repaint on enter and leave, so the tint that depends on underMouse() does not
    // go stale.
    setAttribute(Qt::WA_Hover);
}

void StyledButton::setFlag(bool& flag, bool on)
{
    flag = on;
    updateGeometry();
    update();
}

void StyledButton::setOverrideFontSize(qreal points)
{
    overrideFontSize_ = points;
    updateGeometry();
    update();
}

void StyledButton::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    update();
}

void StyledButton::setColorOverride(const QColor& colour)
{
    colorOverride_ = colour;
    update();
}

// The first match wins: an override beats the secondary flag, which beats black, and navy is what
// remains.
QColor StyledButton::mainColour() const
{
    if (colorOverride_)
        return *colorOverride_;
    if (secondaryColor_)
        return Palette::accentBlue();
    if (black_)
        return Qt::black;
    return Palette::navy();
}

StyledButton::Look StyledButton::look() const
{
    Look look;
    look.fontSize = overrideFontSize_;
    // The primary flag starts out true, so setting plain alone does not lead here; primary must be
    // switched off too. A colour override has no effect in this branch.
    if (plain_ && !black_ && !secondaryColor_ && !primaryColor_) {
        look.platformLook = true;
        look.tint = palette().color(QPalette::ButtonText);
        look.titleColor = look.tint;
        look.borderColor = Qt::transparent;
        return look;
    }
    const QColor colour = mainColour();
    if (filled_) {
        look.background = colour;
        look.tint = Qt::white;
        look.titleColor = Qt::white;
    } else {
        look.titleColor = colour;
        look.tint = colour;
        look.borderColor = colour;
    }
    if (bordered_) {
        // Half the height gives fully round ends, 18 for a button 36 high.
        look.cornerRadius = height() / 2.0;
        look.borderWidth = 0.5;
    } else {
        look.borderColor = Qt::transparent;
        look.borderWidth = 0;
        look.cornerRadius = cornerRadius_;
    }
    return look;
}

QSize StyledButton::sizeHint() const
{
    QFont font = this->font();
    font.setPointSizeF(overrideFontSize_ * 0.75);
    const QFontMetrics metrics(font);
    // A title 100 wide with an icon 20 wide asks for 100 + 32 + 20 + 6 = 158.
    int width = metrics.horizontalAdvance(text()) + 32;
    if (!icon().isNull())
        width += iconSize().width() + 6;
    return QSize(std::max(width, 44), std::max(metrics.height() + 16, 36));
}

QColor StyledButton::backgroundForState(const QColor& background) const
{
    if (isDown())
        return background.darker(125);
    if (underMouse())
        return background.lighter(115);
    return background;
}

void StyledButton::paintEvent(QPaintEvent* event)
{
    const Look look = this->look();
    QFont font = this->font();
    font.setPointSizeF(look.fontSize * 0.75);  // points of the layout are pixels at 96 dpi
    if (look.platformLook) {
        setFont(font);
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, look.cornerRadius, look.cornerRadius);
    if (look.background) {
        painter.fillPath(shape, backgroundForState(*look.background));
    } else if (isDown() || underMouse()) {
        QColor wash = look.titleColor;
        wash.setAlphaF(isDown() ? 0.16f : 0.08f);
        painter.fillPath(shape, wash);
    }
    if (look.borderWidth > 0 && look.borderColor.alpha() > 0) {
        painter.setPen(QPen(look.borderColor, std::max(look.borderWidth, 1.0)));
        painter.drawPath(shape);
    }
    if (hasFocus()) {
        painter.setPen(QPen(Palette::accentBlue(), 1.5));
        painter.drawRoundedRect(frame.adjusted(1.5, 1.5, -1.5, -1.5), look.cornerRadius, look.cornerRadius);
    }

    painter.setFont(font);
    painter.setPen(look.titleColor);
    QRect content = rect().adjusted(8, 0, -8, 0);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        // The title's width counts its 6 pixel gap, so icon and title are centred as one block;
        // without a title the icon is centred alone.
        const int textWidth = text().isEmpty() ? 0 : painter.fontMetrics().horizontalAdvance(text()) + 6;
        const int left = content.left() + (content.width() - size.width() - textWidth) / 2;
        const QRect iconRect(left, (height() - size.height()) / 2, size.width(), size.height());
        icon().paint(&painter, iconRect);
        // QRect::right() is the last pixel inside, so adding 7 leaves a gap of 6: an icon at 20,
        // 16 wide, ends at 35 and the title starts at 42.
        content.setLeft(iconRect.right() + 7);
        painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, text());
        return;
    }
    painter.drawText(content, Qt::AlignCenter, text());
}

}  // namespace inkvane
