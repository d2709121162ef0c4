/*
 * Animates a wheel by advancing one counter on a timer and repainting. The counter names the
 * brightest spoke, and paintEvent() fades the others by how many steps ago they held that place.
 * The timer's state is also the animation's state, so no separate flag has to be kept in step with
 * it.
 */
#include "app/kit/ActivityIndicator.h"

#include <QPainter>
#include <QTimer>

namespace inkvane {

namespace {
constexpr int spokeCount = 12;
}

ActivityIndicator::ActivityIndicator(Style style, QWidget* parent)
    : QWidget(parent)
    , style_(style)
    , colour_(Qt::gray)
    , timer_(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spokeCount;
        update();
    });
    // An explicit hide keeps Qt from showing the indicator along with its parent before it is
    // started.
    setVisible(!hidesWhenStopped_);
}

void ActivityIndicator::startAnimating()
{
    timer_->start();
    show();
}

void ActivityIndicator::stopAnimating()
{
    timer_->stop();
    if (hidesWhenStopped_)
        hide();
}

bool ActivityIndicator::isAnimating() const
{
    return timer_->isActive();
}

void ActivityIndicator::setColor(const QColor& colour)
{
    colour_ = colour;
    update();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    if (!isAnimating())
        setVisible(!hides);
}

QSize ActivityIndicator::sizeHint() const
{
    return style_ == Style::Large ? QSize(37, 37) : QSize(20, 20);
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal spokeWidth = side * 0.085;
    for (int i = 0; i < spokeCount; ++i) {
        QColor colour = colour_;
        // Adding spokeCount keeps the remainder from going negative. At step 0, spoke 0 has age 0
        // and full opacity, while spoke 1 has age 11 and an alpha of about 0.36.
        const int age = (step_ - i + spokeCount) % spokeCount;
        colour.setAlphaF(static_cast<float>(1.0 - age * 0.7 / spokeCount));
        painter.setPen(QPen(colour, spokeWidth, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(i * 360.0 / spokeCount);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
        painter.restore();
    }
}

}  // namespace inkvane
