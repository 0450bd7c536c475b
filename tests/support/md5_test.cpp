/*
 * Checks the MD5 helpers against the standard test-suite inputs, inputs around the 64-byte block
 * and padding borders, and piecewise Md5Update calls compared with a one-call digest. It also
 * checks the output-size rule and digests of decimal tick-count text. Hex returns upper-case
 * digits, and Pattern builds long inputs whose digests are fixed in the tables.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/md5.h"

namespace {

std::string Hex(const std::string& input) {
  char output[33];
  // 33 bytes holds 32 hex digits plus the terminator, the smallest size Md5HexDigest accepts.
  EXPECT_EQ(0, support::Md5HexDigest(output, sizeof output, input.data(), input.size()));
  return output;
}

// Bytes (7 i + 3) mod 256: a fixed input of any length.
std::string Pattern(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return bytes;
}

TEST(Md5, TestSuiteValuesInUpperCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {std::string(80, '\0').replace(0, 80, "12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, Hex(c.first)) << '"' << c.first << '"';
}

TEST(Md5, PaddingBorders) {
  // MD5 padding adds a 0x80 byte and an 8-byte length, so 55 bytes is the longest input that
  // finishes in one 64-byte block. From 56 bytes a second block is needed, and 64 and 65 straddle
  // the block size.
  const std::pair<std::size_t, std::string> cases[] = {
      {55, "52C0E574E1198DE5FE3F8F11440DCB1B"}, {56, "46C9907FC908EE68B1E7B8E71286A518"},
      {63, "A62F6D59E837867693F042F5B8F5A236"}, {64, "7160B8FB5E9E4023D549C3971FBAEEAD"},
      {65, "70BD662E7AEFBDA85A0F7244167B7897"}, {1000, "10046F077F2082AC19676B8079F1CB1A"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, Hex(Pattern(c.first))) << c.first << " bytes";
}

TEST(Md5, PiecewiseUpdatesGiveTheSameDigest) {
  const std::string input = Pattern(1000);
  unsigned char whole[16];
  support::Md5Digest(whole, input.data(), input.size());
  // These piece sizes end inside, exactly at, and across 64-byte blocks, so the context's carrying
  // of partial blocks between updates is exercised.
  for (std::size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 129u}) {
    support::Md5Context context;
    support::Md5Init(&context);
    for (std::size_t at = 0; at < input.size(); at += piece) {
      support::Md5Update(&context, input.data() + at, std::min(piece, input.size() - at));
    }
    unsigned char pieces[16];
    support::Md5Final(pieces, &context);
    EXPECT_EQ(0, std::memcmp(whole, pieces, 16)) << "pieces of " << piece;
    // Md5Final zeroes the whole context, so nothing of the input stays in it.
    const std::vector<unsigned char> cleared(sizeof context, 0);
    EXPECT_EQ(0, std::memcmp(&context, cleared.data(), sizeof context)) << "the context is cleared";
  }
}

TEST(Md5, OutputRule) {
  char output[40];
  std::memset(output, 'x', sizeof output);
  // A 32-byte buffer is one short, and nothing is written when the call is refused.
  EXPECT_EQ(-1, support::Md5HexDigest(output, 32, "abc", 3));
  EXPECT_EQ('x', output[0]);  // untouched
  EXPECT_EQ(-1, support::Md5HexDigest(nullptr, 33, "abc", 3));
  // A null input is refused even with length 0.
  EXPECT_EQ(-1, support::Md5HexDigest(output, 33, nullptr, 0));
  ASSERT_EQ(0, support::Md5HexDigest(output, 33, "abc", 3));
  EXPECT_EQ(std::string("900150983CD24FB0D6963F7D28E17F72"), output);
}

TEST(Md5, SessionIdentifierFromATickCount) {
  // The identifier is the digest of the count's decimal text, without terminator.
  EXPECT_EQ("E10ADC3949BA59ABBE56E057F20F883E", Hex("123456"));
  EXPECT_EQ("47C1B025FA18EA96C33FBB6718688C0F", Hex("-5"));
}

}  // namespace
