/*
 * Checks the JSON that signatures and entries are written as: which keys appear, in what order,
 * and how numbers look. Some tests inspect the ordered JSON object from encode, others the text
 * from toJsonText, and two decode that text again to show that nothing is lost. Values held only
 * in memory, such as an entry's id and createdDate, are not written. Numbers JSON cannot express
 * make the encoding fail.
 */
#include "model/DecodingError.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"
#include "tests/model/SignatureFixtures.h"
#include "tests/support/CommaDecimalLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace inkvane {
namespace {

// Relies on ordered_json, which keeps keys in the order they were added; the plain json type would
// sort them and hide the order under test.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

TEST(SignatureEncoder, WritesEveryPresentKeyInTableOrder)
{
    const nlohmann::ordered_json encoded = SignatureEncoder::encode(fixtures::fullSignature());
    // The full fixture has a value for each optional key, so the complete order shows. Keys are
    // case-sensitive, and shouldshowContentDivider with its small second s is the spelling that
    // stored records are read and written by.
    EXPECT_EQ(keysOf(encoded),
              (std::vector<std::string>{"id", "shouldShowLogoDivider", "logoSpacingFromContent", "backgroundColor",
                                        "isTemplateSignature", "entries", "logoUrl", "logoLink", "logoSize",
                                        "contentPadding", "logoDividerColor", "logoDividerWidth",
                                        "shouldshowContentDivider", "contentDividerColor", "contentDividerHeight",
                                        "contentDividerWidth"}));
    EXPECT_EQ(keysOf(encoded["entries"][0]),
              (std::vector<std::string>{"detailText", "fontSize", "url", "textIsBold", "row", "column", "textColor",
                                        "iconSize", "fontFamily", "textIsItalicized", "isBottomEntry", "iconUrl",
                                        "fontVariant", "padding", "verticalSpacing", "rowDividerColor",
                                        "rowDividerHeight", "rowDividerEnabled", "rowDividerWidth",
                                        "textIsUnderlined", "textIsCrossedThrough", "isTopEntry"}));
}

TEST(SignatureEncoder, NewSignatureWritesItsDefaultsAndLeavesAbsentKeysOut)
{
    const Signature signature = Signature::makeBlank("https://example.com/placeholder.png");
    const auto encoded = SignatureEncoder::encode(signature);
    EXPECT_EQ(encoded["shouldshowContentDivider"], false);
    EXPECT_EQ(encoded["contentDividerColor"], "#000000");
    // The library compares integers and floating-point numbers by value, so this holds whether the
    // height is written as 1 or 1.0.
    EXPECT_EQ(encoded["contentDividerHeight"], 1);
    EXPECT_EQ(encoded["contentDividerWidth"], 250);
    EXPECT_EQ(encoded["logoDividerWidth"], 1);
    EXPECT_EQ(encoded["logoSize"], 75);
    EXPECT_EQ(encoded["logoSpacingFromContent"], 5);
    EXPECT_EQ(encoded["contentPadding"], 5);
    EXPECT_EQ(encoded["logoUrl"], "https://example.com/placeholder.png");
    // Absence is tested with contains because the [] operator on a constant object requires the
    // key to exist.
    EXPECT_FALSE(encoded.contains("backgroundColor"));
    EXPECT_FALSE(encoded.contains("logoLink"));
    EXPECT_FALSE(encoded.contains("createdDate"));
    EXPECT_FALSE(signature.createdDate.empty());
}

TEST(SignatureEncoder, NewEntryHasTheEditorsValuesAndNoInMemoryId)
{
    const auto encoded = SignatureEncoder::encodeEntry(SignatureEntry::makeNew());
    // The exact text also fixes number forms: rowDividerHeight is written as 1.0, row as 1. Empty
    // is not the same as absent: url and fontFamily appear as empty texts, while iconUrl and
    // fontVariant have no value and are left out.
    EXPECT_EQ(encoded.dump(),
              R"({"detailText":"","fontSize":12,"url":"","textIsBold":false,"row":1,"column":1,"textColor":"#000000",)"
              R"("iconSize":24,"fontFamily":"","textIsItalicized":false,"isBottomEntry":false,"padding":5,)"
              R"("verticalSpacing":0,"rowDividerColor":"#000000","rowDividerHeight":1.0,"rowDividerEnabled":false,)"
              R"("rowDividerWidth":50,"textIsUnderlined":false,"textIsCrossedThrough":false,"isTopEntry":false})");
}

TEST(SignatureEncoder, RoundTripKeepsEveryFieldButTheInMemoryOnes)
{
    const Signature original = fixtures::fullSignature();
    const std::string text = SignatureEncoder::toJsonText(original, true);
    const Signature decoded = SignatureDecoder::decode(text);
    // The texts are compared rather than the signatures, since decoding gives the entries new ids.
    EXPECT_EQ(SignatureEncoder::toJsonText(decoded, true), text);
    EXPECT_NE(decoded.entries[0].id, original.entries[0].id);
    EXPECT_EQ(decoded.logoDividerWidth, 0.1F);
    // Widened to a double first, 0.1F would be written as 0.10000000149011612.
    EXPECT_NE(text.find("\"logoDividerWidth\": 0.1,"), std::string::npos) << "single precision written shortest";
    EXPECT_NE(text.find("\"contentDividerWidth\": 9007199254740993"), std::string::npos);
    // The smallest signed 64-bit integer, the other end of the range that has to survive.
    EXPECT_NE(text.find("\"row\": -9223372036854775808"), std::string::npos);
}

TEST(SignatureEncoder, NonFiniteNumbersFailInsteadOfWritingNull)
{
    Signature signature = fixtures::fullSignature();
    // The JSON library would write infinity or NaN as null, and a required number written so could
    // not be decoded again. The encoder has to refuse before that.
    signature.contentDividerHeight = std::numeric_limits<double>::infinity();
    EXPECT_THROW(SignatureEncoder::toJsonText(signature), EncodingError);
    signature = fixtures::fullSignature();
    // The bad number now sits in the second entry, and encode itself must throw, before any text
    // is made.
    signature.entries[1].rowDividerHeight = std::nan("");
    EXPECT_THROW(SignatureEncoder::encode(signature), EncodingError);
}

TEST(SignatureEncoder, NumbersIgnoreACommaDecimalLocale)
{
    // Stays in scope to the end of the test, so writing and reading both happen under the comma
    // locale.
    const testing::CommaDecimalLocale locale;
    Signature signature = fixtures::fullSignature();
    signature.logoDividerWidth = 1.5F;
    signature.contentDividerHeight = 2.25;
    const std::string text = SignatureEncoder::toJsonText(signature);
    // Locale-bound formatting would give 1,5, where JSON takes the comma as the end of the value.
    EXPECT_NE(text.find("\"logoDividerWidth\":1.5,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"contentDividerHeight\":2.25,"), std::string::npos) << text;
    // The reading side needs its own check: a locale-bound parser would stop at the point and
    // return 1.
    EXPECT_EQ(SignatureDecoder::decode(text).logoDividerWidth, 1.5F);
}

}  // namespace
}  // namespace inkvane
