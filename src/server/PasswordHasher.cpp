#include "server/PasswordHasher.h"

#include "server/Crypto.h"
#include "server/EncodedPasswordHash.h"
#include "server/HashMemory.h"

#include <argon2.h>

#include <semaphore>
#include <stdexcept>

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

// A context computing `output` from `password` with the salt and costs of
// `parameters`, its working memory outside the allocator.
argon2_context contextFor(const EncodedPasswordHash& parameters, std::string_view password, std::string& output)
{
    argon2_context context{};
    context.out = reinterpret_cast<std::uint8_t*>(output.data());
    context.outlen = static_cast<std::uint32_t>(output.size());
    // libargon2 writes to the password only when told to clear it.
    context.pwd = reinterpret_cast<std::uint8_t*>(const_cast<char*>(password.data()));
    context.pwdlen = static_cast<std::uint32_t>(password.size());
    context.salt = reinterpret_cast<std::uint8_t*>(const_cast<char*>(parameters.salt.data()));
    context.saltlen = static_cast<std::uint32_t>(parameters.salt.size());
    context.t_cost = parameters.passes;
    context.m_cost = parameters.memoryKiB;
    context.lanes = parameters.lanes;
    context.threads = parameters.lanes;
    context.version = parameters.version;
    context.allocate_cbk = &HashMemory::allocate;
    context.free_cbk = &HashMemory::release;
    context.flags = ARGON2_DEFAULT_FLAGS;
    return context;
}

}  // namespace

std::string PasswordHasher::hash(std::string_view password)
{
    EncodedPasswordHash encoded{ARGON2_VERSION_13, memoryCostKiB, timeCost, lanes,
                                Crypto::randomBytes(saltLength), std::string(hashLength, '\0')};
    argon2_context context = contextFor(encoded, password, encoded.hash);
    const HashSlot slot;
    const int result = argon2id_ctx(&context);
    if (result != ARGON2_OK) {
        throw std::runtime_error(std::string("password hashing failed: ") + argon2_error_message(result));
    }
    return encoded.text();
}

bool PasswordHasher::verify(const std::string& encodedHash, std::string_view password)
{
    const auto stored = EncodedPasswordHash::parse(encodedHash);
    if (!stored) {
        return false;
    }
    std::string computed(stored->hash.size(), '\0');
    argon2_context context = contextFor(*stored, password, computed);
    const HashSlot slot;
    return argon2id_ctx(&context) == ARGON2_OK && Crypto::constantTimeEquals(computed, stored->hash);
}

}  // namespace inkvane
