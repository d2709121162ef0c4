#include "app/kit/AppSettings.h"

#include "cloud/QtSettingsStore.h"

namespace inkvane {

namespace {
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
    return LocalSignatureStore(store());
}

void AppSettings::install(QtSettingsStore* store)
{
    installed = store;
}

}  // namespace inkvane
