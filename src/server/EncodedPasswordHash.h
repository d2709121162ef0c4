#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inkvane {

// An Argon2id hash with its parameters, in the text form libargon2 writes
// and every stored password hash uses:
// $argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>, both in base64
// without padding.
struct EncodedPasswordHash {
    std::uint32_t version = 0;
    std::uint32_t memoryKiB = 0;
    std::uint32_t passes = 0;
    std::uint32_t lanes = 0;
    std::string salt;
    std::string hash;

    std::string text() const;
    // Nothing for text that is not an Argon2id hash in that form.
    static std::optional<EncodedPasswordHash> parse(std::string_view text);
};

}  // namespace inkvane
