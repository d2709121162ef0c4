#include "cloud/FirebaseApp.h"

#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/FirebaseStorageService.h"
#include "cloud/KeychainCredentialStore.h"
#include "core/AppConfig.h"
#include "core/DataPaths.h"
#include "core/DebugLog.h"

#ifdef INKVANE_HAS_EMBEDDED_BACKEND
#include "cloud/EmbeddedBackend.h"
#endif

#include <stdexcept>

namespace inkvane {
namespace {

struct AppState {
    ServicesConfig options;
    std::optional<QString> starterContentProblem;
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
        const auto dataDirectory = EmbeddedBackend::defaultDataDirectory();
#else
        const std::filesystem::path dataDirectory;
#endif
        config = startEmbeddedBackend(config.embeddedBackendPort, dataDirectory, DataPaths::resourceDirectory(),
                                      config.publicUrl);
    }
    configure(config, std::make_unique<KeychainCredentialStore>(std::move(keyringFallback)));
}

ServicesConfig FirebaseApp::startEmbeddedBackend(quint16 port, const std::filesystem::path& dataDirectory,
                                                 const std::filesystem::path& resourceFolder, const QUrl& publicUrl)
{
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
    auto backend = std::make_unique<EmbeddedBackend>();
    try {
        backend->start(port, dataDirectory, publicUrl);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("the embedded backend could not start (is Inkvane already running? "
                                             "Point FIREBASE_AUTH_EMULATOR_HOST, FIRESTORE_EMULATOR_HOST and "
                                             "FIREBASE_STORAGE_EMULATOR_HOST at it): ")
                                 + error.what());
    }
    state().starterContentProblem.reset();
    try {
        backend->seedStarterContent(resourceFolder);
    } catch (const std::exception& error) {
        debugLog(std::string("The starter content could not be seeded: ") + error.what());
        state().starterContentProblem = QString::fromUtf8(error.what());
    }
    auto config = ServicesConfig::forLocalBackend(QStringLiteral("127.0.0.1"), backend->port(),
                                                  QString::fromLatin1(EmbeddedBackend::projectId),
                                                  QString::fromLatin1(EmbeddedBackend::storageBucket));
    config.publicUrl = publicUrl;
    config.placeholderLogoUrl = backend->placeholderLogoUrl();
    state().backend = std::move(backend);
    return config;
#else
    throw std::runtime_error("no hosted services are configured and this build has no embedded backend");
#endif
}

void FirebaseApp::configure(const ServicesConfig& config, std::unique_ptr<CredentialStore> credentials)
{
    state().options = config;
    FirebaseAuthManager::shared().configure(config, std::move(credentials));
    FirebaseManager::shared().configure(config);
    FirebaseStorageService::shared().configure(config);
}

const ServicesConfig& FirebaseApp::options() { return state().options; }

std::string FirebaseApp::placeholderLogoUrl()
{
    const QString& backendOwn = state().options.placeholderLogoUrl;
    return backendOwn.isEmpty() ? AppConfig::load().placeholderLogoUrl : backendOwn.toStdString();
}

std::optional<QString> FirebaseApp::starterContentProblem() { return state().starterContentProblem; }

void FirebaseApp::shutDown()
{
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
    state().backend.reset();
#endif
}

}  // namespace inkvane
