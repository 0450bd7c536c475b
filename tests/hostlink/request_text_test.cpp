/*
 * Checks the growing text buffer: plain and formatted appends, spare room kept on growth, escaping
 * of the five XML characters, and hex output of bytes.
 */
#include "hostlink/request_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RequestTextTest, AppendsFormatsAndGrows) {
  RequestText text;
  text.Append("<A>");
  // A null C string appends nothing.
  text.Append(static_cast<const char*>(nullptr));
  const std::string long_(1000, 'x');
  text.AppendFormat("<B n=\"%d\">%s</B>", 7, long_.c_str());  // longer than the first 256-byte buffer
  text.Append(std::string("</A>"));
  EXPECT_EQ(text.Text(), "<A><B n=\"7\">" + long_ + "</B></A>");
}

// A request grows in few steps: each growth leaves 1024 characters to spare, so that the next pieces fit.
TEST(RequestTextTest, GrowsWithRoomToSpare) {
  RequestText text;
  text.Append(std::string(1000, 'x'));
  EXPECT_GE(text.Text().capacity(), 1000u + 1024u);
  // The address taken before the second append shows whether the text was reallocated.
  const char* buffer = text.c_str();
  text.Append(std::string(1000, 'y'));
  EXPECT_EQ(text.c_str(), buffer) << "a piece within the spare room moved the text";
  EXPECT_EQ(text.Length(), 2000u);
}

TEST(RequestTextTest, CallerTextIsNeverATemplate) {
  RequestText text;
  // Percent signs inside an argument are copied, not interpreted.
  text.AppendFormat("%s", "100%s sure %d");
  EXPECT_EQ(text.Text(), "100%s sure %d");
}

TEST(RequestTextTest, FormatEscapedEscapesTheFiveCharacters) {
  EXPECT_EQ(RequestText::FormatEscaped("%s", "a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
  EXPECT_EQ(RequestText::FormatEscaped("<%d>", 5), "&lt;5&gt;") << "the formatted result is escaped";
  EXPECT_EQ(RequestText::FormatEscaped("%s", "C:\\Projects\\R&D\\out.qpd"), "C:\\Projects\\R&amp;D\\out.qpd");
  const char* none = nullptr;
  // A null format yields an empty string.
  EXPECT_EQ(RequestText::FormatEscaped(none), "");
}

TEST(RequestTextTest, HexIsUpperCaseHighNibbleFirst) {
  const unsigned char bytes[] = {0x00, 0x0F, 0xA5, 0xFF, 0x10};
  RequestText text;
  text.AppendHex(bytes, sizeof bytes);
  EXPECT_EQ(text.Text(), "000FA5FF10");
  // Null bytes with a nonzero count append nothing.
  text.AppendHex(nullptr, 3);
  EXPECT_EQ(text.Length(), 10u);
}

}  // namespace
