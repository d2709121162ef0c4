/*
 * Turns a few flags into a style sheet, text margins and an optional eye button over the right end
 * of a line edit. Setters that affect appearance, and each resize, run applyLook(), since radius
 * and toggle size follow the height. User edits and the end of editing go to the text delegate if
 * one is set. Showing or hiding the text passes through setShowPassword(), which keeps echo mode,
 * icon and accessible name in step.
 */
#include "app/kit/StyledTextField.h"

#include "app/kit/ImageAssets.h"
#include "app/kit/Palette.h"
#include "app/kit/SimpleTextEntryDelegate.h"

#include <QGraphicsOpacityEffect>
#include <QToolButton>

namespace inkvane {

namespace {
const QString eyeFilled = QStringLiteral("ic_eye_filled");
const QString eyeCrossedOut = QStringLiteral("ic_eye_crossed_out_filled");
}  // namespace

StyledTextField::StyledTextField(QWidget* parent)
    : QLineEdit(parent)
{
    // textEdited is sent for typing but not for setText(), so filling the field from code does not
    // reach the delegate.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (textDelegate)
            textDelegate->textDidChange(text, textId, index);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (textDelegate)
            textDelegate->textDidEndEditing(text());
    });
    applyLook();
}

void StyledTextField::setFlag(bool& flag, bool on)
{
    flag = on;
    applyLook();
}

void StyledTextField::setShowsHiddenPasswordToggle(bool on)
{
    showsHiddenPasswordToggle_ = on;
    applyLook();
}

void StyledTextField::setTextPadding(const QMargins& padding)
{
    textPadding_ = padding;
    applyLook();
}

QSize StyledTextField::sizeHint() const
{
    return QSize(QLineEdit::sizeHint().width(), 44);
}

void StyledTextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    applyLook();
}

void StyledTextField::applyLook()
{
    // Primary outranks secondary, which outranks grey. Primary is on at the start, so it must be
    // switched off before another colour shows; with all three off the last colour stays.
    if (primaryBorder_)
        borderColor_ = Palette::navy();
    else if (secondaryBorder_)
        borderColor_ = Palette::accentBlue();
    else if (grayBorder_)
        borderColor_ = Palette::borderGray();
    if (showsHiddenPasswordToggle_)
        addPasswordToggleIfNeeded();

    QPalette colours = palette();
    colours.setColor(QPalette::PlaceholderText, Palette::placeholderGray());
    setPalette(colours);
    const int radius = height() / 2;
    // The three-string arg() fills %1 to %3 together; the later calls take the lowest marker left,
    // so their order must stay radius, then selection colour.
    const QString style = (QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                                 " font-size: 16px; selection-background-color: %5; }")
                      .arg(Palette::surface().name(), Palette::textGray().name(), borderColor_.name())
                      .arg(radius)
                      .arg(Palette::accentBlue().lighter(170).name()));
    if (style != styleSheet())
        setStyleSheet(style);
    // At 44 high with the default padding the right margin becomes 16 + 44 - 12 = 48, which keeps
    // text clear of the 44 wide toggle.
    QMargins margins = textPadding_;
    if (bPasswordHidden_)
        margins.setRight(margins.right() + height() - 12);
    setTextMargins(margins);
    layOutPasswordToggle();
}

void StyledTextField::addPasswordToggleIfNeeded()
{
    if (bPasswordHidden_)
        return;
    bPasswordHidden_ = new QToolButton(this);
    bPasswordHidden_->setObjectName(QStringLiteral("bPasswordHidden"));
    bPasswordHidden_->setCursor(Qt::PointingHandCursor);
    // A focusable toggle would take focus from the field when clicked, and that would end editing.
    bPasswordHidden_->setFocusPolicy(Qt::NoFocus);
    bPasswordHidden_->setAccessibleName(QStringLiteral("Show password"));
    auto* opacity = new QGraphicsOpacityEffect(bPasswordHidden_);
    opacity->setOpacity(0.75);
    bPasswordHidden_->setGraphicsEffect(opacity);
    connect(bPasswordHidden_, &QToolButton::clicked, this, &StyledTextField::actionPasswordHiddenTapped);
    // Needs the button stored already, as the icon is set only when it exists; it also hides the
    // text from the start.
    setShowPassword(false);
    bPasswordHidden_->show();
}

void StyledTextField::layOutPasswordToggle()
{
    if (!bPasswordHidden_)
        return;
    const int side = height();
    bPasswordHidden_->setGeometry(width() - side, 0, side, side);
    bPasswordHidden_->setIconSize(QSize(side / 2, side / 2));
    bPasswordHidden_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                                        .arg(Palette::navy().name())
                                        .arg(side / 2));
}

void StyledTextField::actionPasswordHiddenTapped()
{
    setShowPassword(!showPassword_);
}

void StyledTextField::setShowPassword(bool show)
{
    showPassword_ = show;
    setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    if (bPasswordHidden_) {
        bPasswordHidden_->setIcon(ImageAssets::tintedIcon(passwordToggleImageName(), Qt::white));
        // The icon shows the present state, while the name says what a click will do.
        bPasswordHidden_->setAccessibleName(show ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
    }
}

QString StyledTextField::passwordToggleImageName() const
{
    return showPassword_ ? eyeFilled : eyeCrossedOut;
}

}  // namespace inkvane
