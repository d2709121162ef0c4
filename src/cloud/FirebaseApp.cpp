/*
 * Decides at start-up between a configured server and the embedded backend, then hands the
 * resulting configuration to the accounts, documents and storage clients. In local mode the order
 * matters: the backend starts and reports its real port, the clients are configured with it, and
 * only then is the local profile signed in, because configuring replaces the session and clears
 * the local-mode flag. Moving to a server records the address, signs out, stops the backend and
 * configures the clients again. What has to outlast a call is kept in one process-wide state
 * object.
 */
#include "cloud/FirebaseApp.h"

#include "cloud/FirebaseAuthManager.h"
#include "cloud/FirebaseManager.h"
#include "cloud/FirebaseStorageService.h"
#include "cloud/JsonAnswer.h"
#include "cloud/KeychainCredentialStore.h"
#include "cloud/MemoryCredentialStore.h"
#include "core/AppConfig.h"
#include "core/DataPaths.h"
#include "core/DebugLog.h"

#ifdef INKVANE_HAS_EMBEDDED_BACKEND
#include "cloud/EmbeddedBackend.h"
#include "cloud/LocalProfile.h"
#endif

#include <stdexcept>

namespace inkvane {
namespace {

// The backend is null in server mode and after shutDown, while backendData keeps the folder of the
// last one started.
struct AppState {
    ServicesConfig options;
    std::optional<QString> starterContentProblem;
    bool localMode = false;
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
    std::unique_ptr<EmbeddedBackend> backend;
    std::filesystem::path backendData;
#endif
};

AppState& state()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // files are initialised.
    static AppState instance;
    return instance;
}

// The uid of the session a credential store keeps, if any.
std::optional<QString> savedSessionUid(CredentialStore& store)
{
    const auto saved = store.load();
    const auto object = saved ? JsonAnswer::parseObject(QByteArray::fromStdString(*saved)) : std::nullopt;
    const auto uid = object ? QString::fromStdString(JsonAnswer::text(*object, "uid")) : QString();
    // No session, text that does not parse and an empty uid all end as none.
    return uid.isEmpty() ? std::nullopt : std::optional(uid);
}

#ifdef INKVANE_HAS_EMBEDDED_BACKEND
void signInAs(const QString& uid)
{
    // The token source looks the backend up on each call instead of holding a pointer to it, so
    // after shutDown it gives an empty token rather than reaching a destroyed object.
    FirebaseAuthManager::shared().signInAsLocalProfile(uid, [uid] {
        return state().backend ? state().backend->customToken(uid) : QString();
    });
    state().localMode = true;
}
#endif

}  // namespace

void FirebaseApp::configure(std::unique_ptr<CredentialStore> keyringFallback, const QString& program)
{
    auto config = ServicesConfig::load();
    if (config.hosted) {
        configure(config, std::make_unique<KeychainCredentialStore>(std::move(keyringFallback), program));
        return;
    }
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
    const auto dataDirectory = EmbeddedBackend::defaultDataDirectory();
#else
    const std::filesystem::path dataDirectory;
#endif
    // The backend is started while the arguments are evaluated, so when it throws, the clients
    // keep their earlier configuration. They get a store in memory, which keeps the local
    // profile's session out of the keyring.
    configure(startEmbeddedBackend(config.embeddedBackendPort, dataDirectory, DataPaths::resourceDirectory(),
                                   config.publicUrl),
              std::make_unique<MemoryCredentialStore>());
    // Shared because the closure goes into a std::function, which must be copyable and so cannot
    // own a unique_ptr. The keyring is read only if the lookup is called.
    auto keyring = std::make_shared<KeychainCredentialStore>(std::move(keyringFallback), program);
    signInAsLocalProfile([keyring] { return savedSessionUid(*keyring); });
}

ServicesConfig FirebaseApp::startEmbeddedBackend(quint16 port, const std::filesystem::path& dataDirectory,
                                                 const std::filesystem::path& resourceFolder, const QUrl& publicUrl)
{
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
    auto backend = std::make_unique<EmbeddedBackend>();
    try {
        backend->start(port, dataDirectory, publicUrl);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("Inkvane's own backend could not start: ") + error.what());
    }
    // Cleared first, so that a problem from an earlier start is not reported for this one.
    state().starterContentProblem.reset();
    try {
        // Has its own handler because a backend without starter content is still usable: the
        // reason is kept and the start goes on.
        backend->seedStarterContent(resourceFolder);
    } catch (const std::exception& error) {
        debugLog(std::string("The starter content could not be seeded: ") + error.what());
        state().starterContentProblem = QString::fromUtf8(error.what());
    }
    // Takes the port from the backend, not from the argument, which may be 0.
    auto config = ServicesConfig::forLocalBackend(QStringLiteral("127.0.0.1"), backend->port(),
                                                  QString::fromLatin1(EmbeddedBackend::projectId),
                                                  QString::fromLatin1(EmbeddedBackend::storageBucket));
    config.publicUrl = publicUrl;
    // Asked after seeding, since the logo is part of the seeded content.
    config.placeholderLogoUrl = backend->placeholderLogoUrl();
    // Handed over last; an exception before this point destroys the local object, and its
    // destructor stops the server.
    state().backend = std::move(backend);
    state().backendData = dataDirectory;
    return config;
#else
    throw std::runtime_error("no hosted services are configured and this build has no embedded backend");
#endif
}

void FirebaseApp::signInAsLocalProfile(const std::function<std::optional<QString>()>& savedSignIn)
{
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
    // A wrong order of calls by the program rather than a failure at run time, hence logic_error.
    if (!state().backend) {
        throw std::logic_error("the local profile lives in the embedded backend, which has not started");
    }
    // Calling an empty std::function throws, so a missing lookup is replaced by one that finds
    // nothing.
    const auto noSavedSignIn = [] { return std::optional<QString>(); };
    signInAs(LocalProfile::establish(state().backendData, state().backend->accountsBySignIn(),
                                     savedSignIn ? savedSignIn : noSavedSignIn));
#else
    (void)savedSignIn;
    throw std::runtime_error("this build has no embedded backend");
#endif
}

void FirebaseApp::startFreshLocalProfile()
{
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
    // signInAs replaces the current session, so whoever waits for a token of the old profile is
    // told that no account is signed in. A build without the embedded backend does nothing here.
    signInAs(LocalProfile::renew(state().backendData));
#endif
}

bool FirebaseApp::isLocalMode() { return state().localMode; }

void FirebaseApp::useServer(const QUrl& address)
{
    // Comes first, so that when the file cannot be written the exception leaves local mode as it
    // was.
    ServicesConfig::recordServer(address);
    try {
        // Signs out while the backend still runs. A failure is only logged, as the move to the
        // server has to go on.
        FirebaseManager::shared().signOut();
    } catch (const CloudError& error) {
        debugLog("Leaving the local profile: " + error.localizedDescription().toStdString());
    }
    shutDown();
    configure(ServicesConfig::load(), std::make_unique<KeychainCredentialStore>(nullptr));
}

void FirebaseApp::configure(const ServicesConfig& config, std::unique_ptr<CredentialStore> credentials)
{
    state().options = config;
    state().localMode = false;
    // The accounts client takes over the store and at once restores the session it finds there, so
    // its own configuration and the store arrive together.
    FirebaseAuthManager::shared().configure(config, std::move(credentials));
    FirebaseManager::shared().configure(config);
    FirebaseStorageService::shared().configure(config);
}

const ServicesConfig& FirebaseApp::options() { return state().options; }

std::string FirebaseApp::placeholderLogoUrl()
{
    // An address from the backend wins; an empty one falls back to the application's setting.
    const QString& backendOwn = state().options.placeholderLogoUrl;
    return backendOwn.isEmpty() ? AppConfig::load().placeholderLogoUrl : backendOwn.toStdString();
}

std::optional<QString> FirebaseApp::starterContentProblem() { return state().starterContentProblem; }

void FirebaseApp::shutDown()
{
    state().localMode = false;
#ifdef INKVANE_HAS_EMBEDDED_BACKEND
    // Destroying the backend stops its server, or ends its watch on another program's.
    state().backend.reset();
#endif
}

}  // namespace inkvane
