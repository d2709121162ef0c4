#include "model/LocalSignatureStore.h"

#include "core/DateTexts.h"
#include "core/DebugLog.h"
#include "model/DecodingError.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"

namespace inkvane {

std::vector<Signature> LocalSignatureStore::loadLocalSignatures() const
{
    const auto stored = settings_.binaryValue(settingsKey);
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
        encoded = SignatureEncoder::listToJsonText(signatures);
    } catch (const EncodingError& error) {
        debugLog(std::string("Could not encode the local signatures: ") + error.what());
        return;
    }
    keepUnreadableValueAside();
    settings_.setBinaryValue(settingsKey, encoded);
}

void LocalSignatureStore::upsertLocalSignature(const Signature& signature)
{
    std::vector<Signature> signatures = loadLocalSignatures();
    upsert(signatures, signature);
    saveLocalSignatures(signatures);
}

void LocalSignatureStore::upsert(std::vector<Signature>& signatures, const Signature& signature)
{
    if (const auto index = indexOfSignature(signatures, signature)) {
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

void LocalSignatureStore::keepUnreadableValueAside()
{
    if (!settings_.contains(settingsKey)) {
        return;
    }
    const auto stored = settings_.binaryValue(settingsKey);
    if (stored) {
        try {
            SignatureDecoder::decodeList(*stored);
            return;
        } catch (const DecodingError&) {
        }
    }
    const std::string backupKey =
        unreadableBackupPrefix + DateTexts::iso8601Text(std::chrono::system_clock::now());
    debugLog("The stored signature list could not be read; keeping it under \"" + backupKey + "\"");
    settings_.moveValue(settingsKey, backupKey);
}

}  // namespace inkvane
