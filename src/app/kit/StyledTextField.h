#pragma once

#include "app/kit/IndexPath.h"

#include <QLineEdit>
#include <QMargins>

class QToolButton;

namespace inkvane {

class SimpleTextEntryDelegate;

// The application's text field: a pill on the surface colour with a thin
// border, reporting each edit to its text delegate. With the password
// toggle it hides what is typed until the eye button shows it.
class StyledTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit StyledTextField(QWidget* parent = nullptr);

    SimpleTextEntryDelegate* textDelegate = nullptr;
    QString textId;
    IndexPath index;

    void setShowsHiddenPasswordToggle(bool on);
    void setPrimaryBorder(bool on) { setFlag(primaryBorder_, on); }
    void setSecondaryBorder(bool on) { setFlag(secondaryBorder_, on); }
    void setGrayBorder(bool on) { setFlag(grayBorder_, on); }
    void setTextPadding(const QMargins& padding);

    bool showPassword() const { return showPassword_; }
    void setShowPassword(bool show);
    // The toggle, once shown; absent before.
    QToolButton* bPasswordHidden() const { return bPasswordHidden_; }
    // The asset now on the toggle.
    QString passwordToggleImageName() const;
    QColor borderColor() const { return borderColor_; }

    QSize sizeHint() const override;

public slots:
    void actionPasswordHiddenTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setFlag(bool& flag, bool on);
    void applyLook();
    void addPasswordToggleIfNeeded();
    void layOutPasswordToggle();

    bool showsHiddenPasswordToggle_ = false;
    bool primaryBorder_ = true;
    bool secondaryBorder_ = false;
    bool grayBorder_ = false;
    bool showPassword_ = false;
    QMargins textPadding_{16, 0, 16, 0};
    QColor borderColor_ = Qt::black;
    QToolButton* bPasswordHidden_ = nullptr;
};

}  // namespace inkvane
