#pragma once

#include "platform/AlertPresenter.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <optional>

namespace inkvane {

// Alerts for tests: records every alert presented and answers it with the
// next queued answer (on the next turn of the event loop, as a user's
// click would come). An alert with no queued answer stays open until the
// test calls `answer`. Auto-dismissing alerts close after their delay.
class ScriptedAlertPresenter : public QObject, public AlertPresenter {
    Q_OBJECT
public:
    struct Presented {
        AlertRequest request;
        QPointer<QWidget> presenter;
        bool open = true;
        QString chosenTitle;
    };

    void present(QWidget* presenter, AlertRequest request) override;

    // Queues the button title (and text field contents) for the next alert.
    void setNextAnswer(const QString& buttonTitle, std::optional<QString> fieldText = std::nullopt);
    // Answers the most recent open alert now; false when none is open or it
    // has no such button.
    bool answer(const QString& buttonTitle, std::optional<QString> fieldText = std::nullopt);

    const std::deque<Presented>& presented() const { return presented_; }
    const Presented* last() const { return presented_.empty() ? nullptr : &presented_.back(); }
    QStringList titles() const;
    int openCount() const;
    void clear();

private:
    struct Answer {
        QString buttonTitle;
        std::optional<QString> fieldText;
    };

    bool answerAt(std::size_t index, const Answer& answer);

    std::deque<Presented> presented_;
    std::deque<Answer> nextAnswers_;
};

}  // namespace inkvane
