/*
 * Paints a rounded panel whose border is settled by look() at each paint, so setters only store a
 * value and ask for a repaint.
 */
#include "app/kit/StyledView.h"

#include "app/kit/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace inkvane {

StyledView::StyledView(QWidget* parent)
    : QWidget(parent)
{
}

void StyledView::setFlag(bool& flag, bool on)
{
    flag = on;
    update();
}

void StyledView::setFillColor(const QColor& colour)
{
    fill_ = colour;
    update();
}

StyledView::Look StyledView::look() const
{
    Look look;
    // This flag alone decides whether a border is drawn; the three colour flags leave the width at
    // 0. Among them primary wins over secondary and secondary over grey.
    if (includesBorder_) {
        look.borderColor = Palette::borderGray();
        look.clipsToBounds = true;
        look.borderWidth = 0.5;
    }
    if (primaryBorder_)
        look.borderColor = Palette::navy();
    else if (secondaryBorder_)
        look.borderColor = Palette::accentBlue();
    else if (grayBorder_)
        look.borderColor = Palette::borderGray();
    return look;
}

void StyledView::paintEvent(QPaintEvent*)
{
    const Look look = this->look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), look.cornerRadius, look.cornerRadius);
    painter.fillPath(shape, fill_);
    // Any width above 0 is drawn one pixel wide, so 0.5 acts as a switch.
    if (look.borderWidth > 0) {
        painter.setPen(QPen(look.borderColor, 1.0));
        painter.drawPath(shape);
    }
}

}  // namespace inkvane
