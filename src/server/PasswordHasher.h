#pragma once

#include <string>
#include <string_view>

namespace inkvane {

// Argon2id password hashes in the encoded form ($argon2id$v=19$m=...); at
// most four are computed at once in the process.
class PasswordHasher {
public:
    static std::string hash(std::string_view password);
    static bool verify(const std::string& encodedHash, std::string_view password);
};

}  // namespace inkvane
