#pragma once

#include <QColor>
#include <QPushButton>

#include <optional>

namespace inkvane {

// The application's button. A few flags pick its look, which is worked
// out afresh whenever it is drawn: filled navy with white text unless told
// otherwise.
class StyledButton : public QPushButton {
    Q_OBJECT
public:
    // What the flags come to at the button's current height.
    struct Look {
        bool platformLook = false;  // a plain push button, nothing of ours
        std::optional<QColor> background;
        QColor titleColor;
        QColor tint;
        QColor borderColor;
        qreal borderWidth = 0;
        qreal cornerRadius = 0;
        qreal fontSize = 16;
    };

    explicit StyledButton(const QString& title = QString(), QWidget* parent = nullptr);

    void setFilled(bool on) { setFlag(filled_, on); }
    void setPlain(bool on) { setFlag(plain_, on); }
    void setBlack(bool on) { setFlag(black_, on); }
    void setSecondaryColor(bool on) { setFlag(secondaryColor_, on); }
    void setPrimaryColor(bool on) { setFlag(primaryColor_, on); }
    void setBordered(bool on) { setFlag(bordered_, on); }
    void setOverrideFontSize(qreal points);
    // Used unless `bordered` rounds the ends.
    void setCornerRadius(qreal radius);
    // A colour of the screen's own instead of the flags' (red for a
    // destructive button).
    void setColorOverride(const QColor& colour);

    Look look() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setFlag(bool& flag, bool on);
    QColor mainColour() const;
    QColor backgroundForState(const QColor& background) const;

    bool filled_ = true;
    bool plain_ = false;
    bool black_ = false;
    bool secondaryColor_ = false;
    bool primaryColor_ = true;
    bool bordered_ = false;
    qreal overrideFontSize_ = 16;
    qreal cornerRadius_ = 8;
    std::optional<QColor> colorOverride_;
};

}  // namespace inkvane
