/*
 * Loads the RSA keys of a key set file into a map by key id, then checks identity tokens against
 * them. verify splits a token into header, payload and signature, and looks at the claims only
 * after the signature has matched a loaded key, since until then the payload is whatever the
 * sender wrote. Issuer and audience, expiry, nonce and subject follow in that order. With no key
 * loaded, verify refuses before it reads the token.
 */
#include "server/AppleTokenVerifier.h"

#include "core/FileText.h"
#include "server/ApiError.h"
#include "server/Crypto.h"
#include "server/TimeText.h"

#include <nlohmann/json.hpp>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

namespace inkvane {
namespace {

using json = nlohmann::json;

[[noreturn]] void invalidToken(const std::string& detail)
{
    throw ApiError::auth("INVALID_IDP_RESPONSE : " + detail);
}

json decodePart(std::string_view part)
{
    const auto bytes = Crypto::decodeBase64Url(part);
    // The last argument turns parse exceptions off: bad JSON comes back as a discarded value,
    // which is not an object, so the test below refuses it together with undecodable base64url and
    // with JSON arrays or numbers.
    json decoded = bytes ? json::parse(*bytes, nullptr, false) : json();
    if (!decoded.is_object()) {
        invalidToken("The identity token is malformed.");
    }
    return decoded;
}

// The aud claim of a JWT may be one string or an array of them; in an array a single match is
// enough. A missing claim arrives as null and does not match.
bool audienceMatches(const json& audience, const std::string& expected)
{
    if (audience.is_string()) {
        return audience == expected;
    }
    return audience.is_array() && std::find(audience.begin(), audience.end(), expected) != audience.end();
}

}  // namespace

void AppleTokenVerifier::KeyDeleter::operator()(evp_pkey_st* key) const { EVP_PKEY_free(key); }

AppleTokenVerifier::AppleTokenVerifier(const std::filesystem::path& keySetFile, std::string audience)
    : m_audience(std::move(audience))
{
    if (keySetFile.empty()) {
        return;
    }
    const json keySet = json::parse(FileText::read(keySetFile), nullptr, false);
    if (!keySet.is_object() || !keySet.contains("keys") || !keySet["keys"].is_array()) {
        throw std::runtime_error(keySetFile.string() + " is not a JSON Web Key Set");
    }
    for (const auto& key : keySet["keys"]) {
        // Keys of another type or without an id are passed over rather than raised, so a mixed key
        // set loads as long as one RSA key remains.
        if (key.value("kty", "") != "RSA" || !key.contains("kid")) {
            continue;
        }
        const auto modulus = Crypto::decodeBase64Url(key.value("n", ""));
        const auto exponent = Crypto::decodeBase64Url(key.value("e", ""));
        if (modulus && exponent && !modulus->empty() && !exponent->empty()) {
            if (Key rsa = rsaKey(*modulus, *exponent)) {
                m_keys.emplace(key["kid"].get<std::string>(), std::move(rsa));
            }
        }
    }
    // enabled() goes by m_keys alone, so without this throw a configured file with no usable key
    // would look like a verifier that was switched off.
    if (m_keys.empty()) {
        throw std::runtime_error(keySetFile.string() + " holds no usable RSA key");
    }
}

AppleTokenVerifier::~AppleTokenVerifier() = default;

// Builds a public key from the big-endian bytes of its two numbers. The steps run in one chain
// that stops at the first failure and leaves key null, which the constructor skips.
AppleTokenVerifier::Key AppleTokenVerifier::rsaKey(const std::string& modulus, const std::string& exponent)
{
    const auto toNumber = [](const std::string& bytes) {
        return BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                         nullptr);
    };
    BIGNUM* n = toNumber(modulus);
    BIGNUM* e = toNumber(exponent);
    OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
    OSSL_PARAM* parameters = nullptr;
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    if (n && e && builder && context && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_N, n)
        && OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_RSA_E, e)
        && (parameters = OSSL_PARAM_BLD_to_param(builder)) && EVP_PKEY_fromdata_init(context) == 1) {
        if (EVP_PKEY_fromdata(context, &key, EVP_PKEY_PUBLIC_KEY, parameters) != 1) {
            key = nullptr;
        }
    }
    // Reached after success and failure alike: these free functions accept null, so a step that
    // did not run needs no test. The builder refers to n and e until its parameters are made, so
    // the numbers must not be freed earlier.
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(parameters);
    OSSL_PARAM_BLD_free(builder);
    BN_free(n);
    BN_free(e);
    return Key(key);
}

bool AppleTokenVerifier::signatureMatches(const evp_pkey_st* key, std::string_view signingInput,
                                          const std::string& signature) const
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // OpenSSL uses PKCS#1 v1.5 padding by default for an RSA key, which with SHA-256 makes RS256.
    // A mismatch gives 0 and other errors may give a negative number, so the result is compared
    // with 1.
    const bool matches = context
        && EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, const_cast<EVP_PKEY*>(key)) == 1
        && EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size())
            == 1;
    EVP_MD_CTX_free(context);
    return matches;
}

AppleTokenVerifier::Identity AppleTokenVerifier::verify(std::string_view idToken, std::string_view rawNonce) const
{
    if (!enabled()) {
        throw ApiError::auth("OPERATION_NOT_ALLOWED : The identity provider configuration is disabled.");
    }
    const auto firstDot = idToken.find('.');
    const auto lastDot = idToken.rfind('.');
    // Two different dots are needed. In "a.b.c" they are at 1 and 3, so the payload is the one
    // character from 2, and the signed text is "a.b".
    if (firstDot == std::string_view::npos || lastDot == firstDot) {
        invalidToken("The identity token is malformed.");
    }
    const json header = decodePart(idToken.substr(0, firstDot));
    const json payload = decodePart(idToken.substr(firstDot + 1, lastDot - firstDot - 1));
    const auto signature = Crypto::decodeBase64Url(idToken.substr(lastDot + 1));
    const auto key = m_keys.find(header.value("kid", ""));
    // The algorithm is fixed here and not chosen by the token: a header that names "none" or
    // "HS256" is refused whatever its signature.
    if (header.value("alg", "") != "RS256" || key == m_keys.end() || !signature
        || !signatureMatches(key->second.get(), idToken.substr(0, lastDot), *signature)) {
        invalidToken("The identity token's signature could not be verified.");
    }
    const std::int64_t now = TimeText::nowSeconds();
    if (payload.value("iss", "") != issuer || !audienceMatches(payload.value("aud", json()), m_audience)) {
        invalidToken("The identity token was issued for another audience.");
    }
    // The exp second itself is too late: with exp 1000 a token passes at 999 and is refused at
    // 1000. A missing or non-numeric exp counts as expired.
    if (!payload.contains("exp") || !payload["exp"].is_number() || payload["exp"].get<double>() <= now) {
        invalidToken("The identity token has expired.");
    }
    if (rawNonce.empty()) {
        throw ApiError::auth("MISSING_OR_INVALID_NONCE : Nonce is missing in the request.");
    }
    if (payload.value("nonce", "") != Crypto::sha256Hex(rawNonce)) {
        throw ApiError::auth("MISSING_OR_INVALID_NONCE : The nonce in the identity token does not match.");
    }
    const std::string subject = payload.value("sub", "");
    if (subject.empty()) {
        invalidToken("The identity token names no subject.");
    }
    Identity identity{subject, std::nullopt};
    if (payload.contains("email") && payload["email"].is_string()) {
        identity.email = payload["email"].get<std::string>();
    }
    return identity;
}

}  // namespace inkvane
