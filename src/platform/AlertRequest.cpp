/*
 * Makes buttons for the common cases and finds them by title. The factories leave both colours
 * unset, so the style decides the look unless a caller sets them afterwards.
 */
#include "platform/AlertRequest.h"

#include <QStringList>

namespace inkvane {

AlertButton AlertButton::closing(const QString& title, AlertButtonStyle style)
{
    return AlertButton{title, style, {}, std::nullopt, std::nullopt};
}

AlertButton AlertButton::withAction(const QString& title, std::function<void()> action, AlertButtonStyle style)
{
    Handler handler;
    // An empty action is not wrapped, since the wrapper would pass for a real handler and throw
    // when called.
    if (action)
        handler = [action = std::move(action)](const QString&) { action(); };
    return AlertButton{title, style, std::move(handler), std::nullopt, std::nullopt};
}

AlertButton AlertButton::withFieldAction(const QString& title, Handler handler, AlertButtonStyle style)
{
    return AlertButton{title, style, std::move(handler), std::nullopt, std::nullopt};
}

QStringList AlertRequest::buttonTitles() const
{
    QStringList titles;
    for (const AlertButton& button : buttons)
        titles << button.title;
    return titles;
}

// Returns the first exact match, pointing into buttons, so changing that vector can invalidate it.
const AlertButton* AlertRequest::buttonTitled(const QString& title) const
{
    for (const AlertButton& button : buttons) {
        if (button.title == title)
            return &button;
    }
    return nullptr;
}

}  // namespace inkvane
