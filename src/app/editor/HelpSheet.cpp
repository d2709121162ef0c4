#include "app/editor/HelpSheet.h"

#include "app/kit/CustomAlertController.h"
#include "app/kit/Palette.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"

#include <QUrl>

namespace inkvane {

void HelpSheet::present(QWidget* presenter, const AppConfig& config)
{
    CustomAlertController sheet(QString(), message(QString::fromStdString(config.supportEmail)));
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
    return {
        tutorialButton(QStringLiteral("Creating the Signature"), config.creatingTheSignatureTutorialUrl),
        tutorialButton(QStringLiteral("In depth tutorial"), config.creatingTheSignatureTutorialUrl),
        tutorialButton(QStringLiteral("Outlook"), config.outlookTutorialUrl),
        tutorialButton(QStringLiteral("Mail for Mac"), config.mailForMacTutorialUrl),
        tutorialButton(QStringLiteral("Gmail"), config.gmailTutorialUrl),
        tutorialButton(QStringLiteral("Office 365"), config.office365TutorialUrl),
        tutorialButton(QStringLiteral("Spark"), config.sparkTutorialUrl),
        CustomAlertCompleter{QStringLiteral("Done"), {}, QColor(0xd1, 0xd1, 0xd6), QColor(Qt::black)},
    };
}

// An address that is not a usable URL makes a button that only closes.
CustomAlertCompleter HelpSheet::tutorialButton(const QString& title, const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    auto open = [url] {
        if (url.isValid() && !url.scheme().isEmpty())
            Platform::urlOpener().openUrl(url);
    };
    return CustomAlertCompleter{title, open, Palette::systemBlue(), QColor(Qt::white)};
}

}  // namespace inkvane
