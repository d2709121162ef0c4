/*
 * Keeps a random secret in a file of the data folder and computes HMACs with keys derived from it.
 * The secret is loaded or created once and then stays in memory unchanged. The same key both
 * issues and checks, so proofs and custom tokens can be verified by whichever program has read the
 * same file. Checking a token goes from its header to its signature and only then to its payload.
 */
#include "server/OwnerKey.h"

#include "core/FileText.h"
#include "server/Crypto.h"
#include "server/ServerSecrets.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace inkvane {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t keyBytes = 32;
constexpr std::string_view tokenAudience =
    "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit";
constexpr std::string_view tokenIssuer = "inkvane-owner";

std::string decodeKey(const std::string& text, const fs::path& file)
{
    // A file of nothing but newlines gives npos + 1, which is 0, so the key is empty and refused
    // by the size check.
    const auto key = Crypto::decodeBase64Url(text.substr(0, text.find_last_not_of("\n") + 1));
    if (!key || key->size() < keyBytes) {
        throw std::runtime_error("unreadable owner key in " + file.string());
    }
    return *key;
}

// Written beside the key and linked into place, which fails when another
// program stored its key first.
void storeUnlessPresent(const fs::path& file, const std::string& key)
{
    // The random suffix keeps two programs from sharing a draft, and the common folder keeps both
    // names on one file system, as a hard link requires.
    const fs::path draft = file.parent_path() / ("owner.key." + Crypto::randomHex(8));
    FileText::writeAtomically(draft, Crypto::base64Url(key) + "\n", fs::perms::owner_read | fs::perms::owner_write);
    const int linked = ::link(draft.c_str(), file.c_str());
    // Saved at once, because removing the draft may change errno.
    const int linkError = errno;
    fs::remove(draft);
    // EEXIST counts as success: another program's key is in place, and loadOrCreate reads that
    // one.
    if (linked != 0 && linkError != EEXIST) {
        throw std::runtime_error("cannot store the owner key in " + file.string() + ": " + std::strerror(linkError));
    }
}

const std::string& encodedHeader()
{
    static const std::string header = Crypto::base64Url(R"({"alg":"HS256","typ":"JWT"})");
    return header;
}

std::string textOf(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool isCustomTokenUid(const std::string& uid)
{
    if (uid.empty() || uid.size() > 128) {
        return false;
    }
    // The unsigned type matters, since std::isalnum is undefined for negative values.
    for (const unsigned char c : uid) {
        if (!std::isalnum(c) && c != '-' && c != '_') {
            return false;
        }
    }
    return true;
}

}  // namespace

OwnerKey OwnerKey::loadOrCreate(const fs::path& dataDirectory)
{
    const fs::path file = ServerSecrets::ownerOnlyFolder(dataDirectory) / "owner.key";
    if (!fs::exists(file)) {
        storeUnlessPresent(file, Crypto::randomBytes(keyBytes));
    }
    ServerSecrets::narrowToOwner(file);
    // The key is read back even when just generated, because the stored one may come from another
    // program.
    return OwnerKey(decodeKey(FileText::read(file), file));
}

OwnerKey::OwnerKey(std::string key)
    : m_key(std::move(key))
{
}

std::string OwnerKey::derived(std::string_view purpose) const { return Crypto::hmacSha256(m_key, purpose); }

std::string OwnerKey::proof(std::string_view challenge) const
{
    return Crypto::base64Url(Crypto::hmacSha256(derived("owner proof"), challenge));
}

bool OwnerKey::isProof(std::string_view challenge, std::string_view proof) const
{
    return Crypto::constantTimeEquals(proof, this->proof(challenge));
}

// The uid is not checked here; it must satisfy isCustomTokenUid, or uidOfCustomToken will not
// accept the token.
std::string OwnerKey::customToken(const std::string& uid, std::int64_t nowSeconds) const
{
    const nlohmann::json payload = {{"iss", tokenIssuer},
                                    {"sub", tokenIssuer},
                                    {"aud", tokenAudience},
                                    {"uid", uid},
                                    {"iat", nowSeconds},
                                    {"exp", nowSeconds + customTokenLifetimeSeconds}};
    const std::string signingInput = encodedHeader() + "." + Crypto::base64Url(payload.dump());
    return signingInput + "." + Crypto::base64Url(Crypto::hmacSha256(derived("custom token"), signingInput));
}

std::optional<std::string> OwnerKey::uidOfCustomToken(std::string_view token, std::int64_t nowSeconds) const
{
    const auto lastDot = token.rfind('.');
    const auto firstDot = token.find('.');
    // Equal positions mean a single dot and so no separate signature. Comparing the whole encoded
    // header pins the algorithm: a token naming another one is refused before its signature is
    // looked at.
    if (lastDot == std::string_view::npos || firstDot == lastDot
        || token.substr(0, firstDot) != encodedHeader()) {
        return std::nullopt;
    }
    const std::string_view signingInput = token.substr(0, lastDot);
    const auto signature = Crypto::decodeBase64Url(token.substr(lastDot + 1));
    if (!signature || !Crypto::constantTimeEquals(*signature, Crypto::hmacSha256(derived("custom token"), signingInput))) {
        return std::nullopt;
    }
    const auto payloadText = Crypto::decodeBase64Url(token.substr(firstDot + 1, lastDot - firstDot - 1));
    // Parsing without exceptions yields a discarded value for bad JSON, which the is_object test
    // below refuses along with the null used for undecodable text.
    const auto payload = payloadText ? nlohmann::json::parse(*payloadText, nullptr, false) : nlohmann::json();
    // A token is refused from its expiry second on: issued at 1000, it has exp 1300, passes at
    // 1299 and fails at 1300. The contains test must precede the const lookup, which is undefined
    // for a missing key.
    if (!payload.is_object() || textOf(payload, "aud") != tokenAudience || textOf(payload, "iss") != tokenIssuer
        || !payload.contains("exp") || !payload["exp"].is_number_integer()
        || payload["exp"].get<std::int64_t>() <= nowSeconds) {
        return std::nullopt;
    }
    const std::string uid = textOf(payload, "uid");
    return isCustomTokenUid(uid) ? std::optional(uid) : std::nullopt;
}

}  // namespace inkvane
