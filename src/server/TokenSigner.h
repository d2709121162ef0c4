#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inkvane {

// What an ID token says about its account.
struct IdTokenClaims {
    std::string uid;
    std::string email;
    bool emailVerified = false;
    // "password" or "apple.com".
    std::string signInProvider;
    std::int64_t authTime = 0;   // seconds since the epoch
    std::int64_t issuedAt = 0;   // seconds since the epoch
    std::int64_t expiresAt = 0;  // seconds since the epoch
};

// ID tokens: JWTs signed with HMAC-SHA256 under the server's own key, with
// the issuer and audience of the project as the hosted service writes them.
class TokenSigner {
public:
    TokenSigner(std::string key, std::string projectId, std::chrono::seconds lifetime);

    enum class Outcome { Valid, Invalid, Expired };
    struct Verification {
        Outcome outcome = Outcome::Invalid;
        IdTokenClaims claims;
    };

    // Claims for a token issued now, or at `validSince` (seconds since the
    // epoch) when that is later: a password reset revokes the tokens of its
    // whole second by moving validSince past it, and tokens issued after the
    // reset in that second must still count.
    IdTokenClaims claimsFor(const std::string& uid, const std::string& email, bool emailVerified,
                            const std::string& signInProvider, std::int64_t authTime,
                            std::int64_t validSince = 0) const;
    std::string sign(const IdTokenClaims& claims) const;
    Verification verify(std::string_view token) const;
    std::chrono::seconds lifetime() const { return m_lifetime; }

private:
    std::string issuer() const;

    std::string m_key;
    std::string m_projectId;
    std::chrono::seconds m_lifetime;
    std::string m_encodedHeader;
};

}  // namespace inkvane
