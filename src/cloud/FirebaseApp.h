#pragma once

#include "cloud/ServicesConfig.h"

#include <QString>

#include <memory>
#include <optional>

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

    static const ServicesConfig& options();
    static void shutDown();
};

}  // namespace inkvane
