/*
 * Checks how records are turned into Firestore's typed JSON values and back. The codec tests work
 * on plain JSON and on a whole signature, and the user document tests go one level up to
 * FirebaseUser, including documents that must be rejected. The last tests cover the numbering of
 * uploaded images and the list form of their details. Nothing here needs a backend or an event
 * loop.
 */
#include "cloud/FirebaseUser.h"
#include "cloud/FirebaseUserDocument.h"
#include "model/DecodingError.h"
#include "model/FirestoreValueCodec.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"

#include <gtest/gtest.h>

namespace inkvane {
namespace {

using nlohmann::json;

TEST(FirestoreValueCodecTest, TypedValuesRoundTripWithExactIntegers)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: it would come back as
    // 9007199254740992. The value 1.0 is there to show that a whole double does not turn into an
    // integer.
    const json record = json::parse(R"({"big": 9007199254740993, "negative": -5, "width": 1.5, "whole": 1.0,
        "flag": true, "text": "x", "none": null, "list": [1, "a"], "map": {"inner": [ {"k": 2} ]}})");
    const auto fields = FirestoreValueCodec::toFields(record);
    EXPECT_EQ(fields["big"], json({{"integerValue", "9007199254740993"}}));
    EXPECT_EQ(fields["whole"], json({{"doubleValue", 1.0}}));
    EXPECT_EQ(fields["list"]["arrayValue"]["values"][1], json({{"stringValue", "a"}}));
    const auto back = FirestoreValueCodec::fromFields(fields);
    EXPECT_EQ(back, record);
    // nlohmann::json counts 1 and 1.0 as equal and compares an integer with a double as doubles,
    // so the comparison above would miss a changed number type. These two checks catch it.
    EXPECT_TRUE(back["whole"].is_number_float());
    EXPECT_EQ(back["big"].get<std::int64_t>(), 9007199254740993LL);
}

TEST(FirestoreValueCodecTest, EmptyListsAndMapsMayLeaveOutTheirContent)
{
    const auto back = FirestoreValueCodec::fromFields(json::parse(R"({"l": {"arrayValue": {}}, "m": {"mapValue": {}}})"));
    EXPECT_EQ(back, json::parse(R"({"l": [], "m": {}})"));
    EXPECT_THROW(FirestoreValueCodec::fromValue(json::parse(R"({"strangeValue": 1})")), std::invalid_argument);
}

TEST(FirestoreValueCodecTest, SignatureSurvivesTheDocumentForm)
{
    auto signature = Signature::makeBlank("https://example.com/logo.png");
    SignatureEntry entry;
    entry.detailText = "Ann";
    entry.fontSize = 14;
    entry.rowDividerHeight = 0.5;
    signature.entries.push_back(entry);
    signature.logoDividerWidth = 2.5f;
    const auto fields = FirestoreValueCodec::toFields(json::parse(SignatureEncoder::toJsonText(signature)));
    const auto decoded = SignatureDecoder::decode(FirestoreValueCodec::fromFields(fields).dump());
    // Both sides are compared as encoder text. The sizes 0.5 and 2.5 are exact in binary, so
    // rounding cannot cause a difference.
    EXPECT_EQ(SignatureEncoder::toJsonText(decoded), SignatureEncoder::toJsonText(signature));
}

TEST(FirebaseUserDocumentTest, NewUserHoldsExactlyIdUploadsAndCreationDate)
{
    FirebaseUser user;
    user.id = "uid-1";
    // 1,700,000,000 seconds after the epoch is 22:13:20 UTC on 14 November 2023, and the remaining
    // 123 milliseconds must survive as .123.
    user.createdDate = FirebaseUser::TimePoint(std::chrono::milliseconds(1'700'000'000'123));
    const auto fields = FirebaseUserDocument::toFields(user);
    std::vector<std::string> keys;
    for (const auto& [key, value] : fields.items()) {
        keys.push_back(key);
    }
    // JSON objects iterate in key order, hence the alphabetical list. Optional fields that are not
    // set must be left out, not written as null.
    EXPECT_EQ(keys, (std::vector<std::string>{"createdDate", "id", "imageUploadDetails"}));
    EXPECT_EQ(fields["createdDate"]["timestampValue"], "2023-11-14T22:13:20.123Z");
    EXPECT_EQ(fields["imageUploadDetails"], json({{"arrayValue", {{"values", json::array()}}}}));
    const auto back = FirebaseUserDocument::fromFields(fields);
    EXPECT_EQ(back.id, "uid-1");
    EXPECT_EQ(back.createdDate, user.createdDate);
    // This tests presence, not value: an admin field read as false would fail here too.
    EXPECT_FALSE(back.name || back.admin || back.customerSupport || back.fcmToken);
}

TEST(FirebaseUserDocumentTest, ReadsEveryFieldAndIgnoresUnknownOnes)
{
    const auto fields = json::parse(R"({
        "id": {"stringValue": "u"}, "name": {"stringValue": "Ann"}, "admin": {"booleanValue": true},
        "customerSupport": {"booleanValue": false}, "fcmToken": {"stringValue": "t"}, "extra": {"integerValue": "1"},
        "imageUploadDetails": {"arrayValue": {"values": [
            {"mapValue": {"fields": {"index": {"integerValue": "2"}, "downloadUrl": {"stringValue": "https://x/2"}}}}]}}})");
    const auto user = FirebaseUserDocument::fromFields(fields);
    EXPECT_EQ(user.name, "Ann");
    EXPECT_EQ(user.admin, true);
    // An empty optional does not equal false, so this proves the field was read and not just
    // missing.
    EXPECT_EQ(user.customerSupport, false);
    EXPECT_EQ(user.fcmToken, "t");
    EXPECT_EQ(user.imageUploadDetails, (std::vector<ImageUploadDetail>{{2, "https://x/2"}}));
}

class UnreadableUserDocumentTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnreadableUserDocumentTest, IsADecodingError)
{
    EXPECT_THROW(FirebaseUserDocument::fromFields(json::parse(GetParam())), DecodingError);
}

// In order: no upload list, no id, an id of the wrong type, an optional field of the wrong type,
// and an upload whose index is a string value. Optional fields may be absent, but a wrong type is
// still an error.
INSTANTIATE_TEST_SUITE_P(
    Documents, UnreadableUserDocumentTest,
    ::testing::Values(R"({"id": {"stringValue": "u"}})",
                      R"({"imageUploadDetails": {"arrayValue": {}}})",
                      R"({"id": {"integerValue": "3"}, "imageUploadDetails": {"arrayValue": {}}})",
                      R"({"id": {"stringValue": "u"}, "imageUploadDetails": {"arrayValue": {}}, "admin": {"stringValue": "yes"}})",
                      R"({"id": {"stringValue": "u"}, "imageUploadDetails": {"arrayValue": {"values": [{"mapValue": {"fields": {"index": {"stringValue": "1"}}}}]}}})"));

struct SlotCase {
    std::vector<std::int64_t> used;
    std::int64_t next;
};

class NextImageIndexTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(NextImageIndexTest, FillsTheFirstGap)
{
    FirebaseUser user;
    for (const auto index : GetParam().used) {
        user.imageUploadDetails.push_back({index, "https://x"});
    }
    EXPECT_EQ(user.nextImageIndex(), GetParam().next);
}

// Indexes start at 1 and the lowest unused one is taken, whatever the order: 1, 2, 4 gives 3,
// while 3, 1, 2 has no gap and gives 4. A duplicate counts once, so 1, 1 gives 2.
INSTANTIATE_TEST_SUITE_P(Slots, NextImageIndexTest,
                         ::testing::Values(SlotCase{{}, 1}, SlotCase{{1, 2, 4}, 3}, SlotCase{{2, 3}, 1},
                                           SlotCase{{3, 1, 2}, 4}, SlotCase{{1, 1}, 2}));

TEST(FirebaseUserTest, UploadDetailsGoOutAsAListOfMaps)
{
    FirebaseUser user;
    user.imageUploadDetails = {{1, "https://a"}, {3, "https://c"}};
    EXPECT_EQ(user.imageUploadDetailsFieldValue(),
              json::parse(R"([{"index": 1, "downloadUrl": "https://a"}, {"index": 3, "downloadUrl": "https://c"}])"));
}

}  // namespace
}  // namespace inkvane
