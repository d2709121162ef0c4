#pragma once

#include "cloud/ServicesConfig.h"

#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace inkvane {

class CredentialStore;

// Configures the hosted services at start-up: reads the services
// configuration and points the accounts, documents and storage clients at
// it. With a server configured (server mode) the signed-in account is
// restored from the keyring. Without one (local mode) the embedded backend
// serves and the computer user's local profile is signed in, with no
// password and nothing in the keyring.
class FirebaseApp {
public:
    // The application's start-up; throws std::runtime_error when the
    // embedded backend cannot start. Server mode keeps the session in the
    // keyring, or where no keyring answers, in `keyringFallback` (memory
    // when none); local mode only reads it, once, to find the account of an
    // earlier version that becomes the local profile.
    // `program` names the program's own keyring entries
    // (KeychainCredentialStore): "application" or "cli".
    static void configure(std::unique_ptr<CredentialStore> keyringFallback = nullptr,
                          const QString& program = QStringLiteral("application"));
    // With an explicit configuration and session store (tests, tools).
    static void configure(const ServicesConfig& config, std::unique_ptr<CredentialStore> credentials);
    // Starts the embedded backend on 127.0.0.1:`port` (0: a free one) with
    // its data in `dataDirectory` (or uses the owner's backend already
    // there), seeds it with the starter content of `resourceFolder` and
    // returns the configuration that points at it. Download addresses name
    // `publicUrl` when one is given. Throws std::runtime_error when it
    // cannot start; content that cannot be seeded is reported by
    // starterContentProblem().
    static ServicesConfig startEmbeddedBackend(quint16 port, const std::filesystem::path& dataDirectory,
                                               const std::filesystem::path& resourceFolder,
                                               const QUrl& publicUrl = QUrl());
    // Signs the local profile of the embedded backend's data in (see
    // LocalProfile); `savedSignIn` names the uid of a sign-in an earlier
    // version kept. Local mode from then on.
    static void signInAsLocalProfile(const std::function<std::optional<QString>()>& savedSignIn = {});
    // Local mode: a new, empty local profile replaces the current one (after
    // its data was erased).
    static void startFreshLocalProfile();
    static bool isLocalMode();
    // Leaves local mode for the team server at `address`: records it in the
    // user's services.json, signs the local profile out (the sign-out
    // observers run) and points the services at the server. Throws std::runtime_error when the file cannot be
    // written.
    static void useServer(const QUrl& address);

    static const ServicesConfig& options();
    // The logo address a new signature starts with: the backend's own
    // placeholder when it serves one, otherwise the placeholderLogoUrl
    // setting.
    static std::string placeholderLogoUrl();
    // Why the embedded backend runs without its starter templates and
    // icons, when it does.
    static std::optional<QString> starterContentProblem();
    static void shutDown();
};

}  // namespace inkvane
