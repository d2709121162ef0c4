#pragma once

#include "cloud/ServicesConfig.h"

#include <QString>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace inkvane {

class CredentialStore;

// Configures the hosted services at start-up: reads the services
// configuration (starting the embedded backend when there is none), points
// the accounts, documents and storage clients at it and restores the
// signed-in account from the keyring.
class FirebaseApp {
public:
    // The application's start-up; throws std::runtime_error when the
    // embedded backend cannot start. The session is kept in the keyring, or
    // where no keyring answers, in `keyringFallback` (memory when none).
    static void configure(std::unique_ptr<CredentialStore> keyringFallback = nullptr);
    // With an explicit configuration and session store (tests, tools).
    static void configure(const ServicesConfig& config, std::unique_ptr<CredentialStore> credentials);
    // Starts the embedded backend on 127.0.0.1:`port` (0: a free one) with
    // its data in `dataDirectory`, seeds it with the starter content of
    // `resourceFolder` and returns the configuration that points at it.
    // Download addresses name `publicUrl` when one is given.
    // Throws std::runtime_error when it cannot start; content that cannot
    // be seeded is reported by starterContentProblem().
    static ServicesConfig startEmbeddedBackend(quint16 port, const std::filesystem::path& dataDirectory,
                                               const std::filesystem::path& resourceFolder,
                                               const QUrl& publicUrl = QUrl());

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
