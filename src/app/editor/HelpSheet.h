#pragma once

#include "app/kit/CustomAlertCompleter.h"
#include "core/AppConfig.h"

#include <QString>

#include <chrono>
#include <vector>

class QWidget;

namespace inkvane {

// The sheet that explains what to do with a copied signature, with a
// button per mail program leading to its tutorial. It closes by itself
// after a while.
class HelpSheet {
public:
    static constexpr std::chrono::seconds autoDismissAfter{100};

    static void present(QWidget* presenter, const AppConfig& config);

    static QString message(const QString& supportEmail);
    // The eight buttons in order: seven tutorials, then "Done".
    static std::vector<CustomAlertCompleter> buttons(const AppConfig& config);

private:
    static CustomAlertCompleter tutorialButton(const QString& title, const std::string& address);
};

}  // namespace inkvane
