/*
 * Shows an image behind a fixed frame and lets the user move and zoom it to choose the area to
 * crop. The state is the crop's centre in image pixels and a zoom, where 1 means the largest area
 * of the frame's ratio that fits in the image. Mouse, wheel, pinch and keys all go through
 * moveImageBy or setZoom, which bound the centre again and repaint. The crop rectangle and the
 * drawing are both derived from that state, so they agree.
 */
#include "app/pickers/CropView.h"

#include "app/kit/Palette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace inkvane {
namespace {

constexpr int frameMargin = 24;
// The longest side of the copy drawn on screen.
constexpr int shownSide = 2048;

}  // namespace

CropView::CropView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cropView"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Image to crop"));
    setAccessibleDescription(tr("Arrow keys move the image, + and - zoom it"));
    setMinimumSize(320, 260);
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void CropView::setImage(const QImage& image, const QSizeF& aspectRatio)
{
    image_ = image;
    aspectRatio_ = aspectRatio.isEmpty() ? QSizeF(1, 1) : aspectRatio;
    // Only the drawing uses the reduced copy: a 4000 x 3000 image is shown from 2048 x 1536, while
    // centre and crop stay in full image pixels.
    const QImage small = std::max(image.width(), image.height()) > shownSide
                             ? image.scaled(shownSide, shownSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : image;
    shown_ = QPixmap::fromImage(small);
    zoom_ = 1.0;
    centre_ = QPointF(image.width() / 2.0, image.height() / 2.0);
    update();
    // Emitted even when the zoom was already 1, which setZoom would not do.
    emit zoomChanged(zoom_);
}

QRectF CropView::frameRect() const
{
    // In a 320 x 260 view the room is 272 x 212, so a square frame is 212 x 212 at (54, 24). The
    // lower bound of 1 x 1 keeps the size positive in a tiny view.
    const QSizeF room = QSizeF(size()) - QSizeF(2 * frameMargin, 2 * frameMargin);
    const QSizeF frame = aspectRatio_.scaled(room.expandedTo(QSizeF(1, 1)), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - frame.width()) / 2, (height() - frame.height()) / 2), frame);
}

// The largest area of the frame's ratio that fits in the image, made
// smaller by the zoom.
QSizeF CropView::cropSize() const
{
    if (image_.isNull())
        return {};
    // For a 4000 x 3000 image and a square frame at zoom 2 this is 3000 x 3000 halved, 1500 x
    // 1500.
    return aspectRatio_.scaled(QSizeF(image_.size()), Qt::KeepAspectRatio) / zoom_;
}

// Widget pixels per image pixel. The fallback of 1 spares callers a division by zero.
double CropView::scale() const
{
    const QSizeF crop = cropSize();
    return crop.isEmpty() ? 1.0 : frameRect().width() / crop.width();
}

// In image pixels. Below zoom 1 the rectangle can reach outside the image.
QRectF CropView::cropRect() const
{
    const QSizeF crop = cropSize();
    return QRectF(centre_ - QPointF(crop.width() / 2, crop.height() / 2), crop);
}

// The smallest area of the frame's ratio that holds the whole image,
// against the largest that fits inside it.
double CropView::minimumZoom() const
{
    if (image_.isNull())
        return 1.0;
    const QSizeF inside = aspectRatio_.scaled(QSizeF(image_.size()), Qt::KeepAspectRatio);
    const QSizeF around = aspectRatio_.scaled(QSizeF(image_.size()), Qt::KeepAspectRatioByExpanding);
    // For 4000 x 3000 and a square frame this is 3000 / 4000 = 0.75, where the whole image just
    // fits in the frame.
    return around.width() > 0 ? std::min(1.0, inside.width() / around.width()) : 1.0;
}

// Along each side the frame stays covered by the image where the image is
// the larger, and the image stays inside the frame where it is the smaller.
void CropView::keepImageInFrame()
{
    const QSizeF crop = cropSize();
    const auto bound = [](double centre, double cropLength, double imageLength) {
        const double one = cropLength / 2;
        const double other = imageLength - cropLength / 2;
        // A crop of 1500 along a side of 4000 keeps the centre in 750 to 3250. A crop of 4000
        // along 3000 gives 2000 and 1000, hence the min and max: std::clamp needs its bounds in
        // order.
        return std::clamp(centre, std::min(one, other), std::max(one, other));
    };
    centre_.setX(bound(centre_.x(), crop.width(), image_.width()));
    centre_.setY(bound(centre_.y(), crop.height(), image_.height()));
}

void CropView::setZoom(double zoom)
{
    const double bounded = std::clamp(zoom, minimumZoom(), maximumZoom);
    if (image_.isNull() || std::abs(bounded - zoom_) < 1e-9)
        return;
    zoom_ = bounded;
    // Zooming out enlarges the crop, so a centre near an edge may have to move inwards.
    keepImageInFrame();
    update();
    emit zoomChanged(zoom_);
}

void CropView::moveImageBy(const QPointF& offset)
{
    if (image_.isNull())
        return;
    // Moving the image right moves the crop's centre left. At a scale of 0.2, 10 widget pixels are
    // 50 image pixels.
    centre_ -= offset / scale();
    keepImageInFrame();
    update();
}

void CropView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1E, 0x24, 0x2C));
    if (image_.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = frameRect();
    const double points = scale();
    // Places the image's top left corner so that centre_ falls on the middle of the frame.
    const QPointF origin = frame.center() - centre_ * points;
    painter.drawPixmap(QRectF(origin, QSizeF(image_.size()) * points), shown_, QRectF(shown_.rect()));

    QPainterPath outside;
    outside.addRect(rect());
    // The path's default odd-even fill makes this inner rectangle a hole, so only the surroundings
    // are darkened.
    outside.addRect(frame);
    painter.fillPath(outside, QColor(0, 0, 0, 140));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(frame);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    for (int third = 1; third < 3; ++third) {
        const double x = frame.left() + frame.width() * third / 3;
        const double y = frame.top() + frame.height() * third / 3;
        painter.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
        painter.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
    }
    if (hasFocus()) {
        painter.setPen(QPen(Palette::accentBlue(), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void CropView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void CropView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragFrom_)
        return QWidget::mouseMoveEvent(event);
    moveImageBy(event->position() - *dragFrom_);
    // Each move counts from the last position, so a drag past the limit leaves nothing to undo
    // when the pointer turns back.
    dragFrom_ = event->position();
}

void CropView::mouseReleaseEvent(QMouseEvent* event)
{
    dragFrom_.reset();
    setCursor(Qt::OpenHandCursor);
    QWidget::mouseReleaseEvent(event);
}

void CropView::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units. Finer devices send fractions, and the power makes two half
    // notches equal one whole.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        setZoom(zoom_ * std::pow(zoomStep, notches));
    event->accept();
}

// Touchpad pinches.
bool CropView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a relative change: 0.05 enlarges by 5 percent.
            setZoom(zoom_ * (1.0 + gesture->value()));
            return true;
        }
    }
    return QWidget::event(event);
}

void CropView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // The image shifts right, so the frame travels left over it.
        moveImageBy(QPointF(arrowStep, 0));
        return;
    case Qt::Key_Right:
        moveImageBy(QPointF(-arrowStep, 0));
        return;
    case Qt::Key_Up:
        moveImageBy(QPointF(0, arrowStep));
        return;
    case Qt::Key_Down:
        moveImageBy(QPointF(0, -arrowStep));
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setZoom(zoom_ * zoomStep);
        return;
    case Qt::Key_Minus:
        setZoom(zoom_ / zoomStep);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

}  // namespace inkvane
