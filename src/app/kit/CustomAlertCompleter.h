#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace inkvane {

// One option of an alert built from a list (see CustomAlertController):
// its title, what choosing it does, and the colours of its button.
struct CustomAlertCompleter {
    std::optional<QString> title;
    std::function<void()> completionHandler;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> textColor;
};

}  // namespace inkvane
