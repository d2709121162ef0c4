#pragma once

#include <QDialog>

namespace inkvane {

class ViewController;

// The window-modal sheet in which a presented screen sits, over its
// presenter's window. Escape and the close button ask the presenter to
// dismiss the screen, unless the screen is full-screen.
class ModalSheet : public QDialog {
    Q_OBJECT
public:
    ModalSheet(ViewController* screen, QWidget* parentWindow);

    ViewController* screen() const { return screen_; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool userMayClose() const;

    ViewController* screen_;
};

}  // namespace inkvane
