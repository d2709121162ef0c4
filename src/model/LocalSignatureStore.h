#pragma once

#include "model/SettingsStore.h"
#include "model/Signature.h"

#include <optional>
#include <string>
#include <vector>

namespace inkvane {

// The on-device copy of the user's signatures: one binary settings value
// under "signatures" holding the compact JSON array of records. It never
// fails outward: unreadable data reads as an empty list, and a record that
// cannot be encoded leaves the stored value as it was.
class LocalSignatureStore {
public:
    static constexpr const char* settingsKey = "signatures";
    // A stored value that could not be read is kept under this prefix and
    // the moment of the write before the list is written again, so nothing
    // the user had is lost without a copy.
    static constexpr const char* unreadableBackupPrefix = "signatures.unreadable.";

    explicit LocalSignatureStore(SettingsStore& settings) : settings_(settings) {}

    std::vector<Signature> loadLocalSignatures() const;
    void saveLocalSignatures(const std::vector<Signature>& signatures);
    void upsertLocalSignature(const Signature& signature);
    // Replaces the record with the same id in `signatures`, or adds it at
    // the end.
    static void upsert(std::vector<Signature>& signatures, const Signature& signature);
    static std::optional<std::size_t> indexOfSignature(const std::vector<Signature>& signatures,
                                                       const Signature& signature);

private:
    void keepUnreadableValueAside();

    SettingsStore& settings_;
};

}  // namespace inkvane
