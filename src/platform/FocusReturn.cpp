/*
 * Holds a window and a widget as guarded pointers and later hands the keyboard back, activating
 * the window before focusing the widget. Either pointer turns null once its widget is destroyed,
 * so restore can come after that.
 */
#include "platform/FocusReturn.h"

#include <QApplication>

namespace inkvane {

FocusReturn FocusReturn::fromCurrentFocus()
{
    FocusReturn focus;
    focus.widget_ = QApplication::focusWidget();
    focus.window_ = focus.widget_ ? focus.widget_->window() : QApplication::activeWindow();
    return focus;
}

FocusReturn FocusReturn::fromWindow(QWidget* window)
{
    FocusReturn focus;
    focus.window_ = window;
    focus.widget_ = window ? window->focusWidget() : nullptr;
    return focus;
}

void FocusReturn::restore() const
{
    if (!window_ || !window_->isVisible())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    // The remembered window may itself be the modal one, and then it still gets the focus back.
    if (modal && modal != window_ && modal->isVisible())
        return;
    window_->activateWindow();
    if (widget_ && widget_->isVisible() && widget_->isEnabled())
        widget_->setFocus(Qt::OtherFocusReason);
}

}  // namespace inkvane
