/*
 * Checks both directions between colours and hex text. Two tables of cases feed hexString and
 * colorFromHex separately, and a further test sends texts through a read and then a write. The
 * last test covers isColorText, which is stricter than the reader: a text can yield a colour and
 * still not count as a colour text.
 */
#include "model/ColorHexCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace inkvane {
namespace {

struct WriteCase {
    RgbaColor color;
    const char* text;
};

class HexStringTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(HexStringTest, WritesSixLowerCaseDigitsOrTheTransparentMarker)
{
    EXPECT_EQ(ColorHexCodec::hexString(GetParam().color), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, HexStringTest,
    ::testing::Values(WriteCase{{0, 0, 0, 1}, "#000000"}, WriteCase{{1, 0, 0, 1}, "#ff0000"},
                      WriteCase{{0.5, 0, 0, 1}, "#7f0000"}, WriteCase{{1, 1, 1, 1}, "#ffffff"},
                      WriteCase{{0, 0.2, 0.6, 0.5}, "#003399"},       // alpha is not written
                      WriteCase{{0.3, 0.4, 0.5, 0}, "00FFFFFF"},      // any fully transparent colour
                      WriteCase{{0.999, 0.004, 0.9999, 1}, "#fe01fe"}, // fractions are dropped
                      WriteCase{{1.5, -0.5, std::numeric_limits<double>::quiet_NaN(), 1}, "#ff0000"}));

struct ReadCase {
    const char* text;
    RgbaColor color;
};

class ColorFromHexTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ColorFromHexTest, ReadsSixOrEightDigitsAndElseGivesTransparent)
{
    const RgbaColor color = ColorHexCodec::colorFromHex(GetParam().text);
    // The tolerance is far below one byte step (1/255, about 0.004), so a component that is off by
    // one still fails.
    EXPECT_NEAR(color.red, GetParam().color.red, 1e-9);
    EXPECT_NEAR(color.green, GetParam().color.green, 1e-9);
    EXPECT_NEAR(color.blue, GetParam().color.blue, 1e-9);
    EXPECT_NEAR(color.alpha, GetParam().color.alpha, 1e-9);
}

constexpr double orangeGreen = 136.0 / 255;
// Scanned digits fill four bytes from the low end, alpha lowest. "#12zz00" stops after 12, which
// therefore lands in alpha; "  1234ff" leaves red 0. Read that way 00FFFFFF would be opaque cyan,
// so the marker needs its own treatment.
INSTANTIATE_TEST_SUITE_P(
    Texts, ColorFromHexTest,
    ::testing::Values(ReadCase{"#FF8800", {1, orangeGreen, 0, 1}}, ReadCase{"ff8800", {1, orangeGreen, 0, 1}},
                      ReadCase{"#FF880080", {1, orangeGreen, 0, 128.0 / 255}}, ReadCase{"00FFFFFF", {}},
                      ReadCase{"", {}}, ReadCase{"#12345", {}}, ReadCase{"#1234567", {}}, ReadCase{"##123456", {}},
                      ReadCase{"#zz0000", {}},                                // no digit at all
                      ReadCase{"#12zz00", {0, 0, 0, 0x12 / 255.0}},          // digits up to the first non-digit
                      ReadCase{"  1234ff", {0, 0x12 / 255.0, 0x34 / 255.0, 1}}));

TEST(ColorHexCodec, ReadingAndWritingAgainKeepsTheText)
{
    // Since writing cuts fractions, a byte read as n/255 must not come back a hair under n: 7f
    // would turn into 7e.
    for (const char* text : {"#7f0000", "#000000", "#0e326a", "#fdfdfe", "#ffffff"}) {
        EXPECT_EQ(ColorHexCodec::hexString(ColorHexCodec::colorFromHex(text)), text);
    }
}

// Only the forms the codec reads in full count as colour texts; what its
// scanner merely tolerates (leading blanks, a stop at a non-digit) does not.
TEST(ColorHexCodec, ColorTextsAreExactlyTheFormsItReads)
{
    for (const char* text : {"#FF8800", "ff8800", "#ff880080", "00FFFFFF", "#000000"}) {
        EXPECT_TRUE(ColorHexCodec::isColorText(text)) << text;
    }
    for (const char* text : {"", "#", "#12345", "#1234567", "##123456", "#12zz00", "  1234ff", "red", "#000; x: y",
                             "#0000000000", "0x123456"}) {
        EXPECT_FALSE(ColorHexCodec::isColorText(text)) << text;
    }
}

}  // namespace
}  // namespace inkvane
