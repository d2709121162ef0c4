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
    // The signed-in account's device list (which takes over the list of an
    // earlier version, kept for every account); without one, the list of no
    // account, which the next account to sign in takes over.
    static LocalSignatureStore localSignatures();
    static LocalSignatureStore localSignatures(const std::optional<std::string>& accountId);
    // Not owned; nullptr restores the shared store.
    static void install(QtSettingsStore* store);
};

}  // namespace inkvane
