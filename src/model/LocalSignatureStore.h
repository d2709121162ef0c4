#pragma once

#include "model/SettingsStore.h"
#include "model/Signature.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace inkvane {

// The on-device copy of an account's signatures: one binary settings value
// "signatures" in the account's group (AccountSettingsKeys) holding the
// compact JSON array of records; without an account, the value "signatures"
// itself, which is where earlier versions kept one list for every account.
// It never fails outward: unreadable data reads as an empty list, and a
// record that cannot be encoded leaves the stored value as it was.
//
// The device list mirrors the account and keeps what the account does not
// have yet: a record changed here is "unsynced" until the account confirms
// it, and only such records win over the account's copy when the two lists
// are merged.
class LocalSignatureStore {
public:
    static constexpr const char* settingsKey = "signatures";
    static constexpr const char* unsyncedKey = "unsyncedSignatureIds";
    // A stored value that could not be read is kept under this suffix and
    // the moment of the write before the list is written again, so nothing
    // the user had is lost without a copy.
    static constexpr const char* unreadableBackupSuffix = ".unreadable.";

    explicit LocalSignatureStore(SettingsStore& settings, std::optional<std::string> accountId = std::nullopt);

    std::vector<Signature> loadLocalSignatures() const;
    void saveLocalSignatures(const std::vector<Signature>& signatures);
    void upsertLocalSignature(const Signature& signature);

    // A record changed on this computer that the account may not have yet.
    void storeUnsynced(const Signature& signature);
    void markUnsynced(const std::string& signatureId);
    // The account holds the record as it is now.
    void storeSynced(const Signature& signature);
    // The record is gone from the account: the device copy goes too.
    void removeLocalSignature(const std::string& signatureId);
    // The account's list together with this computer's copies, which then
    // become the device list: unsynced records replace the account's copy
    // or join it; other device copies the account no longer has were
    // deleted elsewhere and go. A list never merged before (an earlier
    // version's) keeps every record the account lacks.
    std::vector<Signature> mergeWithAccount(const std::vector<Signature>& accountSignatures);
    // Moves the list earlier versions kept for every account into this
    // account's (the first to sign in after an upgrade), as unsynced
    // records, so nothing anyone made is lost.
    void adoptListOfEarlierVersion();

    // Replaces the record with the same id in `signatures`, or adds it at
    // the end.
    static void upsert(std::vector<Signature>& signatures, const Signature& signature);
    static std::optional<std::size_t> indexOfSignature(const std::vector<Signature>& signatures,
                                                       const Signature& signature);

private:
    std::set<std::string> unsyncedIds() const;
    void saveUnsyncedIds(const std::set<std::string>& ids);
    void keepUnreadableValueAside();

    SettingsStore& settings_;
    std::optional<std::string> accountId_;
    std::string listKey_;
    std::string unsyncedKey_;
};

}  // namespace inkvane
