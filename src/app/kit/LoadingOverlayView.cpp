/*
 * Covers a window with a dimming layer, a second dark layer that can be hidden, and a running
 * spinner, and stops mouse input. The overlay is a child of that window and filters its events, to
 * rise again when another child is added. paintEvent() draws the dimming, while resizeEvent()
 * places the two child widgets.
 */
#include "app/kit/LoadingOverlayView.h"

#include "app/kit/ActivityIndicator.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace inkvane {

LoadingOverlayView::LoadingOverlayView(QWidget* window)
    : QWidget(window)
    , loadingActivityIndicator_(new ActivityIndicator(ActivityIndicator::Style::Large, this))
    , blurEffectView_(new QWidget(this))
{
    setObjectName(QStringLiteral("loadingOverlay"));
    setCursor(Qt::BusyCursor);
    blurEffectView_->setObjectName(QStringLiteral("blurEffectView"));
    blurEffectView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    blurEffectView_->setStyleSheet(QStringLiteral("background: rgba(20, 22, 28, 150);"));
    loadingActivityIndicator_->setColor(Qt::white);
    loadingActivityIndicator_->setHidesWhenStopped(false);
    loadingActivityIndicator_->startAnimating();
    window->installEventFilter(this);
    raise();
}

bool LoadingOverlayView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        raise();
    // The base filter returns false, so the window still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void LoadingOverlayView::resizeEvent(QResizeEvent*)
{
    blurEffectView_->setGeometry(rect());
    const QSize size = loadingActivityIndicator_->sizeHint() * 1.4;
    // The spinner is enlarged and then centred: a size hint of 50 by 50 becomes 70 by 70, with its
    // corner 35 pixels left of and above the centre.
    loadingActivityIndicator_->setGeometry(QRect(QPoint(0, 0), size).translated(rect().center() - QPoint(size.width() / 2, size.height() / 2)));
}

void LoadingOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.35 * 255)));
}

// Qt passes an ignored mouse event on to the parent widget; accepting it ends its way here.
void LoadingOverlayView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void LoadingOverlayView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void LoadingOverlayView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void LoadingOverlayView::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace inkvane
