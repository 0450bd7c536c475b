/*
 * Tests the number and text helpers. Extraction skips leading blanks, reads the leading number and
 * stops at the first character that cannot continue it, throwing std::ios_base::failure when no
 * number is there. Insertion uses the default stream format of six significant digits.
 * ParseDoubles and FormatDoubles move arrays of doubles to and from blank-separated text, with
 * negative codes for bad arguments.
 */
#include "drawing/number_text.h"

#include <gtest/gtest.h>

#include <ios>

namespace {

TEST(NumberTextTest, ExtractionReadsLeadingNumberAndRaisesOnLetters) {
  EXPECT_EQ(VXUtils::TextToInt(" 42"), 42);
  EXPECT_EQ(VXUtils::TextToInt("12abc"), 12);
  EXPECT_DOUBLE_EQ(VXUtils::TextToDouble("2.5e1 m"), 25.0);
  EXPECT_THROW(VXUtils::TextToInt("abc"), std::ios_base::failure);
  EXPECT_THROW(VXUtils::TextToDouble(""), std::ios_base::failure);
}

TEST(NumberTextTest, InsertionUsesDefaultStreamFormat) {
  EXPECT_EQ(VXUtils::IntToText(-7), "-7");
  EXPECT_EQ(VXUtils::UIntToText(4000000000u), "4000000000");
  // Six significant digits: 1/3 prints as 0.333333.
  EXPECT_EQ(VXUtils::DoubleToText(1.0 / 3.0), "0.333333");
  // A value that needs more than six digits switches to exponent form.
  EXPECT_EQ(VXUtils::DoubleToText(1234567.0), "1.23457e+06");
}

TEST(NumberTextTest, DegreesAndRadians) {
  EXPECT_DOUBLE_EQ(VXUtils::DegToRad(180.0), 3.141592653589793);
  EXPECT_DOUBLE_EQ(VXUtils::RadToDeg(3.141592653589793 / 2), 90.0);
}

TEST(ParseDoublesTest, ArgumentErrors) {
  double values[2];
  // Each bad argument has its own code: -1 for null text, -2 for a null array, -3 for a zero
  // maximum.
  EXPECT_EQ(VXUtils::ParseDoubles(nullptr, values, 2), -1);
  EXPECT_EQ(VXUtils::ParseDoubles("1", nullptr, 2), -2);
  EXPECT_EQ(VXUtils::ParseDoubles("1", values, 0), -3);
}

TEST(ParseDoublesTest, StoresAtMostMaxAndReadsJunkAsZero) {
  double values[3] = {9, 9, 9};
  // "x" fills a slot with 0, and the count stops at the maximum of 3, so the trailing 7 is never
  // stored.
  EXPECT_EQ(VXUtils::ParseDoubles("  1.5  x -2 7", values, 3), 3);
  EXPECT_DOUBLE_EQ(values[0], 1.5);
  EXPECT_DOUBLE_EQ(values[1], 0.0);
  EXPECT_DOUBLE_EQ(values[2], -2.0);
  EXPECT_EQ(VXUtils::ParseDoubles("", values, 3), 0);
}

TEST(FormatDoublesTest, FixedPrecisionSeparatedByBlanks) {
  const double values[] = {1.0, -0.125, 1e20};
  // -0.125 with two decimals prints as -0.12, not -0.13.
  EXPECT_EQ(VXUtils::FormatDoubles(values, 2, 2), "1.00 -0.12");
  // Precision 0 keeps the sign of -0.125 as "-0", and fixed notation writes 1e20 in full.
  EXPECT_EQ(VXUtils::FormatDoubles(values, 3, 0), "1 -0 100000000000000000000");
  EXPECT_EQ(VXUtils::FormatDoubles(values, 0, 3), "");
  // A zero count or a null array gives an empty string, not an error.
  EXPECT_EQ(VXUtils::FormatDoubles(nullptr, 3, 3), "");
}

}  // namespace
