/*
 * Collects an alert's texts, buttons, optional text field and optional timeout in one
 * AlertRequest, then hands it to the platform's presenter. Buttons keep the order in which they
 * were added, and presenting leaves the request unchanged.
 */
#include "app/kit/CustomAlertController.h"

#include "platform/AlertPresenter.h"
#include "platform/Platform.h"

namespace inkvane {

CustomAlertController::CustomAlertController(const QString& title, const QString& message, AlertKind kind)
{
    request_.title = title;
    request_.message = message;
    request_.kind = kind;
}

void CustomAlertController::addAction(AlertButton button)
{
    request_.buttons.push_back(std::move(button));
}

void CustomAlertController::addActions(const std::vector<CustomAlertCompleter>& completers)
{
    for (const CustomAlertCompleter& completer : completers) {
        // A completer without a title gives a button with an empty one. The colours are passed on
        // as optionals, so an unset colour stays unset.
        AlertButton button = AlertButton::withAction(completer.title.value_or(QString()), completer.completionHandler);
        button.backgroundColor = completer.backgroundColor;
        button.textColor = completer.textColor;
        addAction(std::move(button));
    }
}

void CustomAlertController::addTextField(const QString& text, const QString& placeholder)
{
    // An alert has one text field at most; a second call replaces the first.
    request_.textField = AlertTextField{text, placeholder};
}

void CustomAlertController::setAutoDismiss(std::chrono::milliseconds delay)
{
    request_.autoDismissAfter = delay;
}

void CustomAlertController::present(QWidget* presenter) const
{
    Platform::alerts().present(presenter, request_);
}

}  // namespace inkvane
