/*
 * Builds the crop screen around a CropView and turns the view's fractional crop rectangle into a
 * whole-pixel area and a finished image. Two connections keep the slider and the view's zoom in
 * step. On a choice, cropArea() fixes the rectangle, croppedImage() cuts it out and shrinks it if
 * needed, and the delegate receives both. Choosing, cancelling and closing all go through
 * finished_, so the delegate hears of one outcome at most.
 */
#include "app/pickers/CropViewController.h"

#include "app/pickers/CropView.h"
#include "app/pickers/CropViewControllerDelegate.h"
#include "cloud/JpegCompressor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace inkvane {
namespace {

// The slider counts hundredths of the zoom.
constexpr int sliderSteps = 100;

}  // namespace

CropViewController::CropViewController(const QImage& image, const QSizeF& customAspectRatio, QWidget* parent)
    : ViewController(parent)
    , cropView_(new CropView(this))
{
    setObjectName(QStringLiteral("CropViewController"));
    setNavigationTitle(tr("Crop Image"));
    // The slider and its connections must exist before the image is set, and the image must be set
    // before minimumZoom() is asked, since that limit depends on it.
    buildView();
    cropView_->setImage(image, customAspectRatio);
    zoomSlider_->setRange(static_cast<int>(std::floor(cropView_->minimumZoom() * sliderSteps)),
                          static_cast<int>(CropView::maximumZoom * sliderSteps));
    const QSignalBlocker blocker(zoomSlider_);
    zoomSlider_->setValue(sliderSteps);
}

void CropViewController::buildView()
{
    zoomSlider_ = new QSlider(Qt::Horizontal, this);
    zoomSlider_->setObjectName(QStringLiteral("zoomSlider"));
    zoomSlider_->setAccessibleName(tr("Zoom"));
    zoomSlider_->setToolTip(tr("Zoom (+ and -)"));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    cancel->setAutoDefault(false);
    bChoose_ = new QPushButton(tr("Choose"), this);
    bChoose_->setObjectName(QStringLiteral("bChoose"));
    bChoose_->setDefault(true);
    auto* hint = new QLabel(tr("Drag to move, scroll to zoom"), this);
    hint->setStyleSheet(QStringLiteral("color: #62707F;"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("−"), this));
    controls->addWidget(zoomSlider_, 1);
    controls->addWidget(new QLabel(QStringLiteral("+"), this));
    controls->addSpacing(16);
    controls->addWidget(hint);
    controls->addStretch();
    controls->addWidget(cancel);
    controls->addWidget(bChoose_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(cropView_, 1);
    layout->addLayout(controls);
    setMinimumSize(640, 520);

    // The slider holds whole hundredths, so its signal is blocked here: a zoom of 1.331 shows as
    // 133, and without the blocker that would come back as setZoom(1.33) and alter the zoom just
    // set.
    connect(cropView_, &CropView::zoomChanged, this, [this](double zoom) {
        const QSignalBlocker blocker(zoomSlider_);
        zoomSlider_->setValue(qRound(zoom * sliderSteps));
    });
    connect(zoomSlider_, &QSlider::valueChanged, cropView_,
            [this](int value) { cropView_->setZoom(static_cast<double>(value) / sliderSteps); });
    connect(cancel, &QPushButton::clicked, this, &CropViewController::actionCancel);
    connect(bChoose_, &QPushButton::clicked, this, &CropViewController::actionChoose);
    // The arrow keys and + and - work at once only if the view has the focus.
    cropView_->setFocus();
}

int CropViewController::largestUsefulSide()
{
    return static_cast<int>(std::ceil(JpegCompressor::largestUsefulSide));
}

// Whole pixels with the frame's ratio: the width is rounded, the height
// follows from it. Along a side where the area is smaller than the image it
// stays inside the image; zoomed out, it holds the image and reaches past it.
QRect CropViewController::cropArea() const
{
    const QRectF area = cropView_->cropRect();
    const QSize bounds = cropView_->image().size();
    const QSizeF ratio = cropView_->aspectRatio();
    // The smallest size of the frame's ratio that covers the whole image: 400 x 400 for a 400 x
    // 200 image and a square frame. It caps the width below.
    const QSizeF around = ratio.scaled(QSizeF(bounds), Qt::KeepAspectRatioByExpanding);
    const int width = std::clamp(static_cast<int>(std::lround(area.width())), 1,
                                 std::max(bounds.width(), static_cast<int>(std::lround(around.width()))));
    // Derived from the rounded width, not from area.height(), so that the two sides cannot round
    // apart: at 3:2 a width of 401 gives a height of 267.
    const int height = std::max(1, static_cast<int>(std::lround(width * ratio.height() / ratio.width())));
    return QRect(placed(area.center().x(), width, bounds.width()), placed(area.center().y(), height, bounds.height()),
                 width, height);
}

// Where an area of `length` around `centre` starts along a side of the
// image of `imageLength`.
int CropViewController::placed(double centre, int length, int imageLength)
{
    const int start = static_cast<int>(std::lround(centre - length / 2.0));
    // An area that fits is pushed back inside: length 100 around 399 on a side of 400 would start
    // at 349 and is moved to 300. A longer one must cover the side: length 400 around 100 on a
    // side of 200 starts at -100, within -200 to 0.
    return length <= imageLength ? std::clamp(start, 0, imageLength - length)
                                 : std::clamp(start, imageLength - length, 0);
}

// What lies beyond the image's edges is transparent.
QImage CropViewController::croppedImage() const
{
    const QRect framed = cropArea();
    const QImage& source = cropView_->image();
    // QImage::copy() fills pixels outside the source with 0, which is transparent only in a format
    // with alpha, hence the conversion first. An area wholly inside keeps the source's format.
    const QImage area = QRect(QPoint(0, 0), source.size()).contains(framed)
                            ? source.copy(framed)
                            : source.convertToFormat(QImage::Format_ARGB32).copy(framed);
    const int cap = largestUsefulSide();
    if (area.width() <= cap && area.height() <= cap)
        return area;
    return area.scaled(cap, cap, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void CropViewController::actionChoose()
{
    if (finished_)
        return;
    // Set before the delegate is called, because the delegate closes this screen and
    // viewDidDisappear() then calls actionCancel(), which must find the outcome already settled.
    // The rectangle passed on stays in source pixels even if the image was shrunk.
    finished_ = true;
    if (delegate)
        delegate->cropViewControllerDidCrop(this, croppedImage(), cropArea(), 0);
}

void CropViewController::actionCancel()
{
    if (finished_)
        return;
    finished_ = true;
    if (delegate)
        delegate->cropViewControllerDidFinishCancelled(this, true);
}

void CropViewController::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        actionCancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        actionChoose();
        return;
    default:
        ViewController::keyPressEvent(event);
    }
}

// Closed another way (the sheet's close button): a cancellation too.
void CropViewController::viewDidDisappear()
{
    actionCancel();
}

}  // namespace inkvane
