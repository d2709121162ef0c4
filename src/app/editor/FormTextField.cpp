/*
 * A line edit that tells its owner about pauses in typing and about the end of an edit. Keystrokes
 * restart a single-shot timer whose timeout is typingPaused; losing the focus or pressing Return
 * goes through commitEdit, which corrects the number and then emits editingEnded. The validator
 * limits only the shape of a number, so the range itself is enforced at that end.
 */
#include "app/editor/FormTextField.h"

#include "app/editor/FormNumberParser.h"
#include "core/ShortestNumberText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace inkvane {
namespace {

// Digits enough for the range's largest number, an optional minus where
// the range goes below zero, and the range's decimal places.
QRegularExpression patternFor(const NumberRange& range)
{
    const double largest = std::max(std::abs(range.minimum), std::abs(range.maximum));
    // Counts the digits before the point: 2000 has a logarithm of about 3.3, giving 3 + 1 = 4
    // digits. The floor of 1.0 keeps the logarithm of zero out and leaves at least one digit.
    const int digits = static_cast<int>(std::floor(std::log10(std::max(1.0, largest)))) + 1;
    QString pattern = range.minimum < 0 ? QStringLiteral("-?") : QString();
    pattern += QStringLiteral("[0-9]{0,%1}").arg(digits);
    if (range.decimals > 0)
        pattern += QStringLiteral("(\\.[0-9]{0,%1})?").arg(range.decimals);
    return QRegularExpression(pattern);
}

}  // namespace

FormTextField::FormTextField(const QString& objectName, QWidget* parent)
    : QLineEdit(parent)
    , typingPause_(new QTimer(this))
{
    setObjectName(objectName);
    setClearButtonEnabled(false);
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(typingPauseMilliseconds);
    // textEdited comes from the user's edits and not from setText, so showing a stored value does
    // not start the timer.
    connect(this, &QLineEdit::textEdited, typingPause_, qOverload<>(&QTimer::start));
    connect(typingPause_, &QTimer::timeout, this, &FormTextField::typingPaused);
}

void FormTextField::showText(const QString& text)
{
    if (hasFocus() && isModified())
        return;
    if (this->text() != text)
        setText(text);
}

void FormTextField::acceptNumbers(const NumberRange& range)
{
    range_ = range;
    setValidator(new QRegularExpressionValidator(patternFor(range), this));
}

void FormTextField::commitEdit()
{
    // Stopped first, so that no typingPaused follows an edit that has already ended.
    typingPause_->stop();
    // Corrected before the signal, so listeners read the bounded number from the field.
    bringIntoRange();
    setModified(false);
    emit editingEnded();
}

void FormTextField::bringIntoRange()
{
    const std::optional<double> number = range_ ? FormNumberParser::doubleNumber(text()) : std::nullopt;
    if (!number || (*number >= range_->minimum && *number <= range_->maximum))
        return;
    const double bounded = std::clamp(*number, range_->minimum, range_->maximum);
    // With the range 0 to 200, "999" passes the three-digit validator and becomes "200" here.
    setText(range_->decimals == 0 ? QString::number(static_cast<qint64>(bounded))
                                  : QString::fromStdString(ShortestNumberText::of(bounded)));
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
