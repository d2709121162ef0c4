#include "server/PasswordHasher.h"

#include "server/Crypto.h"

#include <argon2.h>

#include <semaphore>
#include <stdexcept>
#include <vector>

namespace inkvane {
namespace {

// The OWASP recommendation for Argon2id: 19 MiB, two passes, one lane.
constexpr std::uint32_t timeCost = 2;
constexpr std::uint32_t memoryCostKiB = 19 * 1024;
constexpr std::uint32_t lanes = 1;
constexpr std::size_t saltLength = 16;
constexpr std::size_t hashLength = 32;
// Each hash holds its 19 MiB while it runs: a flood of sign-ups or guesses
// waits for a slot instead of growing the process without end.
constexpr std::ptrdiff_t concurrentHashes = 4;

std::counting_semaphore<concurrentHashes>& hashSlots()
{
    static std::counting_semaphore<concurrentHashes> slots(concurrentHashes);
    return slots;
}

// Holds one of the slots for its lifetime.
class HashSlot {
public:
    HashSlot() { hashSlots().acquire(); }
    ~HashSlot() { hashSlots().release(); }
    HashSlot(const HashSlot&) = delete;
    HashSlot& operator=(const HashSlot&) = delete;
};

}  // namespace

std::string PasswordHasher::hash(std::string_view password)
{
    const std::string salt = Crypto::randomBytes(saltLength);
    const std::size_t encodedLength = argon2_encodedlen(timeCost, memoryCostKiB, lanes, saltLength,
                                                        hashLength, Argon2_id);
    std::vector<char> encoded(encodedLength);
    const HashSlot slot;
    const int result = argon2id_hash_encoded(timeCost, memoryCostKiB, lanes, password.data(),
                                             password.size(), salt.data(), salt.size(), hashLength,
                                             encoded.data(), encoded.size());
    if (result != ARGON2_OK) {
        throw std::runtime_error(std::string("password hashing failed: ") + argon2_error_message(result));
    }
    return encoded.data();
}

bool PasswordHasher::verify(const std::string& encodedHash, std::string_view password)
{
    const HashSlot slot;
    return argon2id_verify(encodedHash.c_str(), password.data(), password.size()) == ARGON2_OK;
}

}  // namespace inkvane
