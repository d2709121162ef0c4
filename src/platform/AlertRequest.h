#pragma once

#include <QColor>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace inkvane {

enum class AlertButtonStyle { Default, Cancel, Destructive };

// How an alert is laid out: a centred alert, or a sheet of stacked choices
// (action sheets and menus).
enum class AlertKind { Alert, ActionSheet };

// One choice of an alert. Its handler (which may be empty: the button only
// closes the alert) receives the text of the alert's text field, empty when
// the alert has none.
struct AlertButton {
    using Handler = std::function<void(const QString& fieldText)>;

    QString title;
    AlertButtonStyle style = AlertButtonStyle::Default;
    Handler handler;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> textColor;

    static AlertButton closing(const QString& title, AlertButtonStyle style = AlertButtonStyle::Default);
    static AlertButton withAction(const QString& title, std::function<void()> action,
                                  AlertButtonStyle style = AlertButtonStyle::Default);
    static AlertButton withFieldAction(const QString& title, Handler handler,
                                       AlertButtonStyle style = AlertButtonStyle::Default);
};

struct AlertTextField {
    QString text;
    QString placeholder;
};

// Everything an alert shows. Buttons appear in the order given.
struct AlertRequest {
    QString title;
    QString message;
    AlertKind kind = AlertKind::Alert;
    std::vector<AlertButton> buttons;
    std::optional<AlertTextField> textField;
    // Closed without running any handler once this time has passed.
    std::optional<std::chrono::milliseconds> autoDismissAfter;

    QStringList buttonTitles() const;
    const AlertButton* buttonTitled(const QString& title) const;
};

}  // namespace inkvane
