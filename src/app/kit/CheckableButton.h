#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace inkvane {

class CheckableButtonDelegate;

// A check box drawn from two images, tinted accentBlue. A click flips it
// and tells the delegate.
class CheckableButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CheckableButton(QWidget* parent = nullptr);

    QIcon unselectedImage;
    QIcon selectedImage;
    CheckableButtonDelegate* delegate = nullptr;

    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }
    // Enabled at full opacity, disabled at 0.55.
    void setUserInteractionEnabled(bool enabled);
    qreal opacity() const { return isEnabled() ? 1.0 : 0.55; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
};

}  // namespace inkvane
