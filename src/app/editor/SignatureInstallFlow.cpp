/*
 * Puts a signature into a mail client, takes it out again, or updates the copies already
 * installed. For an install, start() finds the client, chooseIdentity() turns its profiles into
 * places, install() hands one to the installations object and reportInstalled() tells the outcome.
 * The callbacks can arrive after the flow is destroyed, so they hold a QPointer to it and test
 * that before using it. installationsChanged follows a successful install or removal, and the
 * forgetting of places.
 */
#include "app/editor/SignatureInstallFlow.h"

#include "app/kit/CustomAlertController.h"
#include "app/kit/LoadingViewController.h"
#include "app/kit/ViewController.h"
#include "cloud/RecipientReachability.h"
#include "mailclients/MailClientError.h"
#include "mailclients/MailClients.h"
#include "platform/AlertPresenter.h"
#include "platform/Platform.h"

#include <QPointer>

namespace inkvane {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

QString identityTitle(const MailProfile& profile, const MailIdentity& identity, bool withProfile)
{
    QString title = text(identity.address);
    if (!identity.name.empty())
        title += QStringLiteral(" (%1)").arg(text(identity.name));
    if (withProfile)
        title += QStringLiteral(" — %1").arg(text(profile.name));
    return title;
}

// Makes one paragraph for each report that carries an error. The result is empty when no report
// has one, which refresh() takes as the sign to stay quiet.
QString failuresMessage(const std::vector<SignatureInstallations::Report>& reports)
{
    QStringList lines;
    for (const SignatureInstallations::Report& report : reports) {
        if (report.error)
            lines << text(SignatureInstallations::describe(report.installation) + ": " + *report.error);
    }
    return lines.join(QStringLiteral("\n\n"));
}

}  // namespace

// The presenter is also the QObject parent, so Qt deletes the flow together with it. A callback
// that finds its QPointer to the flow still set can therefore use presenter_ as well.
SignatureInstallFlow::SignatureInstallFlow(ViewController* presenter)
    : QObject(presenter)
    , presenter_(presenter)
{
}

// An id that names no client ends here without a message. The client object lives only until this
// method returns, so later callbacks must not refer to it.
void SignatureInstallFlow::start(const std::string& clientId, const Signature& signature)
{
    const std::unique_ptr<MailClientInstaller> client = MailClients::named(clientId);
    if (client)
        chooseIdentity(*client, signature);
}

void SignatureInstallFlow::chooseIdentity(const MailClientInstaller& client, const Signature& signature)
{
    const std::vector<MailProfile> profiles = client.profiles();
    std::vector<std::pair<QString, SignatureInstallation>> choices;
    for (const MailProfile& profile : profiles) {
        for (const MailIdentity& identity : profile.identities) {
            // Two profiles with one identity each give two choices, both titled with their
            // profile; one profile with two identities gives two choices without it. The place
            // holds copies of the ids, so it does not depend on the client object.
            choices.emplace_back(identityTitle(profile, identity, profiles.size() > 1),
                                 SignatureInstallation{signature.id, client.id(), profile.directory, identity.key,
                                                       identity.address});
        }
    }
    const QString name = text(client.displayName());
    if (choices.empty()) {
        presenter_->presentOkAlert(QStringLiteral("%1 Not Found").arg(name),
                                   QStringLiteral("No %1 account was found on this computer. Start %1, set up your "
                                                  "mail account, then try again.")
                                       .arg(name));
        return;
    }
    if (choices.size() == 1) {
        install(signature, choices.front().second);
        return;
    }
    CustomAlertController sheet(QStringLiteral("Install in %1").arg(name),
                                QStringLiteral("Which address should use this signature?"), AlertKind::ActionSheet);
    QPointer<SignatureInstallFlow> self(this);
    for (const auto& [title, place] : choices) {
        // Each button keeps its own signature and place, because choices ends with this method.
        // The explicit place = place is there since C++17 lambdas cannot capture a structured
        // binding directly.
        sheet.addAction(AlertButton::withAction(title, [self, signature, place = place] {
            if (self)
                self->install(signature, place);
        }));
    }
    sheet.addAction(AlertButton::closing(QStringLiteral("Cancel"), AlertButtonStyle::Cancel));
    sheet.present(presenter_);
}

void SignatureInstallFlow::install(const Signature& signature, const SignatureInstallation& place)
{
    QPointer<SignatureInstallFlow> self(this);
    LoadingViewController::shared().show(presenter_, true, nullptr);
    installations_.install(signature, place, [self, signature](std::vector<SignatureInstallations::Report> reports) {
        // The loading view is shared, so it is hidden even if the flow has been destroyed
        // meanwhile. front() needs at least one report, and its copy outlives the vector. The
        // result alert is left to the callback of hide(), not shown straight over the loading
        // view.
        LoadingViewController::shared().hide([self, signature, report = reports.front()] {
            if (self)
                self->reportInstalled(signature, report);
        });
    });
}

// An error shows one alert and returns, so installationsChanged is emitted only for an install
// that worked. The sentences about images and the report's note are added only when they apply.
void SignatureInstallFlow::reportInstalled(const Signature& signature, const SignatureInstallations::Report& report)
{
    const QString client = text(SignatureInstallations::describe(report.installation));
    if (report.error) {
        presenter_->presentOkAlert(QStringLiteral("Could Not Install"),
                                   QStringLiteral("The signature could not be installed in %1: %2")
                                       .arg(client, text(*report.error)));
        return;
    }
    QStringList message{QStringLiteral("The signature is now the one %1 uses.").arg(client)};
    if (!RecipientReachability::unreachableImages(signature).isEmpty())
        message << QStringLiteral("Its images are stored where recipients could not load them, so they were put "
                                  "into the signature.");
    if (!report.note.empty())
        message << text(report.note);
    message << QStringLiteral("Whenever you save the signature here, the installed copy follows.");
    emit installationsChanged();
    presenter_->presentOkAlert(QStringLiteral("Installed"), message.join(QLatin1Char(' ')));
}

void SignatureInstallFlow::uninstall(const SignatureInstallation& installation)
{
    QPointer<SignatureInstallFlow> self(this);
    const QString where = text(SignatureInstallations::describe(installation));
    presenter_->presentAlert(QStringLiteral("Remove the Signature?"),
                             QStringLiteral("%1 gets back the signature it had before.").arg(where),
                             QStringLiteral("Cancel"), QStringLiteral("Remove"), [self, installation, where](bool) {
                                 if (!self)
                                     return;
                                 // The removal runs directly in this callback and fails by
                                 // throwing, so the signal is emitted only after uninstall() has
                                 // returned. Exceptions other than MailClientError are not caught
                                 // here.
                                 try {
                                     self->installations_.uninstall(installation);
                                     emit self->installationsChanged();
                                 } catch (const MailClientError& error) {
                                     self->presenter_->presentOkAlert(
                                         QStringLiteral("Could Not Remove"),
                                         QStringLiteral("The signature could not be removed from %1: %2")
                                             .arg(where, QString::fromUtf8(error.what())));
                                 }
                             });
}

// A place that is gone (a removed profile or identity) would fail at every
// save: the alert offers to forget it.
void SignatureInstallFlow::refresh(const Signature& signature)
{
    QPointer<QWidget> window(presenter_->window());
    QPointer<SignatureInstallFlow> self(this);
    // The callback carries its own copy of the installations object, so Forget still works once
    // the editor and this flow are gone. Only the window must still exist; without it the failures
    // are not shown.
    installations_.refresh(signature, [window, self, installations = installations_](
                                          std::vector<SignatureInstallations::Report> reports) {
        const QString failures = failuresMessage(reports);
        if (!window || failures.isEmpty())
            return;
        // With two failures, one of them marked placeGone, the message lists both but Forget drops
        // only the marked one. Without a marked place the alert has just its OK button.
        std::vector<SignatureInstallation> gone;
        for (const SignatureInstallations::Report& report : reports) {
            if (report.placeGone)
                gone.push_back(report.installation);
        }
        QString message =
            QStringLiteral("The signature was saved, but its installed copy could not be updated:\n\n%1").arg(failures);
        std::vector<AlertButton> buttons{AlertButton::closing(QStringLiteral("OK"))};
        if (!gone.empty()) {
            message += QStringLiteral("\n\nWhat is no longer there can be forgotten, so that saving no longer tries it.");
            buttons.push_back(AlertButton::withAction(QStringLiteral("Forget"), [self, installations, gone]() mutable {
                for (const SignatureInstallation& place : gone)
                    installations.forget(place);
                if (self)
                    emit self->installationsChanged();
            }));
        }
        Platform::alerts().present(window, AlertRequest{QStringLiteral("Installed Copy Not Updated"), message,
                                                        AlertKind::Alert, std::move(buttons), {}, {}});
    });
}

std::vector<SignatureInstallation> SignatureInstallFlow::installationsOf(const std::string& signatureId) const
{
    return installations_.of(signatureId);
}

}  // namespace inkvane
