/*
 * Paints a square check box from one of two icons and reports toggles to an optional delegate. A
 * click reaches nextCheckState(), which lets QAbstractButton flip the state first, so the delegate
 * hears the new value. setSelected() goes through setChecked() instead and changes the picture
 * without a report.
 */
#include "app/kit/CheckableButton.h"

#include "app/kit/CheckableButtonDelegate.h"
#include "app/kit/ImageAssets.h"
#include "app/kit/Palette.h"

#include <QPainter>

namespace inkvane {

CheckableButton::CheckableButton(QWidget* parent)
    : QAbstractButton(parent)
    , unselectedImage(ImageAssets::tintedIcon(QStringLiteral("square"), Palette::accentBlue()))
    , selectedImage(ImageAssets::tintedIcon(QStringLiteral("checkmark.square.fill"), Palette::accentBlue()))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void CheckableButton::nextCheckState()
{
    QAbstractButton::nextCheckState();
    if (delegate)
        delegate->checkableButtonDidToggle(this, isChecked());
}

void CheckableButton::setUserInteractionEnabled(bool enabled)
{
    setEnabled(enabled);
    update();
}

QSize CheckableButton::sizeHint() const
{
    return QSize(24, 24);
}

void CheckableButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity());
    const int side = std::min(width(), height());
    // The largest centred square that fits: a widget of 40 by 24 gives side 24 and x = 8, so the
    // icon is not stretched.
    const QRect imageRect((width() - side) / 2, (height() - side) / 2, side, side);
    (isChecked() ? selectedImage : unselectedImage).paint(&painter, imageRect);
    if (hasFocus()) {
        painter.setPen(QPen(Palette::accentBlue(), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace inkvane
