#pragma once

#include "app/kit/CustomAlertCompleter.h"
#include "core/AppConfig.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <vector>

class QWidget;

namespace inkvane {

// The sheet that explains what to do with a copied signature, with a
// button per mail program leading to its guide: the pages shipped with the
// application (resources/guides), opened in the browser, or the address
// configured for the button instead. It closes by itself after a while.
class HelpSheet {
public:
    static constexpr std::chrono::seconds autoDismissAfter{100};

    static void present(QWidget* presenter, const AppConfig& config);

    static QString message(const QString& supportEmail);
    // The buttons in order: nine guides, then "Done".
    static std::vector<CustomAlertCompleter> buttons(const AppConfig& config);
    // A shipped guide page, e.g. "gmail.html" or "outlook.html#office-365".
    static QUrl guideUrl(const QString& page);

private:
    static CustomAlertCompleter guideButton(const QString& title, const std::string& configuredAddress,
                                            const QString& page);
};

}  // namespace inkvane
