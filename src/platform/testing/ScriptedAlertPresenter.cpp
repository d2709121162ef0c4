/*
 * Stands in for a user at alerts: `present` appends a record and schedules any queued answer, and
 * `answerAt` is the one place that picks a button and runs its handler. Direct `answer` calls end
 * there too. Timers refer to an alert by its index in `presented_`, not by its address.
 */
#include "platform/testing/ScriptedAlertPresenter.h"

#include <QStringList>
#include <QTimer>

namespace inkvane {

void ScriptedAlertPresenter::present(QWidget* presenter, AlertRequest request)
{
    // Taken before the push, so it is the new record's own index; the delay is copied as well,
    // because `request` is moved from next.
    const std::size_t index = presented_.size();
    const auto autoDismiss = request.autoDismissAfter;
    presented_.push_back(Presented{std::move(request), presenter, true, {}});
    if (autoDismiss) {
        // Auto-dismissal only closes the alert: no handler runs.
        QTimer::singleShot(*autoDismiss, this, [this, index] {
            if (index < presented_.size())
                presented_[index].open = false;
        });
    }
    if (!nextAnswers_.empty()) {
        Answer answer = nextAnswers_.front();
        nextAnswers_.pop_front();
        QTimer::singleShot(0, this, [this, index, answer] { answerAt(index, answer); });
    }
}

void ScriptedAlertPresenter::setNextAnswer(const QString& buttonTitle, std::optional<QString> fieldText)
{
    nextAnswers_.push_back(Answer{buttonTitle, std::move(fieldText)});
}

bool ScriptedAlertPresenter::answer(const QString& buttonTitle, std::optional<QString> fieldText)
{
    // Newest first. Only the newest open alert is tried, so a wrong title does not fall through to
    // an older one.
    for (std::size_t i = presented_.size(); i-- > 0;) {
        if (presented_[i].open)
            return answerAt(i, Answer{buttonTitle, std::move(fieldText)});
    }
    return false;
}

bool ScriptedAlertPresenter::answerAt(std::size_t index, const Answer& answer)
{
    if (index >= presented_.size() || !presented_[index].open)
        return false;
    Presented& alert = presented_[index];
    const AlertButton* button = alert.request.buttonTitled(answer.buttonTitle);
    if (!button) {
        qWarning("Scripted answer \"%s\" is not a button of the alert \"%s\"", qPrintable(answer.buttonTitle),
                 qPrintable(alert.request.title));
        return false;
    }
    const QString initialText = alert.request.textField ? alert.request.textField->text : QString();
    // The handler is copied and the alert closed before the call, because the handler may itself
    // present, answer or clear alerts.
    const AlertButton::Handler handler = button->handler;
    alert.open = false;
    alert.chosenTitle = answer.buttonTitle;
    // nullopt passes the field's initial text, while an empty string is passed on as empty.
    if (handler)
        handler(answer.fieldText.value_or(initialText));
    return true;
}

QStringList ScriptedAlertPresenter::titles() const
{
    QStringList titles;
    for (const Presented& alert : presented_)
        titles << alert.request.title;
    return titles;
}

int ScriptedAlertPresenter::openCount() const
{
    return static_cast<int>(std::count_if(presented_.begin(), presented_.end(),
                                          [](const Presented& alert) { return alert.open; }));
}

void ScriptedAlertPresenter::clear()
{
    presented_.clear();
    nextAnswers_.clear();
}

}  // namespace inkvane
