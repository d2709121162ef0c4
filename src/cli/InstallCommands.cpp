/*
 * Resolves the user's options to one place, a client, a profile and an identity, and installs or
 * removes a signature there, or lists the places found. Both install and uninstall go through
 * target(), which picks the profile first and then an identity within it, and refuses to guess
 * when several would do. Results go to the output stream; failures leave as CliError. Installing
 * is asynchronous underneath and is waited for, while uninstalling is a plain call.
 */
#include "cli/InstallCommands.h"

#include "cli/AwaitCompletion.h"
#include "cli/CliError.h"
#include "cli/MailMerge.h"
#include "cli/SignatureFile.h"
#include "cloud/RecipientReachability.h"
#include "core/DebugLog.h"
#include "mailclients/InstallationRegistry.h"
#include "mailclients/MailClientError.h"
#include "mailclients/MailClients.h"
#include "mailclients/SignatureInstallations.h"

#include <QString>

#include <algorithm>
#include <ostream>

namespace inkvane {
namespace {

// Turns the null result for an unknown name into an error with status 2, so callers can use the
// client without testing it.
std::unique_ptr<MailClientInstaller> clientNamed(const std::string& id)
{
    std::unique_ptr<MailClientInstaller> client = MailClients::named(id);
    if (!client) {
        throw CliError("unknown mail client '" + id + "'", 2);
    }
    return client;
}

// Joins the addresses with commas for the error messages; a profile without identities gives an
// empty string.
std::string addresses(const MailProfile& profile)
{
    std::string list;
    for (const MailIdentity& identity : profile.identities) {
        list += (list.empty() ? "" : ", ") + identity.address;
    }
    return list;
}

// A directory given by the user wins and is made absolute against the working directory. Otherwise
// a sole profile is taken even when it isn't marked as the default.
MailProfile chosenProfile(const MailClientInstaller& client, const InstallOptions& options)
{
    if (options.profile) {
        return client.profileAt(std::filesystem::absolute(*options.profile));
    }
    const std::vector<MailProfile> profiles = client.profiles();
    if (profiles.empty()) {
        throw CliError("no " + client.displayName() + " configuration found; name one with --profile DIR");
    }
    // Looks at the first entry alone, so it relies on profiles() putting a default profile at the
    // front. With several profiles and no default there, the user has to name one.
    if (profiles.size() > 1 && !profiles.front().isDefault) {
        throw CliError("there are several " + client.displayName()
                       + " profiles and none is the default; name one with --profile DIR (see install --list)");
    }
    return profiles.front();
}

// Without --identity a sole identity is taken, and several are an error that lists the choices.
// The emptiness test comes first because front() on an empty list is undefined.
MailIdentity chosenIdentity(const MailProfile& profile, const InstallOptions& options)
{
    if (profile.identities.empty()) {
        throw CliError(profile.directory.string() + " has no mail identities yet; set up an account first");
    }
    if (!options.identity) {
        if (profile.identities.size() > 1) {
            throw CliError("choose an identity with --identity EMAIL: " + addresses(profile));
        }
        return profile.identities.front();
    }
    // Compared as QString so that letter case is ignored, which std::string comparison doesn't
    // offer.
    const QString wanted = QString::fromStdString(*options.identity);
    const auto found = std::find_if(profile.identities.begin(), profile.identities.end(), [&](const MailIdentity& i) {
        return QString::fromStdString(i.address).compare(wanted, Qt::CaseInsensitive) == 0;
    });
    if (found == profile.identities.end()) {
        throw CliError("no identity " + *options.identity + " in " + profile.directory.string() + " (it has "
                       + addresses(profile) + ")");
    }
    return *found;
}

std::string where(const std::string& client, const MailProfile& profile, const MailIdentity& identity)
{
    return client + " for " + identity.address + " (" + profile.name + ", " + profile.directory.string() + ")";
}

}  // namespace

InstallCommands::InstallCommands(std::ostream& out, ImagesSetUp setUp)
    : out_(out)
    , setUp_(std::move(setUp))
{
}

// Client errors raised during the choice become CliErrors with the default status 1; a CliError
// thrown by the helpers passes through with its own message.
std::pair<MailProfile, MailIdentity> InstallCommands::target(const MailClientInstaller& client,
                                                             const InstallOptions& options) const
{
    try {
        MailProfile profile = chosenProfile(client, options);
        MailIdentity identity = chosenIdentity(profile, options);
        // The identity is a copy, not a reference into the profile, so moving the profile doesn't
        // disturb it.
        return {std::move(profile), std::move(identity)};
    } catch (const MailClientError& error) {
        throw CliError(error.what());
    }
}

int InstallCommands::list()
{
    for (const std::unique_ptr<MailClientInstaller>& client : MailClients::all()) {
        listClient(*client);
    }
    return 0;
}

void InstallCommands::listClient(const MailClientInstaller& client)
{
    const std::vector<MailProfile> profiles = client.profiles();
    if (profiles.empty()) {
        out_ << client.id() << ": none found\n";
        return;
    }
    // Read once for all the profiles below, and not at all for a client without any.
    const std::vector<SignatureInstallation> installed = InstallationRegistry().all();
    for (const MailProfile& profile : profiles) {
        out_ << client.id() << ": " << profile.name << (profile.isDefault ? " (default)" : "") << "  "
             << profile.directory.string() << '\n';
        for (const MailIdentity& identity : profile.identities) {
            // The signature id is left empty because it is what's being looked up: the entry found
            // at the same place supplies it.
            const SignatureInstallation place{"", client.id(), profile.directory, identity.key, identity.address};
            const auto mine = std::find_if(installed.begin(), installed.end(),
                                           [&](const SignatureInstallation& i) { return i.samePlaceAs(place); });
            out_ << "    " << identity.address << (identity.name.empty() ? "" : "  " + identity.name)
                 << (mine == installed.end() ? "" : "  [signature " + mine->signatureId + " installed]") << '\n';
        }
    }
}

// The place must be settled before a template can be filled, since the identity's address selects
// the person. With a people file the signature therefore stays empty until target() has returned;
// without one it is read at once.
int InstallCommands::install(const InstallOptions& options)
{
    std::optional<MailMerge> merge;
    if (options.peopleFile) {
        merge.emplace(*options.signatureFile, *options.peopleFile);
    }
    Signature signature = merge ? Signature() : SignatureFile::read(*options.signatureFile);
    const std::unique_ptr<MailClientInstaller> client = clientNamed(options.client);
    const auto [profile, identity] = target(*client, options);
    if (merge) {
        signature = merge->signatureFor(merge->person(identity.address));
    }
    // Kept from before the installation, as it decides both whether the set-up runs and whether
    // the user is told about the images.
    const bool embeds = !RecipientReachability::unreachableImages(signature).isEmpty();
    if (embeds) {
        try {
            // A failed set-up doesn't stop the installation; its reason goes to the debug log.
            setUp_();
        } catch (const std::exception& error) {
            debugLog(std::string("The images are served elsewhere: ") + error.what());
        }
    }
    // Built after the merge, because the signature's id comes from the filled record.
    const SignatureInstallation place{signature.id, client->id(), profile.directory, identity.key, identity.address};
    // Blocks until the completion has run, so the locals captured by reference outlive the
    // operation. One place is passed in, and the first report is taken as its result.
    const auto [reports] = awaitCompletion<std::vector<SignatureInstallations::Report>>(
        [&](auto done) { SignatureInstallations().install(signature, place, done); });
    const SignatureInstallations::Report& report = reports.front();
    if (report.error) {
        throw CliError("could not install the signature in " + client->displayName() + ": " + *report.error);
    }
    out_ << "Installed the signature in " << where(client->displayName(), profile, identity) << ".\n";
    if (embeds) {
        out_ << "Its images live where recipients cannot load them, so they were put into the signature.\n";
    }
    if (!report.note.empty()) {
        out_ << report.note << '\n';
    }
    return 0;
}

// No signature id is given: the place is named by client, profile directory and identity, so the
// user needn't know which signature is installed there.
int InstallCommands::uninstall(const InstallOptions& options)
{
    const std::unique_ptr<MailClientInstaller> client = clientNamed(options.client);
    const auto [profile, identity] = target(*client, options);
    try {
        SignatureInstallations().uninstall(
            SignatureInstallation{"", client->id(), profile.directory, identity.key, identity.address});
    } catch (const MailClientError& error) {
        throw CliError("could not uninstall: " + std::string(error.what()));
    }
    out_ << "Removed the signature from " << where(client->displayName(), profile, identity)
         << " and restored what it had.\n";
    return 0;
}

}  // namespace inkvane
