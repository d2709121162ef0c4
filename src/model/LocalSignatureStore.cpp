/*
 * Keeps a list of signatures and a set of unsynced ids as two settings values, and reconciles them
 * with the account's list. Nothing is cached: each operation loads what it needs, changes the copy
 * and writes it back. Every write of the list goes through saveLocalSignatures, which first moves
 * a value it cannot read to a backup key. The presence of the unsynced value, even when it holds
 * an empty set, tells mergeWithAccount that a merge has taken place.
 */
#include "model/LocalSignatureStore.h"

#include "core/DateTexts.h"
#include "core/DebugLog.h"
#include "model/AccountSettingsKeys.h"
#include "model/DecodingError.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace inkvane {

LocalSignatureStore::LocalSignatureStore(SettingsStore& settings, std::optional<std::string> accountId)
    : settings_(settings),
      accountId_(std::move(accountId)),
      listKey_(AccountSettingsKeys::key(accountId_, settingsKey)),
      unsyncedKey_(AccountSettingsKeys::key(accountId_, unsyncedKey))
{
}

std::vector<Signature> LocalSignatureStore::loadLocalSignatures() const
{
    const auto stored = settings_.binaryValue(listKey_);
    if (!stored) {
        return {};
    }
    try {
        return SignatureDecoder::decodeList(*stored);
    } catch (const DecodingError&) {
        return {};
    }
}

void LocalSignatureStore::saveLocalSignatures(const std::vector<Signature>& signatures)
{
    std::string encoded;
    try {
        // Encoding comes before any change to the settings, so a failure leaves the stored list
        // untouched.
        encoded = SignatureEncoder::listToJsonText(signatures);
    } catch (const EncodingError& error) {
        debugLog(std::string("Could not encode the local signatures: ") + error.what());
        return;
    }
    // Must run before the write. An unreadable list loads as empty, so an upsert would otherwise
    // replace it with a list of one record.
    keepUnreadableValueAside();
    settings_.setBinaryValue(listKey_, encoded);
}

void LocalSignatureStore::upsertLocalSignature(const Signature& signature)
{
    std::vector<Signature> signatures = loadLocalSignatures();
    upsert(signatures, signature);
    saveLocalSignatures(signatures);
}

void LocalSignatureStore::storeUnsynced(const Signature& signature)
{
    upsertLocalSignature(signature);
    markUnsynced(signature.id);
}

void LocalSignatureStore::markUnsynced(const std::string& signatureId)
{
    std::set<std::string> ids = unsyncedIds();
    // An id that is already marked needs no second write.
    if (ids.insert(signatureId).second || !settings_.contains(unsyncedKey_)) {
        saveUnsyncedIds(ids);
    }
}

void LocalSignatureStore::storeSynced(const Signature& signature)
{
    upsertLocalSignature(signature);
    std::set<std::string> ids = unsyncedIds();
    if (ids.erase(signature.id) > 0) {
        saveUnsyncedIds(ids);
    }
}

void LocalSignatureStore::removeLocalSignature(const std::string& signatureId)
{
    std::vector<Signature> signatures = loadLocalSignatures();
    const auto removed = std::remove_if(signatures.begin(), signatures.end(),
                                        [&](const Signature& signature) { return signature.id == signatureId; });
    if (removed != signatures.end()) {
        signatures.erase(removed, signatures.end());
        saveLocalSignatures(signatures);
    }
    std::set<std::string> ids = unsyncedIds();
    // A mark left behind would make a later merge list the account's copy of this id as unsynced.
    if (ids.erase(signatureId) > 0) {
        saveUnsyncedIds(ids);
    }
}

std::vector<Signature> LocalSignatureStore::mergeWithAccount(const std::vector<Signature>& accountSignatures)
{
    // Read before saveUnsyncedIds below, which creates the key.
    const bool mergedBefore = settings_.contains(unsyncedKey_);
    std::set<std::string> unsynced = unsyncedIds();
    std::vector<Signature> merged;
    // Take device records A (unsynced), B and C, and an account with B and D. After an earlier
    // merge the result is A, the account's B, then D, with A unsynced. In a first merge C stays as
    // well, and both A and C are unsynced. Device order comes first, followed by the records only
    // the account has.
    for (const Signature& device : loadLocalSignatures()) {
        const auto inAccount = indexOfSignature(accountSignatures, device);
        if (unsynced.count(device.id) > 0 || (!mergedBefore && !inAccount)) {
            merged.push_back(device);
            unsynced.insert(device.id);
        } else if (inAccount) {
            merged.push_back(accountSignatures[*inAccount]);
        }
    }
    for (const Signature& account : accountSignatures) {
        if (!indexOfSignature(merged, account)) {
            merged.push_back(account);
        }
    }
    // Drops marks whose record is not in the merged list.
    std::set<std::string> stillUnsynced;
    for (const Signature& signature : merged) {
        if (unsynced.count(signature.id) > 0) {
            stillUnsynced.insert(signature.id);
        }
    }
    saveLocalSignatures(merged);
    saveUnsyncedIds(stillUnsynced);
    return merged;
}

void LocalSignatureStore::adoptListOfEarlierVersion()
{
    if (!accountId_ || !settings_.contains(settingsKey)) {
        return;
    }
    LocalSignatureStore earlier(settings_);
    // An unreadable list stays aside under its backup key.
    earlier.keepUnreadableValueAside();
    std::vector<Signature> signatures = loadLocalSignatures();
    std::set<std::string> unsynced = unsyncedIds();
    for (const Signature& adopted : earlier.loadLocalSignatures()) {
        // On equal ids the record already in this account's list stays and the earlier one is not
        // taken over.
        if (!indexOfSignature(signatures, adopted)) {
            signatures.push_back(adopted);
            unsynced.insert(adopted.id);
        }
    }
    saveLocalSignatures(signatures);
    // Writing an empty set would create the key, and the next mergeWithAccount would take that for
    // an earlier merge.
    if (!unsynced.empty()) {
        saveUnsyncedIds(unsynced);
    }
    // With the key gone, later calls return at the first check, whichever account makes them.
    settings_.remove(settingsKey);
    settings_.remove(unsyncedKey);
}

void LocalSignatureStore::upsert(std::vector<Signature>& signatures, const Signature& signature)
{
    if (const auto index = indexOfSignature(signatures, signature)) {
        // Replacing in place keeps the record's position in the list.
        signatures[*index] = signature;
    } else {
        signatures.push_back(signature);
    }
}

std::optional<std::size_t> LocalSignatureStore::indexOfSignature(const std::vector<Signature>& signatures,
                                                                 const Signature& signature)
{
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        if (signatures[i].id == signature.id) {
            return i;
        }
    }
    return std::nullopt;
}

std::set<std::string> LocalSignatureStore::unsyncedIds() const
{
    std::set<std::string> ids;
    const auto stored = settings_.binaryValue(unsyncedKey_);
    if (!stored) {
        return ids;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an array
    // and so reads as no ids.
    const auto array = nlohmann::json::parse(*stored, nullptr, false);
    if (!array.is_array()) {
        return ids;
    }
    for (const auto& id : array) {
        if (id.is_string()) {
            ids.insert(id.get<std::string>());
        }
    }
    return ids;
}

void LocalSignatureStore::saveUnsyncedIds(const std::set<std::string>& ids)
{
    // The replace handler substitutes invalid UTF-8 in an id, where the default one would throw.
    settings_.setBinaryValue(unsyncedKey_, nlohmann::json(ids).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void LocalSignatureStore::keepUnreadableValueAside()
{
    if (!settings_.contains(listKey_)) {
        return;
    }
    // The key can exist without a binary value, for example when it holds text; that counts as
    // unreadable too.
    const auto stored = settings_.binaryValue(listKey_);
    if (stored) {
        try {
            SignatureDecoder::decodeList(*stored);
            return;
        } catch (const DecodingError&) {
        }
    }
    const std::string backupKey =
        listKey_ + unreadableBackupSuffix + DateTexts::iso8601Text(std::chrono::system_clock::now());
    debugLog("The stored signature list could not be read; keeping it under \"" + backupKey + "\"");
    settings_.moveValue(listKey_, backupKey);
}

}  // namespace inkvane
