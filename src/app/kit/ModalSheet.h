#pragma once

#include "platform/FocusReturn.h"

#include <QDialog>
#include <QPointer>

namespace inkvane {

class ViewController;

// The window-modal sheet in which a presented screen sits, over its
// presenter's window, which it shades while open. Escape and the close
// button ask the presenter to dismiss the screen, unless the screen is
// full-screen: then the close button quits, as the window beneath cannot
// be reached while the sheet is up. Quit (Ctrl+Q) works over every sheet.
// A sheet never grows past its window: a screen taller or wider than that
// scrolls inside it.
class ModalSheet : public QDialog {
    Q_OBJECT
public:
    ModalSheet(ViewController* screen, QWidget* parentWindow);

    ViewController* screen() const { return screen_; }
    QSize sizeHint() const override;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool userMayClose() const;
    void quitApplication();
    QWidget* mainWindow() const;
    void dimParentWindow();

    ViewController* screen_;
    // Shades the window beneath while the sheet is open.
    QPointer<QWidget> dimming_;
    // Where the keyboard was when the sheet opened: it goes back there.
    FocusReturn focusReturn_ = FocusReturn::fromCurrentFocus();
};

}  // namespace inkvane
