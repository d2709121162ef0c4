#pragma once

#include "platform/AlertRequest.h"
#include "platform/FocusReturn.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace inkvane {

// The look of an alert on the desktop: a window-modal sheet over the
// presenting window with a bold title, the message, an optional text field
// and one button per choice (side by side for two, stacked otherwise).
class AlertDialog : public QDialog {
    Q_OBJECT
public:
    AlertDialog(AlertRequest request, QWidget* parent);

    const AlertRequest& request() const { return request_; }
    // Closes the dialog as if the user had chosen the button with `title`;
    // false when there is no such button.
    bool choose(const QString& title);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildContent();
    QWidget* buildButtons();
    QPushButton* makeButton(const AlertButton& choice, int index);
    void chooseAt(int index);
    const AlertButton* cancelButton() const;
    void centreOverParent();

    AlertRequest request_;
    FocusReturn focusReturn_ = FocusReturn::fromCurrentFocus();
    QLineEdit* textField_ = nullptr;
    // Has the keyboard when the alert opens, so that Enter or Space never
    // picks a destructive choice listed before it.
    QPushButton* defaultButton_ = nullptr;
};

}  // namespace inkvane
