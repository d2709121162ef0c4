/*
 * Wraps OpenSSL's random source, digests, HMAC and base64 in functions that take and return
 * strings. Digests and random bytes are raw binary that may hold zero bytes, so the text forms
 * pass them through hex() or base64Url(). Failures of OpenSSL's random, digest and HMAC calls are
 * thrown, while undecodable text gives an empty optional.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace inkvane {
namespace {

std::string digest(const EVP_MD* algorithm, std::string_view bytes)
{
    unsigned char output[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), output, &length, algorithm, nullptr) != 1) {
        throw std::runtime_error("digest failed");
    }
    return {reinterpret_cast<const char*>(output), length};
}

}  // namespace

std::string Crypto::randomBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the secure random source failed");
    }
    return bytes;
}

// Without padding, 32 bytes become 43 characters.
std::string Crypto::randomToken(std::size_t byteCount) { return base64Url(randomBytes(byteCount)); }

std::string Crypto::randomHex(std::size_t byteCount) { return hex(randomBytes(byteCount)); }

std::string Crypto::sha256(std::string_view bytes) { return digest(EVP_sha256(), bytes); }

std::string Crypto::sha256Hex(std::string_view bytes) { return hex(sha256(bytes)); }

std::string Crypto::md5(std::string_view bytes) { return digest(EVP_md5(), bytes); }

std::string Crypto::hmacSha256(std::string_view key, std::string_view data)
{
    unsigned char output[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), output, &length)) {
        throw std::runtime_error("HMAC failed");
    }
    return {reinterpret_cast<const char*>(output), length};
}

bool Crypto::constantTimeEquals(std::string_view left, std::string_view right)
{
    // The sizes are compared first because CRYPTO_memcmp reads the same count from both sides; its
    // running time depends on that count, not on where the bytes differ.
    return left.size() == right.size() && CRYPTO_memcmp(left.data(), right.data(), left.size()) == 0;
}

std::string Crypto::hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    // The bytes are taken as unsigned so that values from 0x80 up do not turn into negative
    // indexes into digits.
    for (const unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

std::string Crypto::base64(std::string_view bytes)
{
    // Rounds up to whole groups of three: 5 bytes need 4 * ((5 + 2) / 3) = 8 characters.
    // EVP_EncodeBlock also writes a closing zero byte, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::optional<std::string> Crypto::decodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string bytes(3 * (text.size() / 4), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t padding = 0;
    // For "TQ==" the length is 3 and the padding 2, which leaves the single byte "M".
    for (auto it = text.rbegin(); it != text.rend() && *it == '=' && padding < 2; ++it) {
        ++padding;
    }
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return bytes;
}

std::string Crypto::base64Url(std::string_view bytes)
{
    std::string text = base64(bytes);
    while (!text.empty() && text.back() == '=') {
        text.pop_back();
    }
    for (char& c : text) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return text;
}

std::optional<std::string> Crypto::decodeBase64Url(std::string_view text)
{
    std::string standard(text);
    for (char& c : standard) {
        // The two characters of the standard alphabet that differ here, and padding, are refused,
        // so only the unpadded URL form is accepted.
        if (c == '+' || c == '/' || c == '=') {
            return std::nullopt;
        }
        c = c == '-' ? '+' : c == '_' ? '/' : c;
    }
    // Restores the padding that decodeBase64() needs: 43 characters get one "=" to make 44.
    while (standard.size() % 4 != 0) {
        standard.push_back('=');
    }
    return decodeBase64(standard);
}

}  // namespace inkvane
