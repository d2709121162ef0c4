/*
 * Issues and checks signed three-part tokens: claimsFor() sets the times, sign() serialises and
 * signs the claims, and verify() reverses this. The key, project and encoded header are set at
 * construction and only read afterwards, and both directions must use the same ones. verify()
 * covers signature, header, issuer, audience and expiry, but it does not compare against an
 * account's valid-since moment.
 */
#include "server/TokenSigner.h"

#include "server/Crypto.h"
#include "server/TimeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace inkvane {
namespace {

std::optional<nlohmann::json> decodeJsonPart(std::string_view part)
{
    const auto bytes = Crypto::decodeBase64Url(part);
    if (!bytes) {
        return std::nullopt;
    }
    // With exceptions turned off, a parse failure gives a discarded value, which is no object
    // either, so one test covers both cases.
    auto json = nlohmann::json::parse(*bytes, nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    return json;
}

}  // namespace

TokenSigner::TokenSigner(std::string key, std::string projectId, std::chrono::seconds lifetime)
    : m_key(std::move(key))
    , m_projectId(std::move(projectId))
    , m_lifetime(lifetime)
    , m_encodedHeader(Crypto::base64Url(R"({"alg":"HS256","typ":"JWT"})"))
{
}

IdTokenClaims TokenSigner::claimsFor(const std::string& uid, const std::string& email,
                                     bool emailVerified, const std::string& signInProvider,
                                     std::int64_t authTime, std::int64_t validSince) const
{
    // The lifetime counts from the later moment: with now 1000, validSince 1001 and a lifetime of
    // 3600, the token expires at 4601.
    const std::int64_t issuedAt = std::max(TimeText::nowSeconds(), validSince);
    return {uid, email, emailVerified, signInProvider, authTime, issuedAt, issuedAt + m_lifetime.count()};
}

std::string TokenSigner::issuer() const { return "https://securetoken.google.com/" + m_projectId; }

std::string TokenSigner::sign(const IdTokenClaims& claims) const
{
    // Made an object explicitly, so that an account without an email gets {} here and not null.
    nlohmann::json identities = nlohmann::json::object();
    if (!claims.email.empty()) {
        identities["email"] = nlohmann::json::array({claims.email});
    }
    nlohmann::json payload = {
        {"iss", issuer()},
        {"aud", m_projectId},
        {"auth_time", claims.authTime},
        {"user_id", claims.uid},
        {"sub", claims.uid},
        {"iat", claims.issuedAt},
        {"exp", claims.expiresAt},
        {"firebase", {{"identities", identities}, {"sign_in_provider", claims.signInProvider}}},
    };
    // Without an email both claims are left out; verify() then falls back to an empty email and
    // false.
    if (!claims.email.empty()) {
        payload["email"] = claims.email;
        payload["email_verified"] = claims.emailVerified;
    }
    // The signature covers the encoded text, so verify() can check it on the token as received
    // without rebuilding the JSON.
    const std::string signingInput = m_encodedHeader + "." + Crypto::base64Url(payload.dump());
    return signingInput + "." + Crypto::base64Url(Crypto::hmacSha256(m_key, signingInput));
}

TokenSigner::Verification TokenSigner::verify(std::string_view token) const
{
    const auto firstDot = token.find('.');
    // When there is no first dot, npos is passed on unchanged, because npos + 1 would wrap to 0
    // and search from the start.
    const auto secondDot = token.find('.', firstDot == std::string_view::npos ? firstDot : firstDot + 1);
    if (firstDot == std::string_view::npos || secondDot == std::string_view::npos) {
        return {};
    }
    const std::string_view signingInput = token.substr(0, secondDot);
    const auto signature = Crypto::decodeBase64Url(token.substr(secondDot + 1));
    if (!signature || !Crypto::constantTimeEquals(*signature, Crypto::hmacSha256(m_key, signingInput))) {
        return {};
    }
    // The server signs every token with this one header, so nothing else is
    // a token of ours (and no other algorithm is ever accepted).
    if (token.substr(0, firstDot) != m_encodedHeader) {
        return {};
    }
    // Decoded only after the signature has matched. In "a.b.c" the dots are at 1 and 3, so this
    // takes one character from position 2.
    const auto payload = decodeJsonPart(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!payload) {
        return {};
    }
    // A required claim that is absent, or a claim of the wrong type, throws and is reported as
    // Invalid.
    try {
        Verification result;
        auto& claims = result.claims;
        if (payload->at("iss").get<std::string>() != issuer()
            || payload->at("aud").get<std::string>() != m_projectId) {
            return {};
        }
        claims.uid = payload->at("sub").get<std::string>();
        claims.email = payload->value("email", "");
        claims.emailVerified = payload->value("email_verified", false);
        claims.signInProvider = payload->at("firebase").value("sign_in_provider", "");
        claims.authTime = payload->at("auth_time").get<std::int64_t>();
        claims.issuedAt = payload->at("iat").get<std::int64_t>();
        claims.expiresAt = payload->at("exp").get<std::int64_t>();
        if (claims.uid.empty()) {
            return {};
        }
        // The expiry second itself no longer counts: a token with exp 1000 is Expired at 1000. The
        // claims are filled in for Expired too, so callers must look at the outcome before using
        // them.
        result.outcome = claims.expiresAt > TimeText::nowSeconds() ? Outcome::Valid : Outcome::Expired;
        return result;
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

}  // namespace inkvane
