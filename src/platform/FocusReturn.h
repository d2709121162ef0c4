#pragma once

#include <QPointer>
#include <QWidget>

namespace inkvane {

// Remembers where the keyboard was when a dialog, sheet or panel opened, so
// that closing it gives the keyboard back there. Without it a hidden window
// leaves no window active (no window manager picks one), and a hidden panel
// passes the focus to whatever control follows it.
class FocusReturn {
public:
    // Remembers the widget that has the focus now, or else the active window.
    static FocusReturn fromCurrentFocus();
    // Remembers `window` and the widget that has, or will have when the
    // window is active, its focus.
    static FocusReturn fromWindow(QWidget* window);

    // Activates the remembered window and focuses the remembered widget,
    // unless it has gone, is hidden or disabled, or another modal window now
    // lies over it.
    void restore() const;

private:
    QPointer<QWidget> widget_;
    QPointer<QWidget> window_;
};

}  // namespace inkvane
