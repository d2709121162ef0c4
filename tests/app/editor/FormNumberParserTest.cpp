/*
 * Checks which texts the form's number parser takes and which it refuses, with a refusal shown as
 * an empty optional. Two tables feed the whole-number and double parsers, and the double table is
 * run through the single-precision parser as well. A last test covers the range where the two
 * precisions part.
 */
#include "app/editor/FormNumberParser.h"

#include <gtest/gtest.h>

#include <limits>

namespace inkvane {
namespace {

struct WholeCase {
    const char* text;
    std::optional<std::int64_t> expected;
};

TEST(FormNumberParserTest, WholeNumbersAreASignAndDigitsOnlyWithin64Bits)
{
    // The two 19-digit rows accepted are the exact ends of the 64-bit range; one more than the
    // maximum must be refused, not wrapped or clamped. The last row is a digit outside ASCII.
    const WholeCase cases[] = {
        {"15", 15},
        {"+7", 7},
        {"-3", -3},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"80px", std::nullopt},
        {"2.5", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
        {"1e3", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const WholeCase& c : cases)
        EXPECT_EQ(FormNumberParser::wholeNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

struct RealCase {
    const char* text;
    std::optional<double> expected;
};

TEST(FormNumberParserTest, NumbersAreWholeCLocaleLiteralsThatFit)
{
    const RealCase cases[] = {
        {"1", 1.0},
        {"2.5", 2.5},
        {"-0.5", -0.5},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e2", 100.0},
        {"2.5E-1", 0.25},
        {"1e999", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x10", std::nullopt},
        {"1,5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {" 1", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
    };
    for (const RealCase& c : cases) {
        EXPECT_EQ(FormNumberParser::doubleNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
        const auto single = FormNumberParser::singleNumber(QString::fromUtf8(c.text));
        // Only acceptance is compared here, so a row added to the table must fit both precisions
        // or neither.
        EXPECT_EQ(single.has_value(), c.expected.has_value()) << c.text;
    }
}

TEST(FormNumberParserTest, SinglePrecisionRejectsWhatOnlyDoubleCanHold)
{
    EXPECT_EQ(FormNumberParser::singleNumber("2.5"), 2.5f);
    // The largest float is about 3.4e38, so 1e39 overflows it while staying far inside a double's
    // range.
    EXPECT_FALSE(FormNumberParser::singleNumber("1e39"));
    EXPECT_TRUE(FormNumberParser::doubleNumber("1e39"));
}

}  // namespace
}  // namespace inkvane
