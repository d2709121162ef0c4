#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace inkvane {

struct QuestionChain;

// One answer of a step: it leads to another step, or runs an action.
struct Answer {
    std::optional<QString> answerText;
    std::shared_ptr<const QuestionChain> result;
    std::function<void()> resultingAction;
};

// One step of a question-and-answer dialogue. Steps may share the steps
// they lead to.
struct QuestionChain {
    std::optional<QString> title;
    std::optional<QString> question;
    std::optional<std::vector<Answer>> answerOptions;
};

}  // namespace inkvane
