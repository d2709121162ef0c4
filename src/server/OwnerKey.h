#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace inkvane {

// The secret that tells the owner of a data folder from every other
// program: <data>/secrets/owner.key, readable by the owner only. A server
// holding it proves to a client that it serves that folder (an answer to
// the client's challenge), and a client holding it signs in to the
// server's accounts with custom tokens, which the server checks.
class OwnerKey {
public:
    // The key of `dataDirectory`, made on first use. Two programs making it
    // at once agree on the one that was stored first.
    static OwnerKey loadOrCreate(const std::filesystem::path& dataDirectory);
    explicit OwnerKey(std::string key);

    // The answer to `challenge`, unpadded base64url.
    std::string proof(std::string_view challenge) const;
    bool isProof(std::string_view challenge, std::string_view proof) const;

    // A custom token for `uid`, valid for five minutes from `nowSeconds`,
    // in the shape of the hosted service's custom tokens (a JWT with "uid").
    std::string customToken(const std::string& uid, std::int64_t nowSeconds) const;
    // The uid of a custom token signed with this key and not expired at
    // `nowSeconds`; none otherwise.
    std::optional<std::string> uidOfCustomToken(std::string_view token, std::int64_t nowSeconds) const;

    static constexpr std::int64_t customTokenLifetimeSeconds = 300;

private:
    // Separate keys for proofs and for tokens, so neither can stand for
    // the other.
    std::string derived(std::string_view purpose) const;

    std::string m_key;
};

}  // namespace inkvane
