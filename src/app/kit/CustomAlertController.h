#pragma once

#include "app/kit/CustomAlertCompleter.h"
#include "platform/AlertRequest.h"

#include <chrono>
#include <vector>

class QWidget;

namespace inkvane {

// Builds an alert (buttons in the system blue unless coloured) and shows
// it through the platform's alert seam.
class CustomAlertController {
public:
    CustomAlertController(const QString& title, const QString& message, AlertKind kind = AlertKind::Alert);

    void addAction(AlertButton button);
    // One button per completer, in order: its title, its handler and its
    // colours.
    void addActions(const std::vector<CustomAlertCompleter>& completers);
    void addTextField(const QString& text, const QString& placeholder);
    // Closes the alert by itself after `delay` if it is still open.
    void setAutoDismiss(std::chrono::milliseconds delay);

    const AlertRequest& request() const { return request_; }
    void present(QWidget* presenter) const;

private:
    AlertRequest request_;
};

}  // namespace inkvane
