/*
 * Checks the two parts of an export, the file name made from a moment in local time and the JSON
 * text, which must decode back to the same signature.
 */
#include "model/SignatureDecoder.h"
#include "render/ExportTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace inkvane {
namespace {

TEST(ExportTexts, FileNameIsTheStampOfTheMoment)
{
    // The name shows local time, so the zone is fixed to make 14_05_09 come out on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(1797257109));
    EXPECT_EQ(ExportTexts::exportFileName(moment), "14_05_09_Dec_14_2026_Inkvane.json");
    EXPECT_EQ(ExportTexts::exportFileName(moment + std::chrono::milliseconds(999)),
              ExportTexts::exportFileName(moment)) << "exports within one second share a name";
}

TEST(ExportTexts, JsonTextDecodesBackAndEncodingFailuresGiveNothing)
{
    Signature signature = Signature::makeBlank("https://example.com/p.png");
    signature.entries.push_back(SignatureEntry::makeNew());
    const auto pretty = ExportTexts::signatureJsonText(signature, true);
    ASSERT_TRUE(pretty);
    EXPECT_NE(pretty->find("\n  \"id\": "), std::string::npos);
    EXPECT_EQ(SignatureDecoder::decode(*pretty).id, signature.id);
    EXPECT_EQ(ExportTexts::signatureJsonText(signature, false)->find('\n'), std::string::npos);

    // JSON has no form for infinity, so the result must be empty rather than text that cannot be
    // read back.
    signature.logoDividerWidth = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(ExportTexts::signatureJsonText(signature, true));
}

}  // namespace
}  // namespace inkvane
