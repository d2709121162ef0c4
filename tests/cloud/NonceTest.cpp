/*
 * Checks how random bytes become a nonce and how text becomes a SHA-256 hex digest. Most nonce
 * tests replace the random source with a lambda, so the exact characters, the number of draws and
 * the failure path can be predicted. Bytes 0 to 63 index the 64-character alphabet, and higher
 * bytes are dropped.
 */
#include "cloud/FirebaseAuthManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

namespace inkvane {
namespace {

const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._");

// A random source that hands out the given batches in turn.
FirebaseAuthManager::RandomBytesSource scriptedSource(std::deque<std::vector<std::uint8_t>> batches, int* calls)
{
    // The lambda is mutable because each call removes a batch from its own copy of the script. A
    // test must supply as many batches as will be drawn, since front() on an empty deque is
    // undefined, and calls must outlive the source.
    return [batches = std::move(batches), calls](std::span<std::uint8_t> batch, int&) mutable {
        ++*calls;
        const auto next = batches.front();
        batches.pop_front();
        std::copy(next.begin(), next.end(), batch.begin());
        return true;
    };
}

TEST(NonceTest, RandomNonceHasTheLengthAndOnlyAlphabetCharacters)
{
    std::set<QString> seen;
    for (int round = 0; round < 200; ++round) {
        const auto nonce = FirebaseAuthManager::randomNonceString(32);
        ASSERT_EQ(nonce.size(), 32);
        for (const QChar character : nonce) {
            EXPECT_TRUE(alphabet.contains(character)) << nonce.toStdString();
            EXPECT_NE(character, QLatin1Char('W'));
        }
        seen.insert(nonce);
    }
    // The set drops duplicates, so one repeated nonce would leave 199 entries.
    EXPECT_EQ(seen.size(), 200u) << "every request draws a fresh nonce";
}

TEST(NonceTest, BytesOf64AndAboveAreRejectedAndAnotherBatchIsDrawn)
{
    std::vector<std::uint8_t> mostlyRejected(16, 200);
    mostlyRejected[3] = 0;    // '0'
    mostlyRejected[9] = 63;   // '_'
    mostlyRejected[15] = 64;  // rejected
    std::vector<std::uint8_t> second(16, 255);
    second[0] = 32;  // 'X': W is skipped in the alphabet
    second[1] = 10;  // 'A'
    second[2] = 1;   // dropped: enough characters already
    int calls = 0;
    // The first batch yields only '0' and '_', two short of the four wanted, which forces a second
    // draw. That one gives 'X' and 'A', and its valid third byte must not become a fifth
    // character.
    const auto nonce = FirebaseAuthManager::randomNonceString(4, scriptedSource({mostlyRejected, second}, &calls));
    EXPECT_EQ(nonce, QStringLiteral("0_XA"));
    EXPECT_EQ(calls, 2);
}

TEST(NonceTest, FailingRandomSourceStopsTheApplication)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FirebaseAuthManager::RandomBytesSource failing = [](std::span<std::uint8_t>, int& status) {
        status = -25300;
        return false;
    };
    // The statement runs in a child process, so the test run survives the abort. The text is
    // matched as a regular expression against what the child writes to stderr.
    EXPECT_DEATH(FirebaseAuthManager::randomNonceString(32, failing),
                 "Unable to generate nonce. SecRandomCopyBytes failed with OSStatus -25300");
}

TEST(NonceTest, LengthBelowOneIsAProgrammingError)
{
    EXPECT_THROW(FirebaseAuthManager::randomNonceString(0), std::invalid_argument);
}

TEST(NonceTest, AlphabetPositionsMapOneToOne)
{
    std::vector<std::uint8_t> batch(16);
    QString expected;
    // Starts 0, 16, 32 and 48 cover all 64 indexes. Each batch holds exactly the 16 characters
    // asked for, so one draw is enough; start 32, for example, must give the slice that begins
    // with 'X'.
    for (int start = 0; start < 64; start += 16) {
        for (int offset = 0; offset < 16; ++offset) {
            batch[offset] = static_cast<std::uint8_t>(start + offset);
        }
        int calls = 0;
        EXPECT_EQ(FirebaseAuthManager::randomNonceString(16, scriptedSource({batch}, &calls)), alphabet.mid(start, 16));
    }
}

struct HashCase {
    const char* text;
    const char* digest;
};

class Sha256HexTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(Sha256HexTest, IsLowerCaseHexOfTheUtf8Bytes)
{
    EXPECT_EQ(FirebaseAuthManager::sha256Hex(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().digest);
}

// The last text is one character, é, stored as two UTF-8 bytes, so hashing it in another encoding
// would give a different digest.
INSTANTIATE_TEST_SUITE_P(
    Texts, Sha256HexTest,
    ::testing::Values(HashCase{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                      HashCase{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                      HashCase{"\xc3\xa9", "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"}));

}  // namespace
}  // namespace inkvane
