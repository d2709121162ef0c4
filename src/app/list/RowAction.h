#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace inkvane {

// One action offered on a row (its buttons, its context menu, a key).
struct RowAction {
    enum class Style { Normal, Destructive };

    QString title;
    Style style = Style::Normal;
    std::optional<QColor> backgroundColor;
    std::function<void()> handler;
};

}  // namespace inkvane
