#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace inkvane {

// Thin wrappers over OpenSSL for the few primitives the server needs.
class Crypto {
public:
    // Bytes from the operating system's secure random source.
    static std::string randomBytes(std::size_t count);
    // `byteCount` random bytes as unpadded base64url text.
    static std::string randomToken(std::size_t byteCount);
    // `byteCount` random bytes as lower-case hexadecimal digits.
    static std::string randomHex(std::size_t byteCount);

    static std::string sha256(std::string_view bytes);
    static std::string sha256Hex(std::string_view bytes);
    static std::string md5(std::string_view bytes);
    static std::string hmacSha256(std::string_view key, std::string_view data);
    static bool constantTimeEquals(std::string_view left, std::string_view right);

    static std::string hex(std::string_view bytes);
    static std::string base64(std::string_view bytes);
    static std::optional<std::string> decodeBase64(std::string_view text);
    static std::string base64Url(std::string_view bytes);
    static std::optional<std::string> decodeBase64Url(std::string_view text);
};

}  // namespace inkvane
