// The export's numbers and texts as the record stores them, and the host command text, without a host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "workflow/export_values.h"
#include "workflow/host_command_text.h"
#include "xml/document.h"

namespace {

TEST(ExportValues, IntegersReadFromTheLeadingCharacters) {
  // A leading sign counts only directly before a digit ("- 4" gives 0), and reading stops at the
  // first non-digit ("12.9" gives 12). Text with no digits gives 0, and a value beyond the range
  // clamps to the int64 maximum.
  const struct {
    const char* text;
    std::int64_t value;
  } cases[] = {{"42", 42}, {"  -7mm", -7}, {"+3", 3}, {"x1", 0}, {"", 0}, {"12.9", 12}, {"- 4", 0},
               {"99999999999999999999999", std::numeric_limits<std::int64_t>::max()}};
  for (const auto& c : cases) EXPECT_EQ(c.value, export_values::ReadInteger(c.text)) << c.text;
}

TEST(ExportValues, DecimalsReadFromTheLeadingCharacters) {
  const struct {
    const char* text;
    float value;
  } cases[] = {{"10.5", 10.5f},       {" 150.25 Pa", 150.25f}, {"-0.5", -0.5f}, {"1e3", 1000.0f},
               {"2.5E-1x", 0.25f},    {"3e", 3.0f},            {".5", 0.5f},   {"5.", 5.0f},
               {"abc", 0.0f},         {"", 0.0f},              {"0x10", 0.0f}, {"1,5", 1.0f},
               {"1e-60", 0.0f},       {"0.001", 0.001f}};
  for (const auto& c : cases) EXPECT_EQ(c.value, export_values::ReadDecimal(c.text)) << c.text;
  // 1e60 is beyond float's range and reads as infinity.
  EXPECT_TRUE(std::isinf(export_values::ReadDecimal("1e60")));
}

TEST(ExportValues, TheLowerBoundOfDpmin) {
  const struct {
    float dpmin, dpmax, stored;
  } cases[] = {{0.5f, 150.0f, 1.0f},   {0.0005f, 15.0f, 0.1f}, {0.0005f, 25.0f, 1.0f}, {0.001f, 15.0f, 1.0f},
               {0.0005f, 20.0f, 0.1f}, {1.0f, 5.0f, 1.0f},     {7.25f, 5.0f, 7.25f},   {-3.0f, 15.0f, 0.1f}};
  for (const auto& c : cases)
    EXPECT_EQ(c.stored, export_values::BoundDpmin(c.dpmin, c.dpmax)) << c.dpmin << " " << c.dpmax;
}

TEST(ExportValues, QModelKeysAndParameters) {
  EXPECT_EQ("ABC", export_values::QModelKey("abc"));
  // Letters are upper-cased, the non-ASCII byte passes unchanged, and text longer than 30
  // characters is cut to 30.
  EXPECT_EQ("BSR_ROUND-\xE4", export_values::QModelKey("bsr_round-\xE4"));
  EXPECT_EQ(std::string(30, 'X'), export_values::QModelKey(std::string(40, 'x')));
  xml::Document document;
  document.Parse("<p><a>1</a><b/><c>x</c><d></d></p>");
  // Children with text become name=value pairs joined by ";"; empty children are skipped, so a
  // list with none gives "".
  EXPECT_EQ("a=1;c=x", export_values::ParameterText(document.FirstChildElement()));
  document.Parse("<p><a/></p>");
  EXPECT_EQ("", export_values::ParameterText(document.FirstChildElement()));
}

TEST(ExportValues, LittleEndianPieces) {
  std::string bytes;
  // Each value is appended low byte first; the 16-bit and 8-bit pieces keep only the low bits of
  // the int passed.
  export_values::AppendInt16(bytes, 65546);  // low 16 bits: 10
  export_values::AppendInt16(bytes, -2);
  export_values::AppendByte(bytes, 300);  // low 8 bits: 44
  export_values::AppendFloat(bytes, 1.0f);
  EXPECT_EQ(std::string("\x0A\x00\xFE\xFF\x2C\x00\x00\x80\x3F", 9), bytes);
}

TEST(HostCommandText, TheInsertionCommand) {
  std::string problem;
  EXPECT_EQ("VEXOSILX\nABC\nBRON1\n", host_command_text::FormatInsertCommand("ABC", "BRON1", &problem));
  EXPECT_EQ("", problem);
  // The fixed parts "VEXOSILX\n", "\n" and "BRON1\n" take 9 + 1 + 6 = 16 characters, so a key of
  // 1007 characters gives exactly 1023. One more character gives an empty command and a problem
  // text.
  const std::string longest(1023 - 16, 'K');
  EXPECT_EQ(1023u, host_command_text::FormatInsertCommand(longest, "BRON1", &problem).size());
  EXPECT_EQ("", host_command_text::FormatInsertCommand(longest + "K", "BRON1", &problem));
  EXPECT_NE(std::string::npos, problem.find("longer than 1023 characters")) << problem;
}

TEST(HostCommandText, AnswersThatWouldEndEarlyAreRefused) {
  const struct {
    std::string key, code;
    const char* which;
  } cases[] = {{"ABC\n_ERASE\nALL\n", "BRON1", "product family key 'ABC\\x0A_ERASE\\x0AALL\\x0A'"},
               {"A B", "BRON1", "product family key 'A B'"},
               {"A\tB", "BRON1", "product family key 'A\\x09B'"},
               {"ABC", std::string("B\0", 2), "user code 'B\\x00'"},
               {"ABC", "B\x7F", "user code 'B\\x7F'"},
               {std::string(50, 'k') + " ", "X", "product family key 'kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...'"}};
  // A blank or control character (NUL and 0x7F included) in either answer gives an empty command.
  // The problem names the answer, writes control characters as \xNN and cuts a key over 40
  // characters to 40 plus "...".
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_EQ("", host_command_text::FormatInsertCommand(c.key, c.code, &problem)) << c.which;
    EXPECT_EQ(std::string("The ") + c.which + " holds a blank or a control character; it can not be given to the "
                                              "insertion command.",
              problem);
  }
  // A non-ASCII byte and the empty answer both count as safe.
  EXPECT_TRUE(host_command_text::IsSafeAnswer("BRON-7_\xE9"));
  EXPECT_TRUE(host_command_text::IsSafeAnswer(""));
}

}  // namespace
