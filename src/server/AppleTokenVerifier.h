#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace inkvane {

// Checks Sign in with Apple identity tokens: an RS256 signature by a key of
// the configured key set (a JWKS file), issuer https://appleid.apple.com,
// the configured audience, expiry, and a nonce claim equal to the SHA-256
// (lower-case hexadecimal) of the raw nonce the client kept.
class AppleTokenVerifier {
public:
    // Without a key set file the verifier is disabled. Raises when the file
    // cannot be read or holds no usable RSA key.
    AppleTokenVerifier(const std::filesystem::path& keySetFile, std::string audience);
    ~AppleTokenVerifier();

    struct Identity {
        std::string subject;
        std::optional<std::string> email;
    };

    bool enabled() const { return !m_keys.empty(); }
    // Raises an auth ApiError (INVALID_IDP_RESPONSE, MISSING_OR_INVALID_NONCE).
    Identity verify(std::string_view idToken, std::string_view rawNonce) const;

    static constexpr const char* issuer = "https://appleid.apple.com";

private:
    struct KeyDeleter {
        void operator()(evp_pkey_st* key) const;
    };
    using Key = std::unique_ptr<evp_pkey_st, KeyDeleter>;

    static Key rsaKey(const std::string& modulus, const std::string& exponent);
    bool signatureMatches(const evp_pkey_st* key, std::string_view signingInput, const std::string& signature) const;

    std::map<std::string, Key> m_keys;
    std::string m_audience;
};

}  // namespace inkvane
