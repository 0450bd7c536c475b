/*
 * Tests the parsing of key=value texts. TrimText removes every leading blank or control character
 * but only one trailing one. SplitKeyValue trims the key and converts it to uppercase, keeps
 * everything after the first "=" as the value, and returns the value's stored length, or -1 with
 * both outputs cleared. XDataKeysEqual compares keys without regard to case.
 */
#include "drawing/xdata_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimTextTest, AllLeadingButOneTrailingControlOrBlank) {
  EXPECT_EQ(VXUtils::TrimText(" \t key"), "key");
  // Only one of the two trailing blanks goes.
  EXPECT_EQ(VXUtils::TrimText("key  "), "key ");
  EXPECT_EQ(VXUtils::TrimText("  "), "");
  EXPECT_EQ(VXUtils::TrimText("\xE9t\xE9"), "\xE9t\xE9");  // ANSI letters above 0x7F are kept
}

TEST(SplitKeyValueTest, Cases) {
  // Keys of up to 39 characters are accepted; 40 is refused.
  const std::string key39(39, 'k');
  const std::string key40(40, 'k');
  const struct {
    std::string text;
    int result;
    const char* key;
    const char* value;
  } cases[] = {
      {"Width=300", 3, "WIDTH", "300"},
      {"  mixed Key =v", 1, "MIXED KEY", "v"},
      {"key  =v", 1, "KEY ", "v"},      // only one trailing blank goes
      {"a=b=c", 3, "A", "b=c"},         // the first "=" splits
      {"empty=", 0, "EMPTY", ""},
      {key39 + "=x", 1, "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK", "x"},
      {key40 + "=x", -1, "", ""},       // too long
      {"=v", -1, "", ""},
      {"   =v", -1, "", ""},            // empty once trimmed
      {"no equals sign", -1, "", ""},
  };
  for (const auto& c : cases) {
    // Filling both outputs with "old" shows that every case overwrites them, including the
    // failures.
    std::string key = "old";
    char value[64] = "old";
    EXPECT_EQ(VXUtils::SplitKeyValue(c.text, key, value, sizeof value), c.result) << c.text;
    EXPECT_EQ(key, c.key) << c.text;
    EXPECT_STREQ(value, c.value) << c.text;
  }
}

TEST(SplitKeyValueTest, CutsTheValueToTheBuffer) {
  std::string key;
  char value[4];
  // The 4-byte buffer keeps three characters and the terminator, and the result counts only what
  // was stored.
  EXPECT_EQ(VXUtils::SplitKeyValue("k=abcdef", key, value, sizeof value), 3);
  EXPECT_STREQ(value, "abc");
}

TEST(XDataKeysEqualTest, IgnoresCaseOnly) {
  EXPECT_TRUE(VXUtils::XDataKeysEqual("Width", "WIDTH"));
  EXPECT_FALSE(VXUtils::XDataKeysEqual("Width", "Widths"));
  // A trailing blank makes the keys different.
  EXPECT_FALSE(VXUtils::XDataKeysEqual("Width ", "WIDTH"));
}

}  // namespace
