/*
 * Puts together the help sheet: a text with the support address, a row of guide buttons and a
 * closing button. Each guide button settles its target when it is built, either the address from
 * the configuration or a page in the resource directory, and opens it through the platform's URL
 * opener when pressed.
 */
#include "app/editor/HelpSheet.h"

#include "app/kit/CustomAlertController.h"
#include "app/kit/Palette.h"
#include "core/DataPaths.h"
#include "core/DebugLog.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"

#include <QUrl>

namespace inkvane {

void HelpSheet::present(QWidget* presenter, const AppConfig& config)
{
    CustomAlertController sheet(QString(), message(QString::fromStdString(config.supportEmail)));
    // The sheet is filled and given its closing delay before it is presented.
    sheet.addActions(buttons(config));
    sheet.setAutoDismiss(autoDismissAfter);
    sheet.present(presenter);
}

QString HelpSheet::message(const QString& supportEmail)
{
    return QStringLiteral(
               "Not sure what to do with the signature content? \"Copy to clip board\" will copy the HTML which is "
               "code that is used to create your signature. Here are some links that tell you how to use it with "
               "different e-mail providers. If i'm missing your provider or you just need help, send me an e-mail at ")
           + supportEmail
           + QStringLiteral(
               " and I'll help you figure it out and then add it to the list. (some email clients require you to "
               "create an html file and use that. You can do this by using copy to clipboard, sending it to your "
               "computer, creating a new empty .txt file, paste the html into the file then change the file to htm.)");
}

std::vector<CustomAlertCompleter> HelpSheet::buttons(const AppConfig& config)
{
    // The first two buttons share one configured address. When it is set, both open that same
    // address; the #in-depth anchor takes effect only with the shipped page.
    return {
        guideButton(QStringLiteral("Creating the Signature"), config.creatingTheSignatureTutorialUrl,
                    QStringLiteral("index.html")),
        guideButton(QStringLiteral("In depth tutorial"), config.creatingTheSignatureTutorialUrl,
                    QStringLiteral("index.html#in-depth")),
        guideButton(QStringLiteral("Thunderbird"), config.thunderbirdTutorialUrl, QStringLiteral("thunderbird.html")),
        guideButton(QStringLiteral("Evolution"), config.evolutionTutorialUrl, QStringLiteral("evolution.html")),
        guideButton(QStringLiteral("Outlook"), config.outlookTutorialUrl, QStringLiteral("outlook.html")),
        guideButton(QStringLiteral("Mail for Mac"), config.mailForMacTutorialUrl, QStringLiteral("apple-mail.html")),
        guideButton(QStringLiteral("Gmail"), config.gmailTutorialUrl, QStringLiteral("gmail.html")),
        guideButton(QStringLiteral("Office 365"), config.office365TutorialUrl,
                    QStringLiteral("outlook.html#outlook-on-the-web")),
        guideButton(QStringLiteral("Spark"), config.sparkTutorialUrl, QStringLiteral("other-mail.html#spark")),
        CustomAlertCompleter{QStringLiteral("Done"), {}, QColor(0xd1, 0xd1, 0xd6), QColor(Qt::black)},
    };
}

// Splits the page at the first #: "outlook.html#office-365" gives the file "outlook.html" and the
// fragment "office-365". The two are set separately because fromLocalFile would treat a # as part
// of the file name.
QUrl HelpSheet::guideUrl(const QString& page)
{
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    QUrl url = QUrl::fromLocalFile(QString::fromStdString((DataPaths::resourceDirectory() / "guides").string())
                                   + QLatin1Char('/') + file);
    url.setFragment(page.section(QLatin1Char('#'), 1), QUrl::DecodedMode);
    return url;
}

// A configured address wins; one that is not a usable URL makes a button
// that only closes. Without one, the shipped guide opens.
CustomAlertCompleter HelpSheet::guideButton(const QString& title, const std::string& configuredAddress,
                                            const QString& page)
{
    // Strict mode leaves a malformed address invalid instead of repairing it, which the check in
    // the handler relies on.
    const QUrl url = configuredAddress.empty() ? guideUrl(page)
                                               : QUrl(QString::fromStdString(configuredAddress), QUrl::StrictMode);
    // The handler runs after this function has returned, so it holds its own copy of the URL.
    auto open = [url] {
        if (url.isValid() && !url.scheme().isEmpty() && !Platform::urlOpener().openUrl(url))
            debugLog("Could not open " + url.toString().toStdString());
    };
    return CustomAlertCompleter{title, open, Palette::systemBlue(), QColor(Qt::white)};
}

}  // namespace inkvane
