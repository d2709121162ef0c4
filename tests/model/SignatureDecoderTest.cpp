/*
 * Checks how JSON text becomes a Signature and how failures are described. Most tests take the
 * minimal fixture as a JSON value, change one thing, dump it to text and decode that, so the
 * change is what the result reflects. Failures are compared through decodingError, which turns the
 * exception into its message. That message starts with the path to the offending value, such as
 * entries[1].textColor, and decodeList puts the record's index in front.
 */
#include "model/DecodingError.h"
#include "model/SignatureDecoder.h"
#include "tests/model/SignatureFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace inkvane {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Gives back the message of a DecodingError, or a marker in parentheses if decoding succeeded. Any
// other exception passes through and fails the calling test, so callers also check the exception's
// type.
std::string decodingError(const std::string& text)
{
    try {
        SignatureDecoder::decode(text);
    } catch (const DecodingError& error) {
        return error.what();
    }
    return "(decoded)";
}

// Parses the fixture anew on each call, so a test may alter its copy freely.
json minimal() { return json::parse(fixtures::minimalSignatureJson()); }

TEST(SignatureDecoder, AbsentAndNullOptionalKeysGiveNoValueAndNoDefaults)
{
    json object = minimal();
    // Null is written here for two optional keys, while others such as logoUrl are simply absent;
    // both must read as no value.
    object["backgroundColor"] = nullptr;
    object["entries"][0]["url"] = nullptr;
    const Signature signature = SignatureDecoder::decode(object.dump());

    EXPECT_EQ(signature.id, "A");
    EXPECT_FALSE(signature.backgroundColor);
    EXPECT_FALSE(signature.logoUrl);
    // A default filled in here would be written out by the next encoding, adding a key the record
    // never had.
    EXPECT_FALSE(signature.logoDividerWidth) << "no 1.0 default on decoding";
    EXPECT_FALSE(signature.contentDividerWidth);
    ASSERT_EQ(signature.entries.size(), 1U);
    const SignatureEntry& entry = signature.entries[0];
    EXPECT_FALSE(entry.url);
    EXPECT_FALSE(entry.detailText);
    EXPECT_FALSE(entry.isTopEntry);
    // An entry without an isTopEntry value still has a defined place.
    EXPECT_TRUE(entry.inSideBand());
    EXPECT_FALSE(signature.createdDate.empty());
}

TEST(SignatureDecoder, UnknownKeysAreIgnoredAndNumbersKeepTheirPrecision)
{
    json object = minimal();
    object["someFutureKey"] = {{"nested", true}};
    // The largest signed 64-bit integer. Going through a double would round it up to a value that
    // no longer fits.
    object["logoSize"] = 9223372036854775807LL;
    // This is 2^53 + 1, the first whole number a double cannot hold; it would come back as
    // 9007199254740992.
    object["contentDividerWidth"] = 9007199254740993LL;
    object["logoDividerWidth"] = 2;          // any JSON number
    object["contentDividerHeight"] = 0.1;
    // A fraction of zero is accepted for an integer field, whereas 2.5 is refused in the error
    // table below.
    object["entries"][0]["row"] = 3.0;       // a whole number written with a fraction
    object["entries"][0]["rowDividerHeight"] = 1e-3;
    const Signature signature = SignatureDecoder::decode(object.dump());

    EXPECT_EQ(signature.logoSize, 9223372036854775807LL);
    EXPECT_EQ(signature.contentDividerWidth, 9007199254740993LL);
    EXPECT_EQ(signature.logoDividerWidth, 2.0F);
    EXPECT_EQ(signature.contentDividerHeight, 0.1);
    EXPECT_EQ(signature.entries[0].row, 3);
    EXPECT_EQ(signature.entries[0].rowDividerHeight, 1e-3);
}

TEST(SignatureDecoder, ObjectsWithManyKeysAndRepeatedKeysReadTheSameWay)
{
    json object = minimal();
    // The added keys make the object large enough to be looked up through an index, and the value
    // must be the same as in a small one.
    for (int i = 0; i < 40; ++i) {
        object["extra" + std::to_string(i)] = i;
    }
    EXPECT_EQ(SignatureDecoder::decode(object.dump()).logoSize, 75);

    // A repeated key: the first occurrence is read, with or without the index.
    std::string text = object.dump();
    // The insertion is made in the text because a json object holds a key only once. Position 1 is
    // just after the opening brace, so this logoSize precedes the original 75.
    text.insert(1, "\"logoSize\": 1, ");
    EXPECT_EQ(SignatureDecoder::decode(text).logoSize, 1);
    text = fixtures::minimalSignatureJson();
    text.insert(1, "\"logoSize\": 2, ");
    EXPECT_EQ(SignatureDecoder::decode(text).logoSize, 2);
}

TEST(SignatureDecoder, EveryDecodingMakesFreshEntryIdentifiers)
{
    const std::string text = fixtures::minimalSignatureJson();
    const Signature first = SignatureDecoder::decode(text);
    const Signature second = SignatureDecoder::decode(text);
    EXPECT_FALSE(first.entries[0].id.empty());
    // Entry ids are made in memory during decoding, so they cannot be used to match entries across
    // two decodings of one text.
    EXPECT_NE(first.entries[0].id, second.entries[0].id);
}

// One way to spoil a valid record. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct BrokenRecord {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* expected;
};

class SignatureDecoderErrors : public ::testing::TestWithParam<BrokenRecord> {};

TEST_P(SignatureDecoderErrors, NamesTheKeyAndItsPlace)
{
    json object = minimal();
    GetParam().breakIt(object);
    // The expected text is a part of the message, so a case can leave out the ending.
    EXPECT_THAT(decodingError(object.dump()), HasSubstr(GetParam().expected));
}

// The number cases sit just past different limits: 18446744073709551615 is 2^64 - 1 and exceeds
// the signed range, 1e19 is whole but also too large, and 1e300 is a fine double but beyond a
// float. The minimal record has one entry, so a pushed one is entries[1]. In the last case three
// keys are missing and the decoder's own order decides which is named; by alphabet it would be
// contentPadding.
INSTANTIATE_TEST_SUITE_P(
    Records, SignatureDecoderErrors,
    ::testing::Values(
        BrokenRecord{"missingId", [](json& o) { o.erase("id"); }, "id: required key is missing"},
        BrokenRecord{"nullRequired", [](json& o) { o["logoSize"] = nullptr; }, "logoSize: required key is null"},
        BrokenRecord{"textForFlag", [](json& o) { o["shouldShowLogoDivider"] = "yes"; },
                     "shouldShowLogoDivider: expected a flag (true or false), found text"},
        BrokenRecord{"numberForFlag", [](json& o) { o["isTemplateSignature"] = 1; }, "isTemplateSignature: expected a flag"},
        BrokenRecord{"fraction", [](json& o) { o["contentPadding"] = 2.5; }, "contentPadding: expected a whole number"},
        BrokenRecord{"hugeInteger", [](json& o) { o["logoSize"] = 18446744073709551615ULL; },
                     "logoSize: integer does not fit in 64 bits"},
        BrokenRecord{"hugeDouble", [](json& o) { o["logoSize"] = 1e19; }, "logoSize: expected a whole number"},
        BrokenRecord{"floatOverflow", [](json& o) { o["logoDividerWidth"] = 1e300; },
                     "logoDividerWidth: number does not fit in single precision"},
        BrokenRecord{"entriesNotList", [](json& o) { o["entries"] = json::object(); }, "entries: expected a list, found an object"},
        BrokenRecord{"entryNotObject", [](json& o) { o["entries"].push_back(5); }, "entries[1]: expected an object, found a number"},
        BrokenRecord{"entryMissingKey", [](json& o) { o["entries"].push_back(o["entries"][0]); o["entries"][1].erase("textColor"); },
                     "entries[1].textColor: required key is missing"},
        BrokenRecord{"entryOptionalWrongType", [](json& o) { o["entries"][0]["isTopEntry"] = "true"; },
                     "entries[0].isTopEntry: expected a flag"},
        BrokenRecord{"firstProblemInTableOrder", [](json& o) { o.erase("logoSize"); o.erase("contentPadding"); o.erase("isTemplateSignature"); },
                     "isTemplateSignature: required key is missing"}),
    [](const auto& info) { return info.param.name; });

TEST(SignatureDecoder, RejectsMalformedDocumentsWithAClearMessage)
{
    // Nesting this deep must end in a DecodingError and not exhaust the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& text : {std::string(""), std::string("{"), std::string("[]"), std::string("42"),
                                    std::string("{\"id\":\"\xff\xfe\"}"), deep, std::string("{\"id\": 1e999999}"),
                                    std::string("{\"logoSize\": 123456789012345678901234567890}")}) {
        const std::string message = decodingError(text);
        // The excerpt keeps the deep text, 200000 characters long, out of the failure output.
        EXPECT_NE(message, "(decoded)") << text.substr(0, 40);
        EXPECT_FALSE(message.empty());
    }
    EXPECT_THAT(decodingError("[]"), HasSubstr("the record: expected an object, found a list"));
    EXPECT_THAT(decodingError("{"), HasSubstr("not valid JSON"));
}

TEST(SignatureDecoder, ListsNameTheFailingRecord)
{
    json list = json::array({minimal(), minimal()});
    // Only the second record is spoiled, yet the whole list fails, and the message must point to
    // index 1.
    list[1]["entries"][0].erase("padding");
    try {
        SignatureDecoder::decodeList(list.dump());
        // Without this, a decodeList that accepted the list would pass the test unnoticed.
        FAIL();
    } catch (const DecodingError& error) {
        EXPECT_STREQ(error.what(), "[1].entries[0].padding: required key is missing");
    }
    EXPECT_EQ(SignatureDecoder::decodeList("[]").size(), 0U);
}

}  // namespace
}  // namespace inkvane
