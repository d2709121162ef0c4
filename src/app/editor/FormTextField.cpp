#include "app/editor/FormTextField.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace inkvane {

FormTextField::FormTextField(const QString& objectName, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(objectName);
    setClearButtonEnabled(false);
}

void FormTextField::showText(const QString& text)
{
    if (hasFocus() && isModified())
        return;
    if (this->text() != text)
        setText(text);
}

void FormTextField::commitEdit()
{
    setModified(false);
    emit editingEnded();
}

void FormTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu or completer popping up is not the end of the edit.
    if (event->reason() != Qt::PopupFocusReason)
        commitEdit();
}

void FormTextField::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commitEdit();
}

}  // namespace inkvane
