#pragma once

#include "mailclients/InstallationRegistry.h"
#include "mailclients/InstalledSignature.h"
#include "model/Signature.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace inkvane {

// Installs signatures into mail clients and keeps the installed copies up
// to date. What goes in is the signature's email-safe HTML (its look
// holds where the client drops the style sheet) with the images recipients
// could not load from where they are embedded; every installation is
// recorded in the registry. The work that waits for images runs on the
// main thread's event loop, as do the completions.
class SignatureInstallations {
public:
    struct Report {
        SignatureInstallation installation;
        // A word for the user (e.g. that the client needs a restart).
        std::string note;
        std::optional<std::string> error;
        // The place is no longer there (see InstallationGone): it can only
        // be forgotten.
        bool placeGone = false;
    };
    using Completion = std::function<void(std::vector<Report>)>;
    using Prepared = std::function<void(std::optional<InstalledSignature> signature, std::string error)>;

    explicit SignatureInstallations(InstallationRegistry registry = InstallationRegistry());

    // The signature as it is installed; none, with the reason, when an
    // image that has to be embedded cannot be fetched.
    static void prepare(const Signature& signature, Prepared prepared);
    // The name shown in a client's settings: "Inkvane: " and the first text
    // of the signature.
    static std::string displayName(const Signature& signature);
    // "Thunderbird (ada@example.com)".
    static std::string describe(const SignatureInstallation& installation);

    // Installs the signature for the identity of `place` (its client,
    // configuration folder and identity key) and records it there.
    void install(const Signature& signature, const SignatureInstallation& place, Completion completion) const;
    // Installs the signature again wherever it is recorded.
    void refresh(const Signature& signature, Completion completion) const;
    // Takes the signature out and forgets the place; throws MailClientError.
    // A place that is no longer there is only forgotten.
    void uninstall(const SignatureInstallation& installation);
    // Forgets the place without touching it: saving no longer updates it.
    void forget(const SignatureInstallation& installation);

    std::vector<SignatureInstallation> of(const std::string& signatureId) const { return registry_.of(signatureId); }

private:
    // Installs the prepared signature into each place, or reports `error`
    // for each when it could not be prepared.
    static void installInto(const Signature& signature, std::vector<SignatureInstallation> places,
                            InstallationRegistry registry, Completion completion);
    static Report installPrepared(const InstalledSignature& signature, const SignatureInstallation& place,
                                  InstallationRegistry& registry);

    InstallationRegistry registry_;
};

}  // namespace inkvane
