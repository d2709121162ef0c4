/*
 * Opens a prepared message in the desktop's mail program, or offers the address to copy.
 * composeEmail() first asks whether mail can be sent and then tries to compose; a failure at
 * either step leads to offerAddress() with a title naming that failure.
 */
#include "app/kit/EmailManager.h"

#include "app/kit/CustomAlertController.h"
#include "core/DebugLog.h"
#include "platform/Clipboard.h"
#include "platform/MailComposer.h"
#include "platform/Platform.h"

#include <QObject>

namespace inkvane {

EmailManager& EmailManager::shared()
{
    static EmailManager instance;
    return instance;
}

void EmailManager::composeEmail(const QString& address, const QString& subject, QWidget* presenter)
{
    if (!MailComposer::canSendMail()) {
        debugLog("Mail services are not available");
        offerAddress(QObject::tr("No mail program is set up"), address, presenter);
        return;
    }
    // A mail program can be set up and still fail to open, so this result is tested as well.
    if (!MailComposer::compose(MailDraft{{address}, subject, {}})) {
        debugLog("The mail program could not be opened");
        offerAddress(QObject::tr("Your mail program could not be opened"), address, presenter);
    }
}

// The address is still useful in whatever mail the user writes elsewhere.
void EmailManager::offerAddress(const QString& title, const QString& address, QWidget* presenter)
{
    CustomAlertController alert(title, QObject::tr("Write to %1 from the mail program you use.").arg(address));
    // The address is captured by value, so the handler does not depend on the caller's string
    // still existing when the button is pressed.
    alert.addAction(AlertButton::withAction(QObject::tr("Copy Address"), [address] { Platform::clipboard().setText(address); }));
    alert.addAction(AlertButton::closing(QStringLiteral("OK")));
    alert.present(presenter);
}

}  // namespace inkvane
