/*
 * Sends settings access through store(), so one installed pointer redirects both the plain
 * settings and the signature lists.
 */
#include "app/kit/AppSettings.h"

#include "cloud/FirebaseManager.h"
#include "cloud/QtSettingsStore.h"

namespace inkvane {

namespace {
// Not owned: an installed store must stay alive until install() replaces it.
QtSettingsStore* installed = nullptr;
}

QtSettingsStore& AppSettings::store()
{
    return installed ? *installed : QtSettingsStore::shared();
}

QSettings& AppSettings::qsettings()
{
    return store().settings();
}

LocalSignatureStore AppSettings::localSignatures()
{
    const auto& user = FirebaseManager::shared().currentUser;
    return localSignatures(user ? std::optional<std::string>(user->id) : std::nullopt);
}

LocalSignatureStore AppSettings::localSignatures(const std::optional<std::string>& accountId)
{
    LocalSignatureStore local(store(), accountId);
    // Runs before the list is handed out, so callers need not do it themselves.
    local.adoptListOfEarlierVersion();
    return local;
}

void AppSettings::install(QtSettingsStore* store)
{
    installed = store;
}

}  // namespace inkvane
