/*
 * Installs a signature into one or more recorded places and keeps the registry in step with the
 * result. Both install() and refresh() go through installInto(), which prepares the HTML once and
 * then handles the places one after another, giving a report for each. Results arrive through a
 * completion callback, because images may have to be embedded first. Removing a signature needs no
 * preparation and runs directly.
 */
#include "mailclients/SignatureInstallations.h"

#include "cloud/ImageEmbedder.h"
#include "mailclients/InstallationGone.h"
#include "mailclients/MailClients.h"
#include "render/HtmlGenerator.h"

#include <algorithm>
#include <memory>

namespace inkvane {
namespace {

// Returns a reference into the given profile, which must outlive it. The key alone decides the
// match; the address serves only the error message.
const MailIdentity& identityWithKey(const MailProfile& profile, const std::string& key, const std::string& address)
{
    const auto found = std::find_if(profile.identities.begin(), profile.identities.end(),
                                    [&key](const MailIdentity& identity) { return identity.key == key; });
    if (found == profile.identities.end()) {
        throw InstallationGone("the identity " + address + " is no longer in " + profile.directory.string());
    }
    return *found;
}

// Turns the null that MailClients::named() gives for an unknown id into an exception, so callers
// can use the result unchecked.
std::unique_ptr<MailClientInstaller> clientNamed(const std::string& id)
{
    std::unique_ptr<MailClientInstaller> client = MailClients::named(id);
    if (!client) {
        throw MailClientError("unknown mail client " + id);
    }
    return client;
}

MailProfile profileOf(const MailClientInstaller& client, const SignatureInstallation& place)
{
    // The overload with an error code keeps the check from throwing a filesystem_error, which the
    // handlers below do not catch.
    std::error_code ignored;
    if (!std::filesystem::exists(place.profileDirectory, ignored)) {
        throw InstallationGone(place.profileDirectory.string() + " is no longer there");
    }
    return client.profileAt(place.profileDirectory);
}

std::string failedImagesError(const QStringList& failed)
{
    return "these images could not be fetched to put them into the signature: "
        + failed.join(QStringLiteral(", ")).toStdString();
}

}  // namespace

SignatureInstallations::SignatureInstallations(InstallationRegistry registry)
    : registry_(std::move(registry))
{
}

void SignatureInstallations::prepare(const Signature& signature, Prepared prepared)
{
    ImageEmbedder::embed(signature, ImageEmbedder::Scope::unreachableImages,
                         [prepared = std::move(prepared)](ImageEmbedder::Result result) {
                             // One image that failed is enough to stop: no signature is passed on,
                             // so no mail client is changed.
                             if (!result.failed.isEmpty()) {
                                 prepared(std::nullopt, failedImagesError(result.failed));
                                 return;
                             }
                             // Works from the signature in the result, which the embedder
                             // returned, not from the one passed in.
                             prepared(InstalledSignature{result.signature.id, displayName(result.signature),
                                                         HtmlGenerator::generateEmailSafeHtml(result.signature)},
                                      std::string());
                         });
}

// Uses the first entry with a non-empty detail text, giving for example "Inkvane: Sales", and a
// fixed name when there is none.
std::string SignatureInstallations::displayName(const Signature& signature)
{
    const auto named = std::find_if(signature.entries.begin(), signature.entries.end(), [](const SignatureEntry& entry) {
        return entry.detailText && !entry.detailText->empty();
    });
    return named == signature.entries.end() ? "Inkvane signature" : "Inkvane: " + *named->detailText;
}

std::string SignatureInstallations::describe(const SignatureInstallation& installation)
{
    const std::unique_ptr<MailClientInstaller> client = MailClients::named(installation.client);
    // A record may name a client that is not known here; its raw id is then shown instead.
    return (client ? client->displayName() : installation.client) + " (" + installation.identityAddress + ")";
}

void SignatureInstallations::install(const Signature& signature, const SignatureInstallation& place,
                                     Completion completion) const
{
    // The signature id in the caller's place is replaced, so the registry records the signature
    // really installed.
    SignatureInstallation installation = place;
    installation.signatureId = signature.id;
    installInto(signature, {installation}, registry_, std::move(completion));
}

void SignatureInstallations::refresh(const Signature& signature, Completion completion) const
{
    std::vector<SignatureInstallation> places = registry_.of(signature.id);
    if (places.empty()) {
        // With nothing to refresh, the callback runs before this method returns and no images are
        // processed.
        completion({});
        return;
    }
    installInto(signature, std::move(places), registry_, std::move(completion));
}

void SignatureInstallations::uninstall(const SignatureInstallation& installation)
{
    // An unknown client throws here, before the registry is touched.
    const std::unique_ptr<MailClientInstaller> client = clientNamed(installation.client);
    try {
        const MailProfile profile = profileOf(*client, installation);
        client->uninstall(profile, identityWithKey(profile, installation.identityKey, installation.identityAddress));
    } catch (const InstallationGone&) {
        // Nothing is left there to take out.
    }
    // Reached after a successful removal or when the place is gone. Another failure leaves the
    // method earlier, so the record stays and uninstalling can be tried again.
    registry_.remove(installation);
}

// Drops the record only; the mail client's configuration is not touched.
void SignatureInstallations::forget(const SignatureInstallation& installation)
{
    registry_.remove(installation);
}

void SignatureInstallations::installInto(const Signature& signature, std::vector<SignatureInstallation> places,
                                         InstallationRegistry registry, Completion completion)
{
    // The callback owns its places, registry and completion and does not capture the object, so it
    // does not depend on this SignatureInstallations still existing when it runs. It is mutable
    // because adding to the registry changes it.
    prepare(signature, [places = std::move(places), registry = std::move(registry), completion = std::move(completion)](
                           std::optional<InstalledSignature> prepared, std::string error) mutable {
        std::vector<Report> reports;
        for (const SignatureInstallation& place : places) {
            // When preparation failed, each place gets a report with that same error, so the
            // caller still receives one per place.
            reports.push_back(prepared ? installPrepared(*prepared, place, registry) : Report{place, {}, error});
        }
        completion(std::move(reports));
    });
}

SignatureInstallations::Report SignatureInstallations::installPrepared(const InstalledSignature& signature,
                                                                       const SignatureInstallation& place,
                                                                       InstallationRegistry& registry)
{
    Report report{place, {}, std::nullopt};
    try {
        const std::unique_ptr<MailClientInstaller> client = clientNamed(place.client);
        const MailProfile profile = profileOf(*client, place);
        // The reference points into the profile above, which therefore has to be a named local.
        const MailIdentity& identity = identityWithKey(profile, place.identityKey, place.identityAddress);
        report.note = client->install(profile, identity, signature);
        // Recorded only once install() has returned, so a failed installation adds no entry.
        registry.add(place);
    } catch (const InstallationGone& gone) {
        report.error = gone.what();
        // Marks the place itself as missing, so the caller can tell this from a failure where the
        // place still exists.
        report.placeGone = true;
    } catch (const MailClientError& error) {
        report.error = error.what();
    }
    return report;
}

}  // namespace inkvane
