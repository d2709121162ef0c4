/*
 * Pins the text form of floating-point numbers: the fewest digits that read back as the same
 * value, with ".0" added to whole numbers in plain notation. Double and float are tested apart
 * because they need different digits and change to exponents at different sizes.
 */
#include "core/ShortestNumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace inkvane {
namespace {

struct DoubleCase {
    double value;
    const char* text;
};

class ShortestDoubleText : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(ShortestDoubleText, FormatsAsTheShortestRoundTrippingText)
{
    // Comparing texts also makes NaN and negative zero testable, since NaN equals nothing and -0.0
    // equals 0.0 as numbers.
    EXPECT_EQ(ShortestNumberText::of(GetParam().value), GetParam().text);
}

// The neighbouring cases mark where notation changes: 0.0001 stays plain but 0.00001 does not, and
// 1e15 stays plain but 1e16 does not.
INSTANTIATE_TEST_SUITE_P(Doubles, ShortestDoubleText,
                         ::testing::Values(DoubleCase{1.0, "1.0"}, DoubleCase{2.5, "2.5"}, DoubleCase{0.1, "0.1"},
                                           DoubleCase{0.5, "0.5"}, DoubleCase{250.0, "250.0"},
                                           DoubleCase{-3.0, "-3.0"}, DoubleCase{0.0, "0.0"}, DoubleCase{-0.0, "-0.0"},
                                           DoubleCase{0.0001, "0.0001"}, DoubleCase{0.00001, "1e-05"},
                                           DoubleCase{123456.789, "123456.789"},
                                           DoubleCase{1e15, "1000000000000000.0"}, DoubleCase{1e16, "1e+16"},
                                           DoubleCase{1.5e300, "1.5e+300"},
                                           DoubleCase{std::numeric_limits<double>::infinity(), "inf"},
                                           DoubleCase{std::nan(""), "nan"}));

TEST(ShortestFloatText, UsesSinglePrecisionDigits)
{
    EXPECT_EQ(ShortestNumberText::of(1.0F), "1.0");
    EXPECT_EQ(ShortestNumberText::of(2.0F), "2.0");
    // Widened to double first, this value would need many more digits, beginning 0.100000001.
    EXPECT_EQ(ShortestNumberText::of(0.1F), "0.1");
    EXPECT_EQ(ShortestNumberText::of(2.3F), "2.3");
    EXPECT_EQ(ShortestNumberText::of(16777216.0F), "1.6777216e+07");
    EXPECT_EQ(ShortestNumberText::of(16777215.0F), "16777215.0");
}

}  // namespace
}  // namespace inkvane
