/*
 * Draws a checkable button as a pill with a knob at one end; the state itself, clicks and keys are
 * left to QAbstractButton.
 */
#include "app/kit/ToggleSwitch.h"

#include "app/kit/Palette.h"

#include <QPainter>
#include <QSignalBlocker>

namespace inkvane {

ToggleSwitch::ToggleSwitch(const QString& objectName, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(objectName);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::showOn(bool on)
{
    // Holds back toggled for this change only; signals resume when the blocker goes out of scope,
    // and the repaint does not depend on them.
    const QSignalBlocker blocker(this);
    setChecked(on);
}

QSize ToggleSwitch::sizeHint() const
{
    return {36, 20};
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    QColor trackColour = isChecked() ? Palette::navy() : Palette::borderGray();
    if (!isEnabled())
        trackColour.setAlphaF(0.4f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColour);
    painter.drawRoundedRect(track, radius, radius);

    // At 36 by 20 the track is 34 by 18 and the knob 14 wide, its left edge at 3 when off and at
    // 35 - 2 - 14 = 19 when on.
    const qreal knobDiameter = track.height() - 4;
    const qreal knobX = isChecked() ? track.right() - 2 - knobDiameter : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knobDiameter, knobDiameter));

    if (hasFocus()) {
        painter.setPen(QPen(Palette::accentBlue(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-0.5, -0.5, 0.5, 0.5), radius, radius);
    }
}

}  // namespace inkvane
