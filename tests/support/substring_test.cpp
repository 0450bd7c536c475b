/*
 * Checks gwgetsubstring, which copies a given field of a separator-split list into output, cut to
 * size - 1 characters. It returns where scanning for the next field would start, or null when the
 * field is missing or the arguments are bad.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/gw_services.h"

namespace {

TEST(GetSubstring, FieldsAndPositions) {
  struct Case {
    const char* list;
    int index;
    int size;
    std::string field;
    int position;  // offset of the returned position in list; -1: none
  } cases[] = {
      {"a;b;c", 0, 8, "a", 2},  {"a;b;c", 1, 8, "b", 4},   {"a;b;c", 2, 8, "c", 5},
      {"a;b;c", 3, 8, "", -1},  {"a;;c", 1, 8, "", 3},     {"a;b;", 2, 8, "", -1},
      {"a;b;", 3, 8, "", -1},   {"abcdef;g", 0, 3, "ab", 7}, {"x;abcdef", 1, 3, "ab", 8},
      {"", 0, 8, "", -1},       {";", 0, 8, "", 1},        {"abc", 0, 1, "", 3},
  };
  for (const Case& c : cases) {
    char output[8] = "garbage";
    // The position is just past the field's separator, or its terminator for the last field:
    // "a;b;c" #0 gives offset 2 and #2 gives offset 5. An empty field met at the end of the text,
    // as in "a;b;" #2 or "" #0, gives null.
    const char* position = gwgetsubstring(output, c.list, ';', c.index, c.size);
    EXPECT_EQ(c.field, std::string(output)) << c.list << " #" << c.index;
    EXPECT_EQ(c.position < 0 ? nullptr : c.list + c.position, position) << c.list << " #" << c.index;
  }
}

TEST(GetSubstring, BadArguments) {
  char output[4] = "old";
  EXPECT_EQ(nullptr, gwgetsubstring(output, nullptr, ';', 0, 4));
  // A null list or a negative index clears the output but returns null.
  EXPECT_STREQ("", output);
  output[0] = 'x';
  EXPECT_EQ(nullptr, gwgetsubstring(output, "a;b", ';', -1, 4));
  EXPECT_STREQ("", output);
  // Without a positive size nothing may be written, not even the terminator.
  output[0] = 'x';
  EXPECT_EQ(nullptr, gwgetsubstring(output, "a;b", ';', 0, 0));
  EXPECT_EQ(nullptr, gwgetsubstring(output, "a;b", ';', 0, -5));
  EXPECT_EQ('x', output[0]);
  EXPECT_EQ(nullptr, gwgetsubstring(nullptr, "a;b", ';', 0, 4));
}

}  // namespace
