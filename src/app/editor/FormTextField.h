#pragma once

#include <QLineEdit>

namespace inkvane {

// A compact text field of the signature form. It reports the end of an
// edit whenever the user leaves it or presses Return, whether or not the
// text changed, so a value shown by default is stored as it stands.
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

signals:
    void editingEnded();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace inkvane
