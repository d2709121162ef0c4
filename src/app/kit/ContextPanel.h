#pragma once

#include "platform/FocusReturn.h"

#include <QFrame>
#include <QPointer>

class QLabel;

namespace inkvane {

class ViewController;

// The panel in which a screen presented over its presenter's context sits:
// inside the area the presenter offers for it (`presentationContext`),
// beside the presenter's own content rather than over the whole window. Its
// title bar names the screen and has a close button; Escape and the close
// button ask the presenter to dismiss the screen, unless it is full-screen.
// The area is shown while it holds a panel. Closed, it gives the keyboard
// back to the control that had it, usually the one that opened it.
class ContextPanel : public QFrame {
    Q_OBJECT
public:
    ContextPanel(ViewController* screen, QWidget* area);

    ViewController* screen() const { return screen_; }
    // Shows the area with the panel in it and moves the focus into the
    // screen.
    void open();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildTitleBar();
    void requestClose();
    void focusFirstControl();

    ViewController* screen_;
    QPointer<QWidget> area_;
    QLabel* title_ = nullptr;
    // Where the keyboard was when the panel opened: it goes back there.
    FocusReturn focusReturn_ = FocusReturn::fromCurrentFocus();
};

}  // namespace inkvane
