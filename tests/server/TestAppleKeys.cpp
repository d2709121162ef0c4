/*
 * Makes a throwaway RSA key pair for each object, publishes its public half as a key set file and
 * builds tokens signed with the private half. Claims usually start in validClaims(), can be
 * altered by a test, and then go through sign(). A token verifies only against a key set written
 * by the same object, because every construction generates a new key.
 */
#include "tests/server/TestAppleKeys.h"

#include "core/FileText.h"
#include "server/Crypto.h"
#include "server/TimeText.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <stdexcept>

namespace inkvane::testing {
namespace {

// Passing a null BIGNUM makes OpenSSL allocate one, which is freed here after copying. The bytes
// are big-endian without leading zeros, the form a JSON Web Key needs: the exponent 65537 becomes
// the three bytes 01 00 01.
std::string bigNumberBytes(const EVP_PKEY* key, const char* name)
{
    BIGNUM* number = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &number) != 1) {
        throw std::runtime_error("cannot read the key");
    }
    std::string bytes(static_cast<std::size_t>(BN_num_bytes(number)), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(number);
    return bytes;
}

}  // namespace

TestAppleKeys::TestAppleKeys()
    : m_key(EVP_RSA_gen(2048))
{
    if (!m_key) {
        throw std::runtime_error("cannot generate the test key");
    }
}

TestAppleKeys::~TestAppleKeys() { EVP_PKEY_free(m_key); }

void TestAppleKeys::writeKeySet(const std::filesystem::path& file) const
{
    const nlohmann::json keySet = {
        {"keys",
         {{{"kty", "RSA"},
           {"kid", keyId},
           {"use", "sig"},
           {"alg", "RS256"},
           {"n", Crypto::base64Url(bigNumberBytes(m_key, OSSL_PKEY_PARAM_RSA_N))},
           {"e", Crypto::base64Url(bigNumberBytes(m_key, OSSL_PKEY_PARAM_RSA_E))}}}},
    };
    FileText::writeAtomically(file, keySet.dump());
}

std::string TestAppleKeys::sign(const nlohmann::json& claims, const std::string& keyIdOverride) const
{
    // An override changes only the key ID in the header; the signature still comes from m_key.
    const nlohmann::json header = {{"alg", "RS256"}, {"kid", keyIdOverride}};
    // The signature covers this encoded text, not the raw JSON, so the same string must also start
    // the returned token.
    const std::string input = Crypto::base64Url(header.dump()) + "." + Crypto::base64Url(claims.dump());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::size_t length = 0;
    std::string signature;
    // The call with a null buffer only reports the largest signature size, which the buffer needs
    // before the signing call below.
    if (EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, m_key) == 1
        && EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(input.data()),
                          input.size())
            == 1) {
        signature.resize(length);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(input.data()), input.size());
        signature.resize(length);
    }
    EVP_MD_CTX_free(context);
    return input + "." + Crypto::base64Url(signature);
}

nlohmann::json TestAppleKeys::validClaims(const std::string& subject, const std::string& email,
                                          const std::string& rawNonce)
{
    // One clock reading serves both times, so the token lasts exactly 600 seconds: issued at 1000,
    // it expires at 1600.
    const std::int64_t now = TimeText::nowSeconds();
    return {{"iss", "https://appleid.apple.com"},
            {"aud", audience},
            {"sub", subject},
            {"email", email},
            {"email_verified", "true"},
            {"iat", now},
            {"exp", now + 600},
            {"nonce", Crypto::sha256Hex(rawNonce)}};
}

}  // namespace inkvane::testing
