#pragma once

#include "model/LocalSignatureStore.h"

class QSettings;

namespace inkvane {

class QtSettingsStore;

// The per-user settings the application uses: the shared store unless a
// test installs its own (a file in a temporary folder).
class AppSettings {
public:
    static QtSettingsStore& store();
    static QSettings& qsettings();
    static LocalSignatureStore localSignatures();
    // Not owned; nullptr restores the shared store.
    static void install(QtSettingsStore* store);
};

}  // namespace inkvane
