#pragma once

#include "app/editor/NumberRange.h"

#include <QLineEdit>

class QTimer;

#include <optional>

namespace inkvane {

// A compact text field of the signature form. It reports the end of an
// edit whenever the user leaves it or presses Return, whether or not the
// text changed, so a value shown by default is stored as it stands. While
// the user types it reports each pause, so the preview can follow the
// typing before the edit ends.
class FormTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit FormTextField(const QString& objectName, QWidget* parent = nullptr);

    // Shows `text`, except in a field the user is typing in (focused and
    // changed since its last edit ended): what is typed there is kept.
    // An unchanged text is not set again, so the caret stays put.
    void showText(const QString& text);
    // Ends the current edit as leaving the field would, keeping the focus.
    void commitEdit();

    // Lets only numbers of `range` be typed (signs and digits beyond it are
    // refused); a number outside it is brought into it when the edit ends.
    // An empty field stays empty, for the owner's fallback.
    void acceptNumbers(const NumberRange& range);

    // How long typing must pause before `typingPaused`.
    static constexpr int typingPauseMilliseconds = 300;

signals:
    void editingEnded();
    // Typing paused with the edit still going on.
    void typingPaused();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bringIntoRange();

    QTimer* typingPause_;
    std::optional<NumberRange> range_;
};

}  // namespace inkvane
