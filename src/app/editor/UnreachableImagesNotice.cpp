/*
 * Warns about images that recipients cannot load before an action goes ahead. confirm() collects
 * the unreachable addresses and checks in the settings whether the notice is turned off or was
 * already shown for this signature. With nothing to say it runs the action directly; otherwise it
 * records the signature, presents the alert and leaves the action to whichever button is pressed.
 */
#include "app/editor/UnreachableImagesNotice.h"

#include "app/kit/AppSettings.h"
#include "cloud/RecipientReachability.h"
#include "platform/AlertPresenter.h"
#include "platform/Platform.h"

#include <QSettings>

namespace inkvane {
namespace {

const QString shownForKey = QStringLiteral("UnreachableImagesNotice/shownFor");
const QString turnedOffKey = QStringLiteral("UnreachableImagesNotice/turnedOff");
constexpr int addressesListed = 3;

bool wasShownFor(const std::string& signatureId)
{
    const QSettings& settings = AppSettings::qsettings();
    return settings.value(turnedOffKey, false).toBool()
        || settings.value(shownForKey).toStringList().contains(QString::fromStdString(signatureId));
}

void rememberShownFor(const std::string& signatureId)
{
    QSettings& settings = AppSettings::qsettings();
    QStringList shown = settings.value(shownForKey).toStringList();
    // No check for duplicates is needed here, as confirm() gets this far only when wasShownFor()
    // did not find the id.
    shown << QString::fromStdString(signatureId);
    settings.setValue(shownForKey, shown);
}

}  // namespace

void UnreachableImagesNotice::confirm(QWidget* presenter, const Signature& signature, std::function<void()> proceed)
{
    const QStringList unreachable = RecipientReachability::unreachableImages(signature);
    if (unreachable.isEmpty() || wasShownFor(signature.id)) {
        proceed();
        return;
    }
    // Recorded before the alert goes up, so a later confirm() for the same signature runs its
    // action at once, whatever became of this alert.
    rememberShownFor(signature.id);
    AlertRequest notice;
    notice.title = QStringLiteral("Recipients Won't See These Images");
    notice.message = message(unreachable);
    notice.buttons = {AlertButton::withAction(QStringLiteral("Continue"), proceed),
                      AlertButton::withAction(QStringLiteral("Don't Show Again"), [proceed] {
                          AppSettings::qsettings().setValue(turnedOffKey, true);
                          proceed();
                      })};
    Platform::alerts().present(presenter, std::move(notice));
}

QString UnreachableImagesNotice::message(const QStringList& addresses)
{
    // Five addresses give the first three and then "and 2 more"; with three or fewer, mid()
    // returns them all and no extra line follows.
    QStringList listed = addresses.mid(0, addressesListed);
    if (addresses.size() > addressesListed)
        listed << QStringLiteral("and %1 more").arg(addresses.size() - addressesListed);
    return QStringLiteral(
               "Some images of this signature are stored where only this computer or your own network can reach "
               "them, so the people who get your mail will see empty boxes instead:\n\n%1\n\n"
               "Ways out:\n"
               "• Copy it with the images embedded (Export…), for mail programs that keep the images inside the "
               "mail.\n"
               "• Install it in Thunderbird or Evolution (Export…): the images are embedded for you.\n"
               "• Give Inkvane's image server a public address (publicUrl), or use images from a public web "
               "site.")
        .arg(listed.join(QLatin1Char('\n')));
}

}  // namespace inkvane
