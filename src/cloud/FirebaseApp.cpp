#include "cloud/FirebaseApp.h"

#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/FirebaseStorageService.h"
#include "cloud/KeychainCredentialStore.h"

#ifdef INKVANE_HAS_EMBEDDED_BACKEND
#include "cloud/EmbeddedBackend.h"
#endif

#include <stdexcept>

namespace inkvane {
namespace {

struct AppState {
    ServicesConfig options;
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
    std::unique_ptr<EmbeddedBackend> backend;
#endif
};

AppState& state()
{
    static AppState instance;
    return instance;
}

}  // namespace

void FirebaseApp::configure(std::unique_ptr<CredentialStore> keyringFallback)
{
    auto config = ServicesConfig::load();
    if (!config.hosted) {
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
        auto backend = std::make_unique<EmbeddedBackend>();
        try {
            backend->start(config.embeddedBackendPort, EmbeddedBackend::defaultDataDirectory(),
                           config.publicUrl);
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("the embedded backend could not start (is Inkvane already running? "
                                                 "Point FIREBASE_AUTH_EMULATOR_HOST, FIRESTORE_EMULATOR_HOST and "
                                                 "FIREBASE_STORAGE_EMULATOR_HOST at it): ")
                                     + error.what());
        }
        const QUrl publicUrl = config.publicUrl;
        config = ServicesConfig::forLocalBackend(QStringLiteral("127.0.0.1"), backend->port(),
                                                 QString::fromLatin1(EmbeddedBackend::projectId),
                                                 QString::fromLatin1(EmbeddedBackend::storageBucket));
        config.publicUrl = publicUrl;
        state().backend = std::move(backend);
#else
        throw std::runtime_error("no hosted services are configured and this build has no embedded backend");
#endif
    }
    configure(config, std::make_unique<KeychainCredentialStore>(std::move(keyringFallback)));
}

void FirebaseApp::configure(const ServicesConfig& config, std::unique_ptr<CredentialStore> credentials)
{
    state().options = config;
    FirebaseAuthManager::shared().configure(config, std::move(credentials));
    FirebaseManager::shared().configure(config);
    FirebaseStorageService::shared().configure(config);
}

const ServicesConfig& FirebaseApp::options() { return state().options; }

void FirebaseApp::shutDown()
{
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
    state().backend.reset();
#endif
}

}  // namespace inkvane
