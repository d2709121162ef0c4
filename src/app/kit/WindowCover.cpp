/*
 * Keeps a cover widget as large as its parent and, while it is visible, holds keys back from the
 * rest of its window. The filter is a child of the cover and goes away with it; it watches the
 * parent for resizes and the application for keys.
 */
#include "app/kit/WindowCover.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace inkvane {

WindowCover::WindowCover(QWidget* cover)
    : QObject(cover)
    , cover_(cover)
{
    cover->setGeometry(cover->parentWidget()->rect());
    cover->parentWidget()->installEventFilter(this);
    qApp->installEventFilter(this);
}

void WindowCover::install(QWidget* cover)
{
    new WindowCover(cover);
}

bool WindowCover::isInsideCover(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == cover_ || cover_->isAncestorOf(widget));
}

bool WindowCover::isBeneathCover(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->window() == cover_->window() && !isInsideCover(widget);
}

bool WindowCover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cover_->parentWidget() && event->type() == QEvent::Resize)
        cover_->setGeometry(cover_->parentWidget()->rect());
    if (!cover_->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::Shortcut:
        return !isInsideCover(watched);
    case QEvent::ShortcutOverride:
        if (isInsideCover(watched))
            return false;
        // An accepted override tells Qt to send the key on as a plain key press instead of trying
        // shortcuts; the press is then dropped below if its target lies beneath the cover.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return isBeneathCover(watched);
    default:
        return false;
    }
}

}  // namespace inkvane
