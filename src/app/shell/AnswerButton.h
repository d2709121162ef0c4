#pragma once

#include "app/shell/QuestionChain.h"

#include <QPushButton>

#include <optional>

namespace inkvane {

// A button carrying the answer it stands for.
class AnswerButton : public QPushButton {
    Q_OBJECT
public:
    explicit AnswerButton(QWidget* parent = nullptr);

    std::optional<Answer> answer;
};

}  // namespace inkvane
