/*
 * Tests three string helpers. ReplaceAll substitutes every non-overlapping match from left to
 * right and resumes after each inserted text. Split returns the non-empty runs between any of a
 * set of delimiter characters. Sum adds the first count doubles of an array.
 */
#include "drawing/text_utils.h"

#include <gtest/gtest.h>

namespace {

struct ReplaceCase {
  const char* text;
  const char* from;
  const char* to;
  const char* expected;
};

TEST(ReplaceAllTest, ReplacesEveryOccurrenceAndContinuesAfterTheInsertion) {
  const ReplaceCase cases[] = {
      {"Type/ID", "/", "_", "Type_ID"},
      {"aaa", "a", "aa", "aaaaaa"},        // the inserted text is not scanned again
      {"aaaa", "aa", "b", "bb"},           // matches do not overlap
      {"abcabc", "abc", "", ""},
      {"no match", "x", "y", "no match"},
      {"keep", "", "z", "keep"},           // empty `from` changes nothing
      {"", "a", "b", ""},
  };
  for (const ReplaceCase& c : cases)
    EXPECT_EQ(VXUtils::ReplaceAll(c.text, c.from, c.to), c.expected) << c.text << " " << c.from << "->" << c.to;
}

TEST(SplitTest, GivesNonEmptyRunsBetweenDelimiters) {
  using List = std::vector<std::string>;
  // Leading, trailing and repeated delimiters produce no empty entries.
  EXPECT_EQ(VXUtils::Split("  12 7  ", " "), (List{"12", "7"}));
  EXPECT_EQ(VXUtils::Split("A1 B2", " "), (List{"A1", "B2"}));
  // The delimiter argument is a set of characters, so ',' and ';' both split here.
  EXPECT_EQ(VXUtils::Split("a,b;;c", ",;"), (List{"a", "b", "c"}));
  EXPECT_EQ(VXUtils::Split("single", " "), (List{"single"}));
  EXPECT_TRUE(VXUtils::Split("", " ").empty());
  EXPECT_TRUE(VXUtils::Split("    ", " ").empty());
  // An empty delimiter set splits nowhere and returns the whole text.
  EXPECT_EQ(VXUtils::Split("abc", ""), (List{"abc"}));
}

TEST(SumTest, AddsOnlyTheFirstCountValues) {
  const double values[] = {1.5, 2.5, 100.0};
  EXPECT_DOUBLE_EQ(VXUtils::Sum(values, 2), 4.0);
  EXPECT_DOUBLE_EQ(VXUtils::Sum(values, 3), 104.0);
  EXPECT_DOUBLE_EQ(VXUtils::Sum(values, 0), 0.0);
  // A null array sums to 0 whatever the count.
  EXPECT_DOUBLE_EQ(VXUtils::Sum(nullptr, 3), 0.0);
}

}  // namespace
