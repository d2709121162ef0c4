/*
 * Checks self-contained pieces of the server one by one, without starting it: value ordering and
 * spelling, paths and names, multipart bodies, password hashes, times, the command line, folder
 * ownership and client addresses. Many tests feed a table of inputs to one function and compare
 * the results, with malformed input listed beside the good. How bad input is reported differs by
 * piece: some throw, others return false or an empty optional, and the tests pin down which. The
 * step that hands a folder to another user needs root and is skipped otherwise.
 */
#include "server/ApiError.h"
#include "server/ClientAddress.h"
#include "server/DataFolderOwner.h"
#include "server/EncodedPasswordHash.h"
#include "server/FieldPath.h"
#include "server/FirestoreValue.h"
#include "server/MultipartRelated.h"
#include "server/PasswordHasher.h"
#include "server/ServerCommandLine.h"
#include "server/StorageObjectName.h"
#include "server/TimeText.h"
#include "tests/support/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <argon2.h>
#include <unistd.h>

namespace inkvane {
namespace {

using json = nlohmann::json;

TEST(FirestoreValueTest, OrdersValuesAsTheDatabaseDoes)
{
    // Each value sorts strictly before the next one.
    const std::vector<json> ascending = {
        {{"nullValue", nullptr}},
        {{"booleanValue", false}},
        {{"booleanValue", true}},
        {{"doubleValue", "NaN"}},
        {{"doubleValue", "-Infinity"}},
        {{"integerValue", "-5"}},
        {{"doubleValue", 1.5}},
        {{"integerValue", "2"}},
        {{"integerValue", "9007199254740993"}},
        {{"timestampValue", "1970-01-01T00:00:00Z"}},
        {{"timestampValue", "2026-01-01T00:00:00.5Z"}},
        {{"stringValue", ""}},
        {{"stringValue", "a"}},
        {{"stringValue", "ab"}},
        {{"bytesValue", "AA=="}},
        {{"referenceValue", "projects/p/databases/(default)/documents/a/b"}},
        {{"geoPointValue", {{"latitude", 1.0}, {"longitude", 2.0}}}},
        {{"arrayValue", json::object()}},
        {{"arrayValue", {{"values", {{{"integerValue", "1"}}}}}}},
        {{"mapValue", json::object()}},
        {{"mapValue", {{"fields", {{"a", {{"integerValue", "1"}}}}}}}},
    };
    // Only neighbours are compared, in both directions. The table also fixes the rank of the
    // kinds: numbers come after booleans and before timestamps, integers and doubles mix by value
    // (-5, 1.5, 2), and NaN sorts below -Infinity.
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_LT(FirestoreValue::compare(ascending[i], ascending[i + 1]), 0) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(FirestoreValue::compare(ascending[i + 1], ascending[i]), 0);
    }
    EXPECT_EQ(FirestoreValue::compare({{"integerValue", "2"}}, {{"doubleValue", 2.0}}), 0);
}

TEST(FirestoreValueTest, NormalisesEquivalentSpellings)
{
    const std::vector<std::pair<json, json>> cases = {
        {{{"integerValue", 7}}, {{"integerValue", "7"}}},
        {{{"nullValue", "NULL_VALUE"}}, {{"nullValue", nullptr}}},
        {{{"timestampValue", "2026-12-15T12:00:00.000000001+00:30"}}, {{"timestampValue", "2026-12-15T11:30:00Z"}}},
        {{{"bytesValue", "AAE_"}}, {{"bytesValue", "AAE/"}}},
        {{{"mapValue", {{"fields", json::object()}}}}, {{"mapValue", json::object()}}},
        {{{"arrayValue", {{"values", json::array()}}}}, {{"arrayValue", json::object()}}},
    };
    // The timestamp row shows two steps: 12:00 at offset +00:30 is 11:30 UTC, and the single
    // nanosecond is dropped. Base64 in the URL alphabet becomes the standard one, and empty maps
    // and arrays lose their inner member.
    for (const auto& [input, canonical] : cases) {
        EXPECT_EQ(FirestoreValue::normalise(input), canonical) << input;
    }
}

TEST(FieldPathTest, ParsesPlainAndQuotedSegments)
{
    EXPECT_EQ(FieldPath::parse("a.b.c").segments(), (std::vector<std::string>{"a", "b", "c"}));
    // Backquotes let a segment hold a dot, so this is two segments and not three.
    EXPECT_EQ(FieldPath::parse("`x.y`.z").segments(), (std::vector<std::string>{"x.y", "z"}));
    // After C++ unescaping the path holds a backslash before the inner backquote, which makes it
    // part of the name and not its end.
    EXPECT_EQ(FieldPath::parse("`a\\`b`").segments(), (std::vector<std::string>{"a`b"}));
    for (const std::string bad : {"", "a.", ".a", "a..b", "`open", "a b", "`a`b"}) {
        EXPECT_THROW(FieldPath::parse(bad), ApiError) << bad;
    }
}

TEST(FieldPathTest, AssignsAndErasesInsideMaps)
{
    json fields = {{"keep", {{"stringValue", "x"}}}};
    // No a exists yet: assign has to create the map value on the way to b.
    FieldPath::parse("a.b").assign(fields, {{"integerValue", "1"}});
    EXPECT_EQ(fields["a"]["mapValue"]["fields"]["b"]["integerValue"], "1");
    EXPECT_EQ(*FieldPath::parse("a.b").find(fields), json({{"integerValue", "1"}}));
    FieldPath::parse("a.b").erase(fields);
    EXPECT_EQ(FieldPath::parse("a.b").find(fields), nullptr);
    // keep is a string, not a map, so a path through it finds nothing and must not throw.
    EXPECT_EQ(FieldPath::parse("keep.deeper").find(fields), nullptr);
}

TEST(StorageObjectNameTest, AcceptsOnlyPlainRelativePaths)
{
    for (const std::string good : {"icons/star.png", "users/abc/images/1.jpeg", "a", "naïve/ünïcode.png"}) {
        EXPECT_TRUE(StorageObjectName::isValid(good)) << good;
    }
    // The length of 3 keeps the NUL inside the name; as a plain C string it would be cut to a,
    // which is valid.
    const std::vector<std::string> bad = {"", "/abs", "a/../b", "..", "a/./b", "a//b", "a/", "a\\b",
                                          std::string("a\0b", 3), "a\nb", "\xff\xfe", std::string(1025, 'a')};
    for (const auto& name : bad) {
        EXPECT_FALSE(StorageObjectName::isValid(name)) << name;
    }
}

TEST(MultipartRelatedTest, SplitsPartsAndRefusesMalformedBodies)
{
    EXPECT_EQ(MultipartRelated::boundaryOf("multipart/related; boundary=\"abc\""), "abc");
    // The line break before a delimiter belongs to the delimiter, so the second part's body is the
    // four bytes 89 P N G without a trailing CRLF.
    const std::string body = "--b\r\nContent-Type: application/json\r\n\r\n{}\r\n--b\r\nContent-Type: image/png\r\n\r\n\x89PNG\r\n--b--";
    const auto parts = MultipartRelated::parse(body, "b");
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].headers.at("content-type"), "application/json");
    EXPECT_EQ((*parts)[1].body, "\x89PNG");
    for (const std::string bad : {"", "--b", "--b\r\nno blank line\r\n--b--", "--c\r\n\r\nx\r\n--c--", "--b\r\n\r\nunterminated"}) {
        EXPECT_FALSE(MultipartRelated::parse(bad, "b")) << bad;
    }
}

// Stored hashes were written by libargon2's own encoder: both directions
// must read each other, with the library's costs.
TEST(PasswordHasherTest, ReadsAndWritesTheHashesLibargon2Encodes)
{
    const std::string salt = "0123456789abcdef";
    char libraryHash[128] = {};
    // 2 passes, 19 * 1024 = 19456 KiB of memory, 1 lane, a 6-byte password and a 32-byte hash. The
    // text takes 97 characters and a NUL (31 for the prefix, 22 for the salt, 1 separator, 43 for
    // the hash), which fits the buffer.
    ASSERT_EQ(argon2id_hash_encoded(2, 19 * 1024, 1, "secret", 6, salt.data(), salt.size(), 32, libraryHash,
                                    sizeof libraryHash),
              ARGON2_OK);
    EXPECT_TRUE(PasswordHasher::verify(libraryHash, "secret"));
    EXPECT_FALSE(PasswordHasher::verify(libraryHash, "secreT"));

    const std::string ours = PasswordHasher::hash("pässwörd");
    EXPECT_THAT(ours, ::testing::StartsWith("$argon2id$v=19$m=19456,t=2,p=1$"));
    // The library wants the length in bytes: the 8 letters take 10 in UTF-8.
    EXPECT_EQ(argon2id_verify(ours.c_str(), "pässwörd", std::string("pässwörd").size()), ARGON2_OK);
    EXPECT_TRUE(PasswordHasher::verify(ours, "pässwörd"));
    EXPECT_FALSE(PasswordHasher::verify(ours, "password"));
    EXPECT_EQ(EncodedPasswordHash::parse(libraryHash)->text(), libraryHash);
}

TEST(PasswordHasherTest, RefusesWhatIsNotAnArgon2idHash)
{
    const std::string valid = PasswordHasher::hash("secret");
    // Everything from the costs on stays valid, so the entries built from it are wrong in their
    // variant or version alone.
    const std::string tail = valid.substr(valid.find("$m="));
    const std::vector<std::string> notHashes = {
        "", "secret", "$argon2i$v=19" + tail, "$argon2id$v=x9" + tail, valid + "x!",
        "$argon2id$v=19$m=19456,t=2$c2FsdHNhbHQ$aGFzaA",
        "$argon2id$v=19$m=19456,t=2,p=1,x=3$c2FsdHNhbHQ$aGFzaA",
        "$argon2id$v=19$m=19456,t=2,p=1$$aGFzaA",
        "$argon2id$v=19$m=-1,t=2,p=1$c2FsdHNhbHQ$aGFzaA",
        "$argon2id$v=19$m=19456,t=2,p=1$c2FsdHNhbHQ$aGFzaA$",
        "$argon2id$v=19$m=99999999999,t=2,p=1$c2FsdHNhbHQ$aGFzaA"};
    for (const std::string& text : notHashes) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(PasswordHasher::verify(text, "secret"));
    }
    // Costs the library refuses are a failed check, not a crash.
    EXPECT_FALSE(PasswordHasher::verify("$argon2id$v=19$m=1,t=0,p=1$c2FsdHNhbHQ$aGFzaGhhc2g", "secret"));
}

TEST(TimeTextTest, WritesAndReadsRfc3339)
{
    EXPECT_EQ(TimeText::rfc3339(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(TimeText::rfc3339(1'500'000), "1970-01-01T00:00:01.500Z");
    // Times count microseconds from 1970. Before it the seconds must round down: -1 is second -1
    // plus 999999 microseconds, not second 0 with a negative fraction.
    EXPECT_EQ(TimeText::rfc3339(-1), "1969-12-31T23:59:59.999999Z");
    EXPECT_EQ(TimeText::parseRfc3339("1969-12-31T23:59:59.999999Z"), -1);
    EXPECT_EQ(TimeText::parseRfc3339("2026-12-15T12:00:00+01:00"), TimeText::parseRfc3339("2026-12-15T11:00:00Z"));
    for (const std::string bad : {"2026-02-30T00:00:00Z", "2026-12-15 12:00:00Z", "2026-12-15T12:00:00", "2026-12-15T12:00:00.Z"}) {
        EXPECT_FALSE(TimeText::parseRfc3339(bad)) << bad;
    }
}

TEST(ServerCommandLineTest, ReadsCommandsAndOptions)
{
    const auto invocation = ServerCommandLine::parse({"admin", "grant", "ada@example.com", "--data", "/tmp/d", "--port",
                                                      "8080", "--public-url", "https://img.example.com", "--project",
                                                      "p", "--bucket", "b"});
    EXPECT_EQ(invocation.command, (std::vector<std::string>{"admin", "grant", "ada@example.com"}));
    EXPECT_EQ(invocation.options.dataDirectory, "/tmp/d");
    EXPECT_EQ(invocation.options.port, 8080);
    EXPECT_EQ(invocation.options.publicUrl, "https://img.example.com");
    EXPECT_EQ(invocation.options.projectId, "p");
    EXPECT_EQ(invocation.options.bucket, "b");
    EXPECT_FALSE(invocation.options.emulatorEndpoints);
    // Repeating --trusted-proxy adds to the list; it does not replace the earlier value.
    const auto proxied = ServerCommandLine::parse({"--emulator-endpoints", "--trusted-proxy", "127.0.0.1",
                                                   "--trusted-proxy", "::1"});
    EXPECT_TRUE(proxied.options.emulatorEndpoints);
    EXPECT_EQ(proxied.options.trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1"}));
    EXPECT_THROW(ServerCommandLine::parse({"--port", "70000"}), std::invalid_argument);
    EXPECT_THROW(ServerCommandLine::parse({"--nope"}), std::invalid_argument);
    EXPECT_THROW(ServerCommandLine::parse({"--data"}), std::invalid_argument);
    EXPECT_TRUE(ServerCommandLine::parse({"-h"}).help);
    EXPECT_TRUE(ServerCommandLine::parse({"--version"}).version);
}

TEST(DataFolderOwnerTest, OnlyTheOwnerOfTheDataFolderRunsCommandsOnIt)
{
    testing::TemporaryDirectory folder;
    EXPECT_EQ(DataFolderOwner::refusal(folder.path(), ::geteuid()), std::nullopt);
    // A folder that does not exist has no owner to protect, so another user may go on. The added
    // 4242 just makes an id other than the owner's.
    EXPECT_EQ(DataFolderOwner::refusal(folder / "not-made-yet", ::geteuid() + 4242), std::nullopt);
    const auto refusal = DataFolderOwner::refusal(folder.path(), ::geteuid() + 4242);
    ASSERT_TRUE(refusal);
    EXPECT_THAT(*refusal, ::testing::HasSubstr("sudo -u " + DataFolderOwner::userName(::geteuid()) + " inkvane-server"));
    EXPECT_EQ(DataFolderOwner::userName(0), "root");
    // An id without an account is written as # and the number, a form that sudo -u accepts too.
    EXPECT_EQ(DataFolderOwner::userName(4242424), "#4242424");

    // The checks above have run by now; without root the test ends here, marked as skipped.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "handing the folder to another user takes root";
    }
    // The service's folder, and root running a command on it: refused before
    // anything is written there.
    ASSERT_EQ(::chown(folder.path().c_str(), 65534, 65534), 0);
    std::vector<std::string> arguments{"inkvane-server", "admin", "grant", "ada@example.com", "--data",
                                       folder.path().string()};
    // The pointers lead into the strings above, so arguments must not change while argv is in use.
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    EXPECT_EQ(ServerCommandLine::run(static_cast<int>(argv.size()), argv.data()), 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// peer is the address the connection comes from, client the one the server should count.
struct ClientAddressCase {
    const char* peer;
    std::vector<const char*> forwardedFor;  // one header each
    const char* client;
};

TEST(ClientAddressTest, TrustsForwardedAddressesOnlyFromTrustedProxies)
{
    const std::vector<std::string> trusted{"127.0.0.1", "10.0.0.2"};
    for (const auto& [peer, forwardedFor, client] : std::vector<ClientAddressCase>{
             {"203.0.113.9", {}, "203.0.113.9"},
             {"203.0.113.9", {"198.51.100.1"}, "203.0.113.9"},
             {"127.0.0.1", {}, "127.0.0.1"},
             {"127.0.0.1", {"198.51.100.1"}, "198.51.100.1"},
             {"::ffff:127.0.0.1", {"spoofed, 198.51.100.1"}, "198.51.100.1"},
             {"127.0.0.1", {"198.51.100.1, 10.0.0.2"}, "198.51.100.1"},
             {"127.0.0.1", {"198.51.100.1", " 198.51.100.2 "}, "198.51.100.2"},
             {"127.0.0.1", {"10.0.0.2"}, "10.0.0.2"},
         }) {
        HttpRequest request;
        request.remoteAddress = peer;
        for (const char* header : forwardedFor) {
            request.headers.emplace("X-Forwarded-For", header);
        }
        EXPECT_EQ(ClientAddress::of(request, trusted), client) << peer;
    }
    EXPECT_TRUE(ClientAddress::isLoopback("127.0.0.5"));
    EXPECT_TRUE(ClientAddress::isLoopback("::1"));
    EXPECT_FALSE(ClientAddress::isLoopback("198.51.100.1"));
}

}  // namespace
}  // namespace inkvane
